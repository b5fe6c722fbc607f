// A site of N workstations on one PostgreSQL server and one palvenor-linkd, all on this
// machine: a morning start (the workstations log in spread over a minute, 300 of them at
// the full run's pace of five a second) and ten minutes of steady state compressed by a
// factor (every interval of the shell divided by it, so the server does the same work in
// less time). Each workstation runs the shell's own code on a thread and connections of
// its own (Workstation). Figures, as ratios in the same run:
//   login p50 and p99 against a single login on the idle server   target p99 at most 5x
//   server CPU seconds per workstation-hour, and workstations per database core
//   server connections per workstation, errors                    target none
// Then the same through PgBouncer in session mode.
//
// Usage: bench_site [--full] [--workstations N] [--compress K]; PV_BENCH_SITE_FULL=1 is
// --full (300 workstations, steady state compressed 5 times). Default: 50 workstations,
// compressed 10 times.
// The PostgreSQL server (pgctl.sh) and PgBouncer listen at PV_BENCH_PG_PORT + 2 and + 3.

#include "BenchTiming.h"
#include "LinkdProcess.h"
#include "SiteData.h"
#include "SiteServers.h"
#include "Workstation.h"

#include "data/Database.h"
#include "data/DbFolder.h"
#include "data/DbQuery.h"
#include "data/WarningStatement.h"
#include "messages/ReminderCheck.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"
#include "shell/KeepAlive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int SiteWorkstations = 300;
constexpr int DefaultWorkstations = 50;
constexpr double DefaultCompression = 10;
// The full site compresses less, so that its server stays well short of the machine's cores.
constexpr double SiteCompression = 5;
// Above this many busy server cores the compressed steady state no longer shows an idle site.
constexpr double HonestCores = 0.5;
constexpr double MorningSeconds = 60;
constexpr double SteadySeconds = 600;
constexpr int SingleLogins = 9;
constexpr double LoginTarget = 5.0;
constexpr int ModuleFileBytes = 512 * 1024;
constexpr int TransactionPoolSize = 5;
constexpr int TransactionBurst = 20;
const QString SiteDatabase = QStringLiteral("pvsite");
// The same database behind the pooler in transaction mode.
const QString TransactionDatabase = QStringLiteral("pvsite_tx");
const QString PgBouncer = QStringLiteral("/usr/sbin/pgbouncer");

struct Options
{
    int workstations = DefaultWorkstations;
    double compression = DefaultCompression;
};

Options parse(const QStringList &arguments)
{
    Options options;
    const auto full = [&options] {
        options.workstations = SiteWorkstations;
        options.compression = SiteCompression;
    };
    if (qEnvironmentVariableIntValue("PV_BENCH_SITE_FULL") == 1)
        full();
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const QString value = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        if (argument == u"--full") {
            full();
        } else if (argument == u"--workstations" && value.toInt() > 0) {
            options.workstations = value.toInt();
            ++i;
        } else if (argument == u"--compress" && value.toDouble() >= 1) {
            options.compression = value.toDouble();
            ++i;
        } else {
            throw AppError(QStringLiteral("usage: bench_site [--full] [--workstations N] [--compress K]"));
        }
    }
    return options;
}

// The value below which the given share of the values lies (nearest rank).
double percentile(QList<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const auto rank = qsizetype(std::ceil(share * double(values.size())));
    return values.at(std::clamp<qsizetype>(rank - 1, 0, values.size() - 1));
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop until done() or timeoutMs, calling sample() every 250 ms.
void waitUntil(const std::function<bool()> &done, int timeoutMs, const std::function<void()> &sample)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        sample();
        if (done() || clock.elapsed() >= timeoutMs)
            loop.quit();
    });
    tick.start(250);
    loop.exec();
}

// What the database server sees: its client sessions (the sampling one left out).
class ConnectionWatch
{
public:
    explicit ConnectionWatch(int port)
        : m_db(SiteServers::Postgres::connectionString(port, SiteDatabase), QStringLiteral("site-watch"))
    {
        m_db.open();
    }

