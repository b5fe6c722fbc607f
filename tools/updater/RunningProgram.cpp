/*
 * processesOf() scans the numeric entries of /proc and reads each process's exe link. It compares
 * that link with both the absolute and the canonical path, so a program started through a link is
 * still found. waitUntilEnded() repeats the scan every 100 ms until none is left or the deadline
 * passes.
 */
#include "RunningProgram.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

constexpr int PollMs = 100;
const QString DeletedSuffix = QStringLiteral(" (deleted)");

bool isZombie(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // No readable stat means the process is gone, so it is not counted.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) S ...": the name may hold blanks and parentheses, the state follows the last ')'.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    // For "12 (a) b) Z" the last ')' is followed by a blank and then the state letter Z.
    return close < 0 || text.mid(close + 2, 1) == "Z" || text.mid(close + 2, 1) == "X";
}

} // namespace

namespace RunningProgram {

QList<qint64> processesOf(const QString &programPath)
{
    const QString wanted = QFileInfo(programPath).absoluteFilePath();
    const QString canonical = QFileInfo(programPath).canonicalFilePath();
    const QString self = QString::number(QCoreApplication::applicationPid());
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || entry == self)
            continue;
        QString executable = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry));
        // The kernel appends this when the file the process runs has been removed or replaced, so
        // the path still matches.
        if (executable.endsWith(DeletedSuffix))
            executable.chop(DeletedSuffix.size());
        if (executable.isEmpty() || (executable != wanted && executable != canonical))
            continue;
        if (!isZombie(entry))
            found.append(pid);
    }
    return found;
}

bool waitUntilEnded(const QString &programPath, int timeoutMs)
{
    // The scan runs before the deadline is checked, so even a zero timeout returns true when
    // nothing is running.
    const QDeadlineTimer deadline(timeoutMs);
    while (!processesOf(programPath).isEmpty()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(PollMs);
    }
    return true;
}

} // namespace RunningProgram
