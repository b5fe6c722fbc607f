/*
 * Sends every Qt log message to an appended log file and then on to the handler that was installed
 * before. One process-wide state holds the file and that previous handler; install replaces any
 * earlier file and uninstall puts the previous handler back. LogFile serializes appends with a
 * mutex, reopens its path when the file there has been moved or replaced, and moves the file to
 * ".1" before a line would push it past rotateSize.
 */
#include "ShellLog.h"

#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

LogFile::LogFile(QString path, qint64 rotateSize)
    : m_path(std::move(path))
    , m_nativePath(QFile::encodeName(m_path))
    , m_rotateSize(rotateSize)
{
}

LogFile::~LogFile()
{
    closeFile();
}

bool LogFile::append(QByteArrayView line)
{
    QMutexLocker locker(&m_mutex);
    if (!ensureOpen())
        return false;
    struct stat status {};
    // The size > 0 test lets a line longer than the limit still go into an empty file instead of
    // rotating again and again. With rotateSize 1000, a 990-byte file and a 20-byte line, the file
    // is rotated first.
    if (::fstat(m_fd, &status) == 0 && status.st_size > 0 && status.st_size + line.size() > m_rotateSize) {
        rotate();
        if (!ensureOpen())
            return false;
    }
    const char *data = line.data();
    qsizetype left = line.size();
    // Loops over partial writes and retries writes interrupted by a signal.
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

bool LogFile::ensureOpen()
{
    if (m_fd >= 0) {
        // Another shell of the folder may have moved the file away: follow it.
        struct stat opened {};
        struct stat named {};
        // A different inode or device means the path now names another file, and a failed stat
        // means it is gone; in both cases the file is reopened or created at the path.
        if (::fstat(m_fd, &opened) == 0 && ::stat(m_nativePath.constData(), &named) == 0 && opened.st_ino == named.st_ino
            && opened.st_dev == named.st_dev)
            return true;
        closeFile();
    }
    // O_APPEND puts each write at the current end even when other processes append too.
    m_fd = ::open(m_nativePath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return m_fd >= 0;
}

void LogFile::rotate()
{
    closeFile();
    // The rename replaces any earlier ".1", so only one older file is kept; if it fails,
    // ensureOpen reopens the same file.
    const QByteArray older = m_nativePath + ".1";
    ::rename(m_nativePath.constData(), older.constData());
}

void LogFile::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

namespace {

struct LogState
{
    std::unique_ptr<LogFile> file;
    QtMessageHandler previous = nullptr;
};

LogState &logState()
{
    static LogState state;
    return state;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "message";
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogState &state = logState();
    if (state.file) {
        const QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8()
                                + ' ' + levelName(type) + ' ' + (context.category ? context.category : "default")
                                + ": " + message.toUtf8() + '\n';
        state.file->append(line);
    }
    // Standard error as Qt writes it (QT_MESSAGE_PATTERN included); a fatal message ends here.
    if (state.previous)
        state.previous(type, context, message);
}

} // namespace

namespace ShellLog {

void install(const QString &folder)
{
    LogState &state = logState();
    // Uninstalling first restores the original handler, so the new handler chains to it rather
    // than to itself.
    if (state.file)
        uninstall();
    state.file = std::make_unique<LogFile>(folder + u'/' + QLatin1String(FileName));
    state.previous = qInstallMessageHandler(handleMessage);
}

void uninstall()
{
    LogState &state = logState();
    if (!state.file)
        return;
    qInstallMessageHandler(state.previous);
    state.previous = nullptr;
    state.file.reset();
}

} // namespace ShellLog
