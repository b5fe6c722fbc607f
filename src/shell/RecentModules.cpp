#include "RecentModules.h"

#include "platform/AppError.h"
#include "platform/AtomicFile.h"
#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace {

// A module key is a module id and a sub-module id; anything longer is not one of ours.
constexpr int maxKeyLength = 100;
constexpr qint64 maxFileSize = 4096;

QString hexOf(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toHex());
}

} // namespace

RecentModules::RecentModules(const QString &userId)
    : m_path(ProgramFolder::resolve(QStringLiteral("recent/") + hexOf(userId.trimmed().toUpper()) + u'@'
                                    + hexOf(QSysInfo::machineHostName()) + QStringLiteral(".txt")))
{
    load();
}

RecentModules RecentModules::fromFile(const QString &path)
{
    RecentModules recent;
    recent.m_path = path;
    recent.load();
    return recent;
}

void RecentModules::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcShell).noquote() << "The recent modules cannot be read from" << m_path << ':' << file.errorString();
        return;
    }
    const QStringList lines = QString::fromUtf8(file.read(maxFileSize)).split(u'\n');
    for (const QString &line : lines) {
        const QString key = line.trimmed();
        if (key.isEmpty() || key.size() > maxKeyLength || m_keys.contains(key))
            continue;
        m_keys << key;
        if (m_keys.size() == capacity)
            break;
    }
}

void RecentModules::record(const QString &sbId)
{
    const QString key = sbId.trimmed();
    // Selecting the module in front again changes nothing worth a write.
    if (key.isEmpty() || key.size() > maxKeyLength || (!m_keys.isEmpty() && m_keys.constFirst() == key))
        return;
    m_keys.removeAll(key);
    m_keys.prepend(key);
    while (m_keys.size() > capacity)
        m_keys.removeLast();
    try {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        writeFileAtomically(m_path, (m_keys.join(u'\n') + u'\n').toUtf8());
    } catch (const AppError &error) {
        qCWarning(lcShell).noquote() << "The recent modules cannot be written:" << error.message();
    }
}
