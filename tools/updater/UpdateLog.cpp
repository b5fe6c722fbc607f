/*
 * The constructor truncates the log once per run. write() sends each line to the log category,
 * then appends it with an ISO timestamp under a mutex shared by all instances. It flushes after
 * each line so a crash keeps every line written.
 */
#include "UpdateLog.h"

#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"

#include <QDateTime>
#include <QMutex>

namespace {

QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

UpdateLog::UpdateLog()
    : m_file(ProgramFolder::resolve(QStringLiteral("PalvenMainUpdate.log")))
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        qCWarning(lcUpdate) << "cannot write" << m_file.fileName() << m_file.errorString();
}

void UpdateLog::write(const QString &line)
{
    qCInfo(lcUpdate).noquote() << line;
    const QMutexLocker locker(&logMutex());
    // When the file could not be opened, the line still reaches the log category above.
    if (!m_file.isOpen())
        return;
    m_file.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
    m_file.flush();
}
