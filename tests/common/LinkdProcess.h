#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The real palvenor-linkd of this build, started on 127.0.0.1 with a configuration
// file in a temporary folder. The server picks a free port (port=0) and the port is
// read from its start line. Stops the server when destroyed.
class LinkdProcess
{
public:
    LinkdProcess();
    ~LinkdProcess();
    LinkdProcess(const LinkdProcess &) = delete;
    LinkdProcess &operator=(const LinkdProcess &) = delete;

    static QString program();

    // Writes the [server] section (127.0.0.1, port 0, extraServerLines) and codesSection
    // (UTF-8 profile text of the [codes] section) into the configuration file.
    QString writeConfig(const QByteArray &codesSection, const QByteArray &extraServerLines = {});
    // Starts the server on the written configuration; false when it does not report
    // listening within a few seconds. A descriptorLimit above 0 caps the number of files
    // the server may have open (RLIMIT_NOFILE, as "ulimit -n" does).
    bool start(int descriptorLimit = 0);
    quint16 port() const { return m_port; }
    QProcess &process() { return m_process; }

    // Everything the server wrote to stderr so far.
    QByteArray log();
    // Waits until the log holds text; false after timeoutMs.
    bool waitForLog(const QByteArray &text, int timeoutMs = 10000);

private:
    QTemporaryDir m_dir;
    QString m_configPath;
    QProcess m_process;
    QByteArray m_log;
    quint16 m_port = 0;
};