    void sample()
    {
        QSqlQuery query = DbQuery::run(m_db, QStringLiteral("select count(*), count(*) filter (where application_name like 'palvenor %') "
                                                            "from pg_stat_activity where backend_type = 'client backend' "
                                                            "and pid <> pg_backend_pid()"));
        query.next();
        m_last = query.value(0).toInt();
        m_lastNamed = query.value(1).toInt();
        m_peak = std::max(m_peak, m_last);
    }
    void resetPeak() { m_peak = 0; }
    int peak() const { return m_peak; }
    int last() const { return m_last; }
    int lastNamed() const { return m_lastNamed; }

private:
    Database m_db;
    int m_peak = 0;
    int m_last = 0;
    int m_lastNamed = 0;
};

// The CPU seconds of the server side of a run: the database server, and the pooler when
// there is one.
class ServerCpu
{
public:
    ServerCpu(const SiteServers::Postgres &postgres, const SiteServers::Daemon *pooler)
        : m_postgres(postgres)
        , m_pooler(pooler)
    {
    }
    double seconds() const { return m_postgres.cpuSeconds() + (m_pooler ? m_pooler->cpuSeconds() : 0); }
    QString what() const { return m_pooler ? QStringLiteral("server (PostgreSQL and PgBouncer)") : QStringLiteral("server"); }

private:
    const SiteServers::Postgres &m_postgres;
    const SiteServers::Daemon *m_pooler;
};

struct Run
{
    QString label;
    LinkAddress link;
    const ServerCpu &serverCpu;
    qint64 linkdPid;
};

// Median of single logins on the idle server, after one that brings the program folder's
// module files up to date (a workstation's files are current on a normal morning).
double singleLoginMs(const LinkAddress &link, SiteTally &tally)
{
    QList<double> times;
    for (int i = 0; i <= SingleLogins; ++i) {
        Workstation workstation(link, SiteData::userId(0), SiteData::Password, tally);
        const double ms = workstation.logIn();
        if (i > 0)
            times << ms;
    }
    return BenchTiming::median(times);
}

// Workstations on threads of their own, each logging in at a random moment of the spread
// and then working at the pace; stopped, with their threads, when the object goes.
class Fleet
{
public:
    Fleet(const LinkAddress &link, int count, double spreadMs, const WorkstationPace &pace, SiteTally &tally)
    {
        QRandomGenerator random(22);
        for (int i = 0; i < count; ++i) {
            auto thread = std::make_unique<QThread>();
            auto *workstation = new Workstation(link, SiteData::userId(i), SiteData::Password, tally);
            workstation->moveToThread(thread.get());
            QObject::connect(thread.get(), &QThread::finished, workstation, &QObject::deleteLater);
            thread->start();
            const int delayMs = spreadMs > 0 ? int(random.bounded(spreadMs)) : 0;
            QMetaObject::invokeMethod(workstation, [workstation, delayMs, pace] { workstation->start(delayMs, pace); });
            m_threads.push_back(std::move(thread));
            m_workstations.push_back(workstation);
        }
    }
    ~Fleet()
    {
        for (Workstation *workstation : m_workstations)
            QMetaObject::invokeMethod(workstation, &Workstation::stop, Qt::BlockingQueuedConnection);
        for (const auto &thread : m_threads) {
            thread->quit();
            thread->wait();
        }
    }
    Fleet(const Fleet &) = delete;
    Fleet &operator=(const Fleet &) = delete;

private:
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::vector<Workstation *> m_workstations;
};

WorkstationPace compressedPace(double compression)
{
    return {int(KeepAlive::IntervalMs / compression), int(ReminderCheck::IntervalMs / compression),
            int(WarningStatement::RefreshMs / compression)};
}

