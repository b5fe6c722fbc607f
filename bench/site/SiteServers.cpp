/*
 * Starts and stops the servers a site run measures and reads their CPU use from /proc. Postgres
 * drives the pgctl script for start and stop and keeps the postmaster's pid read from
 * postmaster.pid. Daemon runs a program as a QProcess child, through runuser when an account is
 * given, and scans its merged output for a line saying it is ready. Both report CPU through
 * treeCpuSeconds, which adds up a process and all its descendants, so forked server backends are
 * counted with their parent.
 */
#include "SiteServers.h"

#include "platform/AppError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace SiteServers {

namespace {

// PV_SOURCE_DIR is joined to the literal by string concatenation, so it must be defined as a
// string literal at build time.
const QString pgctl = QStringLiteral(PV_SOURCE_DIR "/tests/fixtures/pgctl.sh");

// Fields of /proc/PID/stat after the command name, which may hold blanks itself.
QStringList statFields(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    // The command name sits in parentheses and may itself hold blanks or ')'. The split therefore
    // starts two characters past the last ')', skipping it and the blank, so index 0 is the state.
    // A process that has already gone yields an empty list.
    return text.mid(text.lastIndexOf(u')') + 2).split(u' ');
}

} // namespace

double treeCpuSeconds(qint64 pid)
{
    // After the command name: state, ppid, ... utime is the 12th field, then stime, cutime
    // (ended children already waited for) and cstime. One pass over /proc: a server with
    // hundreds of sessions is read in milliseconds.
    QHash<qint64, QList<qint64>> children;
    // Ticks per pid: the sum of utime, stime, cutime and cstime.
    QHash<qint64, qint64> ticks;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const qint64 process = entry.toLongLong(&isNumber);
        const QStringList fields = isNumber ? statFields(process) : QStringList();
        // Fewer than 15 fields covers non-numeric entries and processes that vanished between the
        // listing and the read.
        if (fields.size() < 15)
            continue;
        // Index 1 is the parent pid. Indices 11 to 14 are utime, stime, cutime and cstime.
        children[fields.at(1).toLongLong()].append(process);
        qint64 sum = 0;
        for (int i = 11; i <= 14; ++i)
            sum += fields.at(i).toLongLong();
        ticks.insert(process, sum);
    }
    qint64 total = 0;
    // A depth-first walk from pid through the parent map. A living child is added on its own,
    // while children already reaped are only in their parent's cutime and cstime. A pid without an
    // entry adds 0.
    QList<qint64> pending{pid};
    while (!pending.isEmpty()) {
        const qint64 process = pending.takeLast();
        total += ticks.value(process);
        pending += children.value(process);
    }
    // Clock ticks become seconds: for example, 250 ticks at 100 ticks per second are 2.5 s.
    return double(total) / double(sysconf(_SC_CLK_TCK));
}

Postgres::Postgres(QString dataDir, int port, int maxConnections)
    : m_dataDir(std::move(dataDir))
    , m_port(port)
{
    QProcess start;
    start.start(pgctl, {QStringLiteral("start"), m_dataDir, QString::number(port), QString::number(maxConnections)});
    // A timeout of 120 s or a non-zero exit code throws, carrying the script's standard error.
    if (!start.waitForFinished(120000) || start.exitCode() != 0)
        throw AppError(QStringLiteral("The PostgreSQL server of the site does not start: ")
                       + QString::fromLocal8Bit(start.readAllStandardError()));
    QFile pidFile(m_dataDir + QStringLiteral("/postmaster.pid"));
    if (pidFile.open(QIODevice::ReadOnly))
        m_postmaster = pidFile.readLine().trimmed().toLongLong();
}

Postgres::~Postgres()
{
    // This runs synchronously, so the destructor blocks until the stop script has ended.
    QProcess::execute(pgctl, {QStringLiteral("stop"), m_dataDir, QString::number(m_port)});
}

QString Postgres::connectionString(int port, const QString &database)
{
    // The host is always the loopback address. Passing a pooler's port gives the same text for the
    // pooler, with the same user and password.
    return QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=%1;Database=%2;User ID=palvenor;Password=palvenor-test")
        .arg(port)
        .arg(database);
}

Daemon::Daemon(const QString &program, const QStringList &arguments, const QString &runAs)
{
    if (runAs.isEmpty()) {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
    } else {
        m_process.setProgram(QStringLiteral("runuser"));
        // The call becomes: runuser -u account -- program arguments.
        m_process.setArguments(QStringList{QStringLiteral("-u"), runAs, QStringLiteral("--"), program} + arguments);
    }
    // Merged channels put standard error into the stream that readAll() reads, which is what
    // waitForOutput scans.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Should the bench die, its servers go with it.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start();
    if (!m_process.waitForStarted(10000))
        throw AppError(program + QStringLiteral(" does not start: ") + m_process.errorString());
}

Daemon::~Daemon()
{
    // The process gets SIGTERM first and is killed only if it has not ended within 10 s. A last
    // wait then reaps it.
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

QString Daemon::waitForOutput(const QString &pattern, int timeoutMs)
{
    const QRegularExpression expression(pattern);
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // m_output keeps growing across calls, so a ready line printed before this call is still
        // found.
        m_output += m_process.readAll();
        const QRegularExpressionMatch match = expression.match(QString::fromUtf8(m_output));
        if (match.hasMatch()) {
            // From here on its output is only read away, so that a full pipe never stops it.
            QObject::connect(&m_process, &QProcess::readyRead, &m_process, [this] { m_process.readAll(); });
            // Capture group 1 is returned, so the pattern needs a capturing group; without one the
            // result is empty.
            return match.captured(1);
        }
        // The wait is at least 1 ms, so an expired remainder never turns into a zero or infinite
        // wait. The loop ends early when no data came and the process has exited.
        if (!m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))
            && m_process.state() == QProcess::NotRunning)
            break;
    }
    // The message carries all the output gathered so far, to show what the program printed
    // instead.
    throw AppError(m_process.program() + QStringLiteral(" did not say ") + pattern + QStringLiteral(": ")
                   + QString::fromUtf8(m_output));
}

} // namespace SiteServers
