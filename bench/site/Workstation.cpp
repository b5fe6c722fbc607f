/*
 * Replays one shell's database traffic as a simulated workstation and records each outcome in a
 * shared SiteTally. start() schedules logInAndRun() on the object's thread. That timed login is
 * followed by creating the keep-alive and task-count helpers and starting three repeating timers
 * whose slots do the steady-state work. Each failure is caught as AppError and added to the tally
 * instead of propagating, so one workstation's failure leaves the others running. SiteTally guards
 * its lists with a mutex because workstations on many threads write to one tally, while its
 * counters are atomics outside the mutex.
 */
#include "Workstation.h"

#include "app/DeploymentSettings.h"
#include "app/ModuleFileUpdater.h"
#include "data/ClientName.h"
#include "data/Database.h"
#include "data/MemTable.h"
#include "data/ModuleFileQueries.h"
#include "data/PasswordHash.h"
#include "data/WarningCountWorker.h"
#include "data/WarningStatement.h"
#include "login/LoginQueries.h"
#include "messages/MessageQueries.h"
#include "messages/OperatorDeskQueries.h"
#include "platform/AppError.h"
#include "platform/MachineIdentity.h"
#include "shell/KeepAlive.h"
#include "shell/ModuleCatalog.h"
#include "shell/NavBarContent.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSqlQuery>

namespace {

// The longest time LinkClient::fetch may take for the link exchange.
constexpr int LinkTimeoutMs = 10000;
// Only the report is capped at this many errors; all of them are stored and counted.
constexpr int KeptErrors = 5;

// Process-wide and atomic, because workstations on different threads each need a distinct
// connection name. Relaxed ordering is enough, since only uniqueness matters.
QAtomicInt connectionSerial;

// Brings every file the query names up to date, as the login's file update does.
void updateFiles(ModuleFileUpdater &updater, QSqlQuery files)
{
    // All rows are read before the first update runs on the same database. Blank names are skipped
    // after trimming.
    QStringList names;
    while (files.next())
        names << files.value(0).toString().trimmed();
    for (const QString &name : std::as_const(names)) {
        if (!name.isEmpty())
            updater.updateFile(name);
    }
}

} // namespace

void SiteTally::addLogin(double ms)
{
    const QMutexLocker locker(&m_mutex);
    m_loginMs << ms;
}

void SiteTally::addError(const QString &what)
{
    const QMutexLocker locker(&m_mutex);
    // simplified() collapses line breaks and runs of blanks, so each error prints on one report
    // line.
    m_errors << what.simplified();
}

QList<double> SiteTally::loginTimes() const
{
    const QMutexLocker locker(&m_mutex);
    return m_loginMs;
}

int SiteTally::errorCount() const
{
    const QMutexLocker locker(&m_mutex);
    return int(m_errors.size());
}

QStringList SiteTally::firstErrors() const
{
    const QMutexLocker locker(&m_mutex);
    // Returns fewer than KeptErrors when fewer errors were recorded.
    return m_errors.mid(0, KeptErrors);
}

Workstation::Workstation(LinkAddress link, QString userId, QString password, SiteTally &tally)
    : m_link(std::move(link))
    , m_password(std::move(password))
    , m_tally(tally)
    , m_keepAliveTimer(this)
    , m_reminderTimer(this)
    , m_countTimer(this)
{
    // userId is the only part known here; logIn fills in connectionString and userName.
    m_login.userId = std::move(userId);
    // Coarse timers may fire 5 % early; a compressed run is to do the work of its minutes.
    for (QTimer *timer : {&m_keepAliveTimer, &m_reminderTimer, &m_countTimer})
        timer->setTimerType(Qt::PreciseTimer);
    connect(&m_keepAliveTimer, &QTimer::timeout, this, &Workstation::keepAliveTick);
    connect(&m_reminderTimer, &QTimer::timeout, this, &Workstation::reminderTick);
    connect(&m_countTimer, &QTimer::timeout, this, &Workstation::countTick);
}

Workstation::~Workstation() = default;