// Measures the run and returns its single login on the idle server. The logins are
// compared with baselineMs when given: a pooler's single login reuses a server session
// that an earlier one opened, which a morning of new workstations cannot.
double measure(const Run &run, const Options &options, ConnectionWatch &watch, std::optional<double> baselineMs = std::nullopt)
{
    SiteTally tally;
    const double ownSingleMs = singleLoginMs(run.link, tally);
    const double singleMs = baselineMs.value_or(ownSingleMs);
    const int count = options.workstations;
    const double morningSeconds = MorningSeconds * count / SiteWorkstations;
    const double plannedSteadySeconds = SteadySeconds / options.compression;
    const auto sample = [&watch] { watch.sample(); };
    double morningWall = 0;
    double morningServer = 0;
    double morningLinkd = 0;
    double morningClient = 0;
    int morningPeak = 0;
    double steadySeconds = 0;
    double steadyServer = 0;
    double steadyClient = 0;
    int steadyPeak = 0;
    int reminderChecks = 0;
    int countRefreshes = 0;
    int countsRun = 0;
    {
        const double serverAtStart = run.serverCpu.seconds();
        const double linkdAtStart = SiteServers::treeCpuSeconds(run.linkdPid);
        const double clientAtStart = processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        watch.resetPeak();
        const Fleet fleet(run.link, count, morningSeconds * 1000, compressedPace(options.compression), tally);
        waitUntil([&] { return tally.loginsEnded >= count; },
                  int(morningSeconds * 1000) + 120000, sample);
        morningWall = double(clock.elapsed()) / 1000;
        morningServer = run.serverCpu.seconds() - serverAtStart;
        morningLinkd = SiteServers::treeCpuSeconds(run.linkdPid) - linkdAtStart;
        morningClient = processCpuSeconds() - clientAtStart;
        morningPeak = watch.peak();

        watch.resetPeak();
        const double serverBefore = run.serverCpu.seconds();
        const double clientBefore = processCpuSeconds();
        const int remindersBefore = tally.reminderChecks;
        const int refreshesBefore = tally.countRefreshes;
        const int countsBefore = tally.countsRun;
        clock.restart();
        waitUntil([] { return false; }, int(plannedSteadySeconds * 1000), sample);
        // The main thread may be late on a busy machine: the figures are taken over the time that passed.
        steadySeconds = double(clock.elapsed()) / 1000;
        reminderChecks = tally.reminderChecks - remindersBefore;
        countRefreshes = tally.countRefreshes - refreshesBefore;
        countsRun = tally.countsRun - countsBefore;
        steadyServer = run.serverCpu.seconds() - serverBefore;
        steadyClient = processCpuSeconds() - clientBefore;
        steadyPeak = watch.peak();
    }

    const QList<double> logins = tally.loginTimes();
    const double p50 = logins.isEmpty() ? 0.0 : percentile(logins, 0.5);
    const double p99 = logins.isEmpty() ? 0.0 : percentile(logins, 0.99);
    const double cpuPerHour = steadyServer / (count * steadySeconds * options.compression / 3600);
    const int errors = tally.errorCount();
    const bool met = !logins.isEmpty() && p99 <= LoginTarget * singleMs && errors == 0 && logins.size() == count;
    const QByteArray label = run.label.toUtf8();
    const QString ownSingle = baselineMs ? QStringLiteral(" (through the pooler %1 ms)").arg(ownSingleMs, 0, 'f', 0) : QString();
    std::printf("site %s: %d workstations logged in over %.0f s (the last done after %.1f s); single login on the idle "
                "server %.0f ms%s; login p50 %.0f ms = %.2fx, p99 %.0f ms = %.2fx (target p99 %.0fx or less); load average %.1f\n",
                label.constData(), int(logins.size()), morningSeconds, morningWall, singleMs, qPrintable(ownSingle), p50, p50 / singleMs, p99,
                p99 / singleMs, LoginTarget, BenchTiming::loadAverage());
    std::printf("site %s: morning (logins, the desks' first counts, the first checks): %s CPU %.1f s = %.1f ms per "
                "workstation, %.2f cores over the morning; palvenor-linkd %.2f s; "
                "the workstations themselves %.1f s; peak %d server connections = %.2f per workstation\n",
                label.constData(), qPrintable(run.serverCpu.what()), morningServer, morningServer * 1000 / count,
                morningServer / morningWall, morningLinkd, morningClient, morningPeak, double(morningPeak) / count);
    std::printf("site %s: steady state compressed %.0fx: %.0f s = %.1f min of a site (%d reminder checks, %d count refreshes, "
                "%d counts): %s CPU %.1f s = %.2f s per workstation-hour = %.0f workstations per database core "
                "(%.2f cores busy while compressed%s; the workstations used %.1f s); %d server connections at the end "
                "(%d named \"palvenor USER@WS\") = %.2f per workstation, peak %d = %.2f\n",
                label.constData(), options.compression, steadySeconds, steadySeconds * options.compression / 60, reminderChecks, countRefreshes,
                countsRun, qPrintable(run.serverCpu.what()), steadyServer, cpuPerHour, cpuPerHour > 0 ? 3600 / cpuPerHour : 0.0,
                steadyServer / steadySeconds,
                steadyServer / steadySeconds > HonestCores ? ", too many to stand for a site at rest: compress less" : "",
                steadyClient, watch.last(), watch.lastNamed(), double(watch.last()) / count,
                steadyPeak, double(steadyPeak) / count);
    const QString verdict = QString::fromLatin1(met ? "met" : "MISSED");
    const QString judged = count >= SiteWorkstations
        ? verdict
        : QStringLiteral("%1 at %2 workstations (the %3-workstation target: PV_BENCH_SITE_FULL=1)").arg(verdict).arg(count).arg(SiteWorkstations);
    std::printf("site %s: %d workstations, p99 login %.2fx a single login, %d errors (target %d workstations or more, "
                "p99 %.0fx or less, no error): %s\n",
                label.constData(), int(logins.size()), p99 / singleMs, errors, SiteWorkstations, LoginTarget, qPrintable(judged));
    for (const QString &error : tally.firstErrors())
        std::printf("site %s: error: %s\n", label.constData(), qPrintable(error));
    std::fflush(stdout);
    return ownSingleMs;
}

