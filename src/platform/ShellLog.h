#pragma once

#include <QByteArrayView>
#include <QMutex>
#include <QString>

// A log file that never grows past a size: a line that would take it past rotateSize first
// moves it to <path>.1, replacing the older one, and starts a new file. Lines are appended
// (O_APPEND), so two shells of one program folder do not write over each other, and a file
// moved away by the other one is followed. Safe to share between threads.
class LogFile
{
public:
    static constexpr qint64 RotateSize = 1024 * 1024;

    explicit LogFile(QString path, qint64 rotateSize = RotateSize);
    ~LogFile();
    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;

    // False when the file cannot be written (a folder the user cannot write): the line is lost.
    bool append(QByteArrayView line);
    const QString &path() const { return m_path; }

private:
    bool ensureOpen();
    void rotate();
    void closeFile();

    QMutex m_mutex;
    QString m_path;
    QByteArray m_nativePath;
    qint64 m_rotateSize;
    int m_fd = -1;
};

// The shell's log: every message of the process (the palvenor.* categories and Qt's own)
// goes on to standard error as before and, with its time, level and category, to
// palvenor.log in the program folder.
namespace ShellLog {

inline constexpr char FileName[] = "palvenor.log";

// Installs the message handler, writing into folder/palvenor.log.
void install(const QString &folder);
// Puts back the handler that was there before install().
void uninstall();

} // namespace ShellLog
