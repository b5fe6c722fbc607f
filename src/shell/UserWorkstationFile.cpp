/*
 * Names, reads and replaces the per-user, per-workstation list files. path() builds the file name
 * from the hex of the trimmed, upper-cased user id and of the host name, readLines gives the
 * file's trimmed non-empty lines, and writeLines rewrites the whole file at once.
 */
#include "UserWorkstationFile.h"

#include "platform/AppError.h"
#include "platform/AtomicFile.h"
#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace {

QString hexOf(const QString &text)
{
    // The UTF-8 bytes are written as hex, so "ab" gives "6162": the name holds only the digits 0-9
    // and the letters a-f, whatever the input.
    return QString::fromLatin1(text.toUtf8().toHex());
}

} // namespace

namespace UserWorkstationFile {

QString path(const QString &folder, const QString &userId)
{
    return ProgramFolder::resolve(folder + u'/' + hexOf(userId.trimmed().toUpper()) + u'@'
                                  + hexOf(QSysInfo::machineHostName()) + QStringLiteral(".txt"));
}

std::optional<QStringList> readLines(const QString &filePath, qint64 maxBytes)
{
    QFile file(filePath);
    // A missing file is an empty list, not a failure, so a user's first login on a workstation
    // reads nothing and logs nothing.
    if (!file.exists())
        return QStringList();
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcShell).noquote() << "Cannot read" << filePath << ':' << file.errorString();
        return std::nullopt;
    }
    QStringList lines;
    // Bytes past maxBytes are never read; a line cut off at the limit is kept as far as it goes.
    for (const QString &line : QString::fromUtf8(file.read(maxBytes)).split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

bool writeLines(const QString &filePath, const QStringList &lines, const char *what)
{
    try {
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        // Every line ends with a newline, the last one included; readLines drops the empty piece
        // this leaves after the split.
        writeFileAtomically(filePath, (lines.join(u'\n') + u'\n').toUtf8());
        return true;
    } catch (const AppError &error) {
        qCWarning(lcShell).noquote() << what << "cannot be written:" << error.message();
        return false;
    }
}

} // namespace UserWorkstationFile