// What a session costs the server by itself: opened, asked one statement, closed.
void measureSessionCost(const SiteServers::Postgres &postgres, const QString &connectionString)
{
    constexpr int sessions = 20;
    const double before = postgres.cpuSeconds();
    for (int i = 0; i < sessions; ++i) {
        Database db(connectionString, QStringLiteral("site-session"));
        db.open();
        DbQuery::scalar(db, QStringLiteral("select 1"));
    }
    std::printf("site: a session opened, asked one statement and closed costs the server %.1f ms CPU\n",
                (postgres.cpuSeconds() - before) * 1000 / sessions);
    std::fflush(stdout);
}

// Whether the shell works behind a pooler in transaction mode: a burst of workstations
// logs in at once and counts its tiles, more of them than the pool has server sessions.
void checkTransactionPooling(const LinkAddress &link, int count)
{
    SiteTally tally;
    {
        // The driver warns of every statement it cannot free there; the failures are counted below.
        QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
        const Fleet fleet(link, count, 0, compressedPace(1), tally);
        waitUntil([&] { return tally.loginsEnded >= count && tally.countRefreshes >= tally.loginTimes().size(); },
                  120000, [] {});
    }
    const QStringList errors = tally.firstErrors();
    std::printf("site PgBouncer transaction: %d of %d workstations logged in at once through a pool of %d sessions, "
                "%d errors%s\n",
                int(tally.loginTimes().size()), count, TransactionPoolSize, tally.errorCount(),
                errors.isEmpty() ? "" : qPrintable(QStringLiteral(", the first: ") + errors.first()));
    std::fflush(stdout);
}

// Stand-ins for the module libraries the demo site stores, of a library's size.
void writeModuleFiles(const QString &folder)
{
    QDir().mkpath(folder);
    for (const char *name : {"Demomods.so", "Quillet.so", "Talbrook.so"}) {
        QFile file(folder + u'/' + QString::fromLatin1(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(ModuleFileBytes, 'm')) != ModuleFileBytes)
            throw AppError(QStringLiteral("Cannot write ") + file.fileName());
    }
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw AppError(QStringLiteral("Cannot write ") + path);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// PgBouncer in front of the server: in session mode, for as many clients as the site has,
// and, under another database name, in transaction mode with a small pool.
std::unique_ptr<SiteServers::Daemon> startPgBouncer(const QString &folder, int port, int serverPort, int workstations)
{
    // PgBouncer will not run as root; its files must be readable by the account it runs as.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                      | QFile::ReadGroup | QFile::ExeGroup);
    writeFile(folder + QStringLiteral("/userlist.txt"), "\"palvenor\" \"palvenor-test\"\n");
    writeFile(folder + QStringLiteral("/pgbouncer.ini"),
              QStringLiteral("[databases]\n%1 = host=127.0.0.1 port=%2\n"
                             "%7 = host=127.0.0.1 port=%2 dbname=%1 pool_mode=transaction pool_size=%8\n"
                             "[pgbouncer]\nlisten_addr = 127.0.0.1\nlisten_port = %3\nunix_socket_dir =\n"
                             "auth_type = scram-sha-256\nauth_file = %4/userlist.txt\npool_mode = session\n"
                             "max_client_conn = %5\ndefault_pool_size = %6\nlog_connections = 0\nlog_disconnections = 0\n")
                  .arg(SiteDatabase)
                  .arg(serverPort)
                  .arg(port)
                  .arg(folder)
                  .arg(workstations * 2 + 50)
                  .arg(workstations + 20)
                  .arg(TransactionDatabase)
                  .arg(TransactionPoolSize)
                  .toUtf8());
    auto daemon = std::make_unique<SiteServers::Daemon>(PgBouncer, QStringList{folder + QStringLiteral("/pgbouncer.ini")},
                                                        getuid() == 0 ? QStringLiteral("postgres") : QString());
    daemon->waitForOutput(QStringLiteral("listening on 127\\.0\\.0\\.1:(%1)").arg(port), 10000);
    return daemon;
}

} // namespace

