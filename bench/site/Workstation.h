#pragma once

#include "app/LoginContext.h"
#include "data/LinkClient.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>

class Database;
class KeepAlive;
class WarningCountWorker;
struct WarningJob;

// What the workstations of a run did, gathered from their threads.
class SiteTally
{
public:
    void addLogin(double ms);
    void addError(const QString &what);
    QList<double> loginTimes() const;
    int errorCount() const;
    // The first few errors, for the report.
    QStringList firstErrors() const;

    // Logins that succeeded or failed.
    std::atomic<int> loginsEnded{0};
    std::atomic<int> keepAliveTicks{0};
    std::atomic<int> reminderChecks{0};
    std::atomic<int> countRefreshes{0};
    std::atomic<int> countsRun{0};

private:
    mutable QMutex m_mutex;
    QList<double> m_loginMs;
    QStringList m_errors;
};

// How often a workstation does its background work; a compressed run divides the
// shell's intervals by the same factor.
struct WorkstationPace
{
    int keepAliveMs;
    int reminderMs;
    int countMs;
};

// One simulated workstation: what a shell does with the database from the link exchange
// to the steady state, through the shell's own classes, headless, on the thread it lives
// on, with connections of its own:
//   login: link exchange (LinkClient), the main connection named for the user (ClientName),
//     the account check, the module-file check of the user's and the common files
//     (ModuleFileUpdater), the SY_Log row, the catalogue CDS1 and the navigation bar
//     (ModuleCatalog), then the operator desk's first task counts;
//   steady: the keep-alive look (KeepAlive), the reminder check (P_Chk_Tishi) and the task
//     counts (WarningCountWorker: a connection of its own for each refresh).
// Every failure counts as an error of the tally.
class Workstation : public QObject
{
    Q_OBJECT

public:
    Workstation(LinkAddress link, QString userId, QString password, SiteTally &tally);
    ~Workstation() override;

    // The login a user waits for, in milliseconds; throws what the shell's code throws.
    double logIn();
    // On the workstation's thread: after startDelayMs logs in (adding the time to the tally)
    // and starts the background work at this pace.
    void start(int startDelayMs, const WorkstationPace &pace);
    // On the workstation's thread: stops the background work and closes the connections.
    void stop();

private:
    void logInAndRun(const WorkstationPace &pace);
    void keepAliveTick();
    void reminderTick();
    void countTick();
    QList<WarningJob> warningJobs();

    LinkAddress m_link;
    QString m_password;
    SiteTally &m_tally;
    LoginContext m_login;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<KeepAlive> m_keepAlive;
    std::unique_ptr<WarningCountWorker> m_counter;
    // Children, so that they move to the workstation's thread with it.
    QTimer m_keepAliveTimer;
    QTimer m_reminderTimer;
    QTimer m_countTimer;
    int m_countGeneration = 0;
};
