#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The server side of a measured site besides its palvenor-linkd (LinkdProcess of the tests):
// one PostgreSQL server and, for the pooled runs, one PgBouncer, each started for the run on
// 127.0.0.1 and stopped with it. Their CPU time is read from /proc, children included, so that the server's share of
// the work is told apart from the simulated workstations' in the same process tree.
namespace SiteServers {

// CPU seconds of a process and every process below it, those that have ended included.
double treeCpuSeconds(qint64 pid);

// A PostgreSQL server of its own (tests/fixtures/pgctl.sh) that admits maxConnections
// sessions; stopped when the object goes and, should the bench die, by pgctl's watcher.
class Postgres
{
public:
    Postgres(QString dataDir, int port, int maxConnections);
    ~Postgres();
    Postgres(const Postgres &) = delete;
    Postgres &operator=(const Postgres &) = delete;

    int port() const { return m_port; }
    double cpuSeconds() const { return treeCpuSeconds(m_postmaster); }
    // The ADO text of a database on this server, or on a pooler in front of it.
    static QString connectionString(int port, const QString &database);

private:
    QString m_dataDir;
    int m_port;
    qint64 m_postmaster = 0;
};

// A server program that prints the port it listens on; stopped with the object.
class Daemon
{
public:
    // Starts program with arguments (under runAs when not empty, as PgBouncer will not run
    // as root) and waits until it listens; throws AppError with its output otherwise.
    Daemon(const QString &program, const QStringList &arguments, const QString &runAs = QString());
    ~Daemon();
    Daemon(const Daemon &) = delete;
    Daemon &operator=(const Daemon &) = delete;

    // Waits at most timeoutMs for a line of its standard error that matches pattern and
    // returns the pattern's first capture.
    QString waitForOutput(const QString &pattern, int timeoutMs);
    double cpuSeconds() const { return treeCpuSeconds(m_process.processId()); }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace SiteServers
