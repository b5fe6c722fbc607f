/*
 * Starts the built palvenor-linkd as a child process and learns its port. writeConfig has to run
 * before start, which passes that configuration path to the server. start then waits on the stderr
 * log, which log() accumulates in m_log so that each later read sees the whole history. waitForLog
 * polls the same log, and the destructor stops the child.
 */
#include "LinkdProcess.h"

#include "StopProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include <sys/resource.h>

LinkdProcess::LinkdProcess()
    : m_configPath(m_dir.filePath(QStringLiteral("linkd.ini")))
{
    // Reading stderr makes waitForReadyRead in waitForLog wake on the server's log lines.
    m_process.setReadChannel(QProcess::StandardError);
}

LinkdProcess::~LinkdProcess()
{
    stopProcess(m_process);
}

QString LinkdProcess::program()
{
    return qEnvironmentVariable("PV_BINARY_DIR") + QStringLiteral("/bin/palvenor-linkd");
}

QString LinkdProcess::writeConfig(const QByteArray &codesSection, const QByteArray &extraServerLines)
{
    QFile file(m_configPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // port=0 lets the server choose a free port; the extra lines land inside [server] because
        // they come before [codes].
        file.write("[server]\naddress=127.0.0.1\nport=0\n" + extraServerLines + "\n[codes]\n" + codesSection);
    }
    return m_configPath;
}

bool LinkdProcess::start(int descriptorLimit)
{
    if (descriptorLimit > 0) {
        // The modifier runs in the child before exec, so only the server's soft and hard
        // descriptor limits change, not the test's.
        m_process.setChildProcessModifier([descriptorLimit] {
            const rlimit limit{rlim_t(descriptorLimit), rlim_t(descriptorLimit)};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
    }
    m_process.start(program(), {QStringLiteral("--config"), m_configPath});
    // A server reading ten thousand codes under the sanitizers on a busy machine takes
    // more than the usual ten seconds; one that fails ends and is not waited for.
    if (!waitForLog("listening on", 60000))
        return false;
    static const QRegularExpression portPattern(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    const QRegularExpressionMatch match = portPattern.match(QString::fromUtf8(m_log));
    // A log that says "listening on" but not in this form leaves m_port at 0, and start returns
    // false.
    m_port = match.hasMatch() ? match.captured(1).toUShort() : 0;
    return m_port != 0;
}

QByteArray LinkdProcess::log()
{
    // readAllStandardError empties Qt's buffer, so the text must be kept in m_log or later calls
    // would lose it.
    m_log += m_process.readAllStandardError();
    return m_log;
}

bool LinkdProcess::waitForLog(const QByteArray &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!log().contains(text)) {
        // Once time is up or the process has ended, one last read catches output that arrived
        // since the previous check.
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return log().contains(text);
        // Waiting at most 50 ms keeps the deadline and the process state checked often.
        m_process.waitForReadyRead(50);
    }
    return true;
}
