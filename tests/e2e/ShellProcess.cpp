#include "ShellProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <sys/types.h>

ShellProcess::ShellProcess(QString program, QProcessEnvironment environment)
    : m_program(std::move(program))
{
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(QFileInfo(m_program).absolutePath());
    // A file, not a pipe: the shell that "重新登录" starts inherits these channels and
    // outlives this process.
    m_process.setStandardOutputFile(outputPath());
    m_process.setStandardErrorFile(outputPath(), QIODevice::Append);
}

ShellProcess::~ShellProcess()
{
    for (qint64 pid : m_adopted) {
        if (isRunning(pid)) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
            waitUntilEnded(pid, 5000);
        }
    }
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool ShellProcess::start()
{
    m_process.start(m_program, {});
    return m_process.waitForStarted(10000);
}

qint64 ShellProcess::pid() const
{
    return m_process.processId();
}

int ShellProcess::waitForExit(int timeoutMs)
{
    // waitForFinished() says false for a process that an event loop already saw end.
    const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    if (!ended || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

void ShellProcess::adopt(qint64 pid)
{
    m_adopted.append(pid);
}

bool ShellProcess::isRunning(qint64 pid)
{
    // A process that ended but was not reaped yet is a zombie: it runs no more.
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = status.readAll();
    const qsizetype afterName = stat.lastIndexOf(')');
    return afterName >= 0 && stat.size() > afterName + 2 && stat.at(afterName + 2) != 'Z';
}

bool ShellProcess::waitUntilEnded(qint64 pid, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (isRunning(pid)) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

QString ShellProcess::outputPath() const
{
    return m_program + QStringLiteral(".log");
}

QString ShellProcess::output() const
{
    QFile log(outputPath());
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}