double Workstation::logIn()
{
    QElapsedTimer clock;
    clock.start();
    // The link exchange yields the connection string. The serial makes each connection name
    // unique, even when one process logs in many times, as the bench's repeated single logins do.
    m_login.connectionString = LinkClient::fetch(m_link, LinkTimeoutMs);
    m_db = std::make_unique<Database>(m_login.connectionString,
                                      QStringLiteral("site-%1").arg(connectionSerial.fetchAndAddRelaxed(1)));
    m_db->open();
    const QString hash = PasswordHash::passwordHashText(m_password, DeploymentSettings::passwordKeyBytes());
    const std::optional<LoginQueries::UserRow> user = LoginQueries::findUser(*m_db, m_login.userId, hash);
    // findUser returns nothing when the id or the hash does not match, and that refusal becomes an
    // error.
    if (!user)
        throw AppError(QStringLiteral("The account %1 is refused").arg(m_login.userId));
    m_login.userName = user->userName;
    // The application name is set only after the account check. The bench's ConnectionWatch counts
    // sessions whose name starts with "palvenor ".
    m_db->setApplicationName(ClientName::of(m_login.userId));
    ModuleFileUpdater updater(*m_db);
    updateFiles(updater, ModuleFileQueries::moduleFilesOfUser(*m_db, m_login.userId));
    updateFiles(updater, ModuleFileQueries::commonFiles(*m_db));
    LoginQueries::insertLoginLog(*m_db, {m_login.userId, m_login.userName, GetLocalIP().trimmed(), GetNetbiosMac().trimmed()});
    MemTable CDS1;
    ModuleCatalog::fill(*m_db, m_login.userId, CDS1);
    NavBarContent navBar;
    ModuleCatalog::buildNavBar(*m_db, m_login.userId, CDS1, navBar);
    // An empty catalogue or a navigation bar with no groups counts as a failed login. An account
    // missing its copied rights therefore shows up as a login error.
    if (CDS1.recordCount() == 0 || navBar.groupCount() == 0)
        throw AppError(QStringLiteral("The account %1 has an empty catalogue").arg(m_login.userId));
    // Nanoseconds become milliseconds: for example, 123456789 ns is 123.46 ms, covering everything
    // from the link exchange to the navigation bar.
    return double(clock.nsecsElapsed()) / 1e6;
}

void Workstation::start(int startDelayMs, const WorkstationPace &pace)
{
    // With this as the context, the lambda runs on the workstation's thread. pace is captured by
    // value, so the caller's copy may go away.
    QTimer::singleShot(startDelayMs, this, [this, pace] { logInAndRun(pace); });
}

void Workstation::logInAndRun(const WorkstationPace &pace)
{
    try {
        m_tally.addLogin(logIn());
        // loginsEnded counts successes and failures alike, so the bench's wait can end once every
        // workstation has finished.
        ++m_tally.loginsEnded;
    } catch (const AppError &error) {
        m_tally.addError(QStringLiteral("login of %1: %2").arg(m_login.userId, error.message()));
        ++m_tally.loginsEnded;
        // After a failed login no timer starts, so no tick ever reaches the unset helpers.
        return;
    }
    m_keepAlive = std::make_unique<KeepAlive>(*m_db);
    // The counter works on the login context's count connection, not on m_db.
    m_counter = std::make_unique<WarningCountWorker>(m_login.countConnection());
    connect(m_counter.get(), &WarningCountWorker::counted, this, [this] { ++m_tally.countsRun; });
    connect(m_counter.get(), &WarningCountWorker::failed, this, [this](int, int, const QString &error) {
        m_tally.addError(QStringLiteral("task count of %1: %2").arg(m_login.userId, error));
    });
    m_keepAliveTimer.start(pace.keepAliveMs);
    m_reminderTimer.start(pace.reminderMs);
    m_countTimer.start(pace.countMs);
    // The desk counts once when it opens after the login, then at every refresh.
    countTick();
}

void Workstation::stop()
{
    m_keepAliveTimer.stop();
    m_reminderTimer.stop();
    m_countTimer.stop();
    // The timers stop first, so no tick reaches a helper after its reset. The helpers go before
    // m_db because KeepAlive was built on *m_db.
    m_keepAlive.reset();
    m_counter.reset();
    m_db.reset();
}

void Workstation::keepAliveTick()
{
    ++m_tally.keepAliveTicks;
    m_keepAlive->tick();
}

void Workstation::reminderTick()
{
    ++m_tally.reminderChecks;
    try {
        // A lost connection is reopened before the query, so one dropped session costs one reopen
        // rather than an error on every tick.
        if (m_db->isLost())
            m_db->reopen();
        // The result is discarded; only the load on the server matters here.
        MessageQueries::pendingReminders(*m_db, m_login.userName, m_login.userId);
    } catch (const AppError &error) {
        m_tally.addError(QStringLiteral("reminder check of %1: %2").arg(m_login.userId, error.message()));
    }
}

void Workstation::countTick()
{
    ++m_tally.countRefreshes;
    try {
        // Each refresh takes a new generation and tells the worker that older generations are
        // superseded before counting.
        m_counter->supersede(++m_countGeneration);
        // warningJobs() queries m_db inside the try, so a failure there is also recorded as a
        // task-list error.
        m_counter->count(m_countGeneration, warningJobs());
    } catch (const AppError &error) {
        m_tally.addError(QStringLiteral("task list of %1: %2").arg(m_login.userId, error.message()));
    }
}

QList<WarningJob> Workstation::warningJobs()
{
    QList<WarningJob> jobs;
    const QList<WarningModule> modules = OperatorDeskQueries::warningModules(*m_db, m_login.userId);
    for (const WarningModule &module : modules) {
        // Only runnable statements get a job, numbered in order of acceptance. Modules A
        // (runnable), B (not) and C (runnable) give ids 0 and 1.
        if (WarningStatement::isRunnable(module.warSql))
            jobs.append({int(jobs.size()),
                         WarningStatement::withPlaceholders(module.warSql, module.formName, module.moduleSubId, m_login.userId)});
    }
    return jobs;
}
