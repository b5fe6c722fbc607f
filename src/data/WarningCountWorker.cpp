/*
 * Runs the tile warning statements on a thread of their own and stops them within a bounded time.
 * WarningCounter owns a QThread and a WarningCountWorker moved onto it. Its start() raises a
 * generation number, passes it to the worker through supersede() and queues count() on the
 * worker's thread. count() opens one connection for the refresh, runs each job through
 * WarningStatement::countOf and emits counted or failed, which the counter passes on. Other
 * threads touch only the worker's atomic generation and its shared StatementCancel.
 */
#include "WarningCountWorker.h"

#include "WarningStatement.h"

#include "data/Database.h"
#include "data/StatementCancel.h"
#include "platform/AppError.h"
#include "platform/LogCategories.h"
#include "platform/WorkerThread.h"

#include <QAtomicInteger>
#include <QThread>

namespace {

// Opening may take ConnectTimeoutSeconds after the link exchange's LinkTimeoutMs; a
// statement ends as soon as it is cancelled.
constexpr int StopWaitMs = WarningCountWorker::LinkTimeoutMs + WarningCountWorker::ConnectTimeoutSeconds * 1000 + 2000;

// Each refresh opens a new Database, and each needs a name not used by any other open connection.
// The counter is shared by every worker thread, hence the atomic. fetchAndAddRelaxed returns the
// old value, so the first name ends in "-0".
QString uniqueConnectionName()
{
    static QAtomicInteger<int> next = 0;
    return QStringLiteral("palvenor-warnings-") + QString::number(next.fetchAndAddRelaxed(1));
}

} // namespace

WarningCountWorker::WarningCountWorker(CountConnection connection)
    : m_connection(std::move(connection))
    , m_cancel(std::make_shared<StatementCancel>())
{
}

WarningCountWorker::~WarningCountWorker() = default;

// A refresh is stale once a later start() has superseded it, or once the thread is asked to stop.
// The destructor's supersede(-1) makes every generation stale.
bool WarningCountWorker::stale(int generation) const
{
    return generation != m_latestGeneration || QThread::currentThread()->isInterruptionRequested();
}

void WarningCountWorker::abortRunning()
{
    m_cancel->abort();
}

// With a read-only link, the configured string is not used. The connection string is fetched from
// the link server on every open, which may take up to LinkTimeoutMs. An empty answer ends the
// refresh as an AppError.
std::unique_ptr<Database> WarningCountWorker::openConnection()
{
    QString connectionString = m_connection.connectionString;
    if (const std::optional<LinkAddress> &link = m_connection.readOnlyLink) {
        connectionString = LinkClient::fetch(*link, LinkTimeoutMs);
        if (connectionString.isEmpty())
            throw AppError(QStringLiteral("The link server gives no connection string for the read-only login "
                                          "(request code %1).")
                               .arg(link->code));
    }
    auto db = std::make_unique<Database>(connectionString, uniqueConnectionName());
    db->setApplicationName(m_connection.applicationName);
    db->limitConnectTimeout(ConnectTimeoutSeconds);
    // Attached before open(), so that abortRunning() from another thread reaches the statements of
    // this connection.
    db->setStatementCancel(m_cancel);
    db->open();
    return db;
}

// db is owned only here, so the connection goes when count() returns. If opening fails, every job
// reports the same message. A failing statement does not stop the ones after it. Only a stale
// generation does, and it is checked before each job.
void WarningCountWorker::count(int generation, const QList<WarningJob> &jobs)
{
    if (jobs.isEmpty() || stale(generation))
        return;
    std::unique_ptr<Database> db;
    try {
        db = openConnection();
    } catch (const AppError &error) {
        qCWarning(lcDb).noquote() << "The connection for the task counts cannot be opened:" << error.message();
        for (const WarningJob &job : jobs)
            emit failed(generation, job.tile, error.message());
        return;
    }
    for (const WarningJob &job : jobs) {
        if (stale(generation))
            break;
        try {
            emit counted(generation, job.tile, WarningStatement::countOf(*db, job.statement));
        } catch (const AppError &error) {
            qCWarning(lcMessages).noquote() << "A warning statement failed:" << error.message();
            emit failed(generation, job.tile, error.message());
        }
    }
}

// The worker gets no parent, because moveToThread() refuses an object that has one. Its
// deleteLater on finished runs on the worker thread as that thread ends. The signals reach the
// counter queued, since the counter lives on another thread.
WarningCounter::WarningCounter(const CountConnection &connection, QObject *parent)
    : QObject(parent)
    , m_thread(new QThread(this))
    , m_worker(new WarningCountWorker(connection))
{
    m_thread->setObjectName(QStringLiteral("counts"));
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &WarningCountWorker::counted, this, &WarningCounter::counted);
    connect(m_worker, &WarningCountWorker::failed, this, &WarningCounter::failed);
    m_thread->start();
}

// The steps run in this order. Superseding and the interruption make count() skip its remaining
// jobs. The abort ends the statement now running. quit() then lets the event loop end once count()
// returns. The join waits at most LinkTimeoutMs + ConnectTimeoutSeconds*1000 + 2000 = 5000 + 5000
// + 2000 = 12000 ms.
WarningCounter::~WarningCounter()
{
    m_worker->supersede(-1);
    m_thread->requestInterruption();
    // Before quit(): once the thread has ended, the worker is gone with it.
    m_worker->abortRunning();
    m_thread->quit();
    joinWorkerThread(*m_thread, StopWaitMs, lcDb());
}

// Generations start at 1. Superseding before queueing makes an older count() that is still queued
// or running stop at its next check. The lambda holds its own copy of jobs for when it runs later.
int WarningCounter::start(const QList<WarningJob> &jobs)
{
    ++m_generation;
    m_worker->supersede(m_generation);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, generation = m_generation, jobs] { worker->count(generation, jobs); },
        Qt::QueuedConnection);
    return m_generation;
}