int main(int argc, char *argv[])
{
    // LinkdProcess finds palvenor-linkd through the environment of a test run.
    qputenv("PV_BINARY_DIR", PV_BINARY_DIR);
    QCoreApplication app(argc, argv);
    try {
        const Options options = parse(app.arguments());
        const int basePort = qEnvironmentVariableIntValue("PV_BENCH_PG_PORT");
        if (basePort == 0)
            throw AppError(QStringLiteral("PV_BENCH_PG_PORT is not set (scripts/bench sets it)"));
        const int serverPort = basePort + 2;
        const int poolerPort = basePort + 3;
        QTemporaryDir dir;
        ProgramFolder::setPath(dir.filePath(QStringLiteral("program")));
        QDir().mkpath(ProgramFolder::path());
        DbFolder::setPath(QStringLiteral(PV_SOURCE_DIR "/db"));
        writeModuleFiles(dir.filePath(QStringLiteral("modules")));

        // Each workstation holds its main connection and, during a refresh, one for its
        // counts; the rest is for the pooler and the sampling session.
        SiteServers::Postgres postgres(QCoreApplication::applicationDirPath() + QStringLiteral("/../pgsite"), serverPort,
                                       options.workstations * 2 + 40);
        SiteData::create(serverPort, SiteDatabase, options.workstations, dir.filePath(QStringLiteral("modules")));
        const bool havePgBouncer = QFile::exists(PgBouncer);
        LinkdProcess linkd;
        linkd.writeConfig(QStringLiteral("0=%1\n1=%2\n2=%3\n")
                              .arg(SiteServers::Postgres::connectionString(serverPort, SiteDatabase),
                                   SiteServers::Postgres::connectionString(poolerPort, SiteDatabase),
                                   SiteServers::Postgres::connectionString(poolerPort, TransactionDatabase))
                              .toUtf8());
        if (!linkd.start())
            throw AppError(QStringLiteral("palvenor-linkd does not start: ") + QString::fromUtf8(linkd.log()));
        const int linkPort = linkd.port();
        const qint64 linkdPid = linkd.process().processId();
        ConnectionWatch watch(serverPort);
        measureSessionCost(postgres, SiteServers::Postgres::connectionString(serverPort, SiteDatabase));

        const ServerCpu direct(postgres, nullptr);
        const double directSingleMs =
            measure({QStringLiteral("direct"), {QStringLiteral("127.0.0.1"), linkPort, 0}, direct, linkdPid}, options, watch);
        if (!havePgBouncer) {
            std::printf("site PgBouncer: not measured, %s is missing (scripts/setup installs pgbouncer)\n", qPrintable(PgBouncer));
            return 0;
        }
        const std::unique_ptr<SiteServers::Daemon> pooler = startPgBouncer(dir.path(), poolerPort, serverPort, options.workstations);
        const ServerCpu pooled(postgres, pooler.get());
        measure({QStringLiteral("PgBouncer session"), {QStringLiteral("127.0.0.1"), linkPort, 1}, pooled, linkdPid}, options, watch, directSingleMs);
        checkTransactionPooling({QStringLiteral("127.0.0.1"), linkPort, 2}, std::min(TransactionBurst, options.workstations));
    } catch (const AppError &error) {
        std::fprintf(stderr, "bench_site: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
