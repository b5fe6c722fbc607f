#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// The palvenor processes of one test: the one it starts, and those started by "重新登录",
// which the test adopts by their process id. Every one still running is killed when the
// object goes.
class ShellProcess
{
public:
    ShellProcess(QString program, QProcessEnvironment environment);
    ~ShellProcess();
    ShellProcess(const ShellProcess &) = delete;
    ShellProcess &operator=(const ShellProcess &) = delete;

    bool start();
    qint64 pid() const;
    // Exit code of the started process once it ended within timeoutMs; -1 otherwise.
    int waitForExit(int timeoutMs);

    void adopt(qint64 pid);
    static bool isRunning(qint64 pid);
    static bool waitUntilEnded(qint64 pid, int timeoutMs);
    // What the shell processes wrote (program path + ".log"), for failure messages.
    QString output() const;

private:
    QString outputPath() const;

    QString m_program;
    QProcess m_process;
    QList<qint64> m_adopted;
};
