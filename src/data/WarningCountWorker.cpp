#include "WarningCountWorker.h"

#include "WarningStatement.h"

#include "data/Database.h"
#include "platform/AppError.h"
#include "platform/LogCategories.h"

#include <QAtomicInteger>
#include <QThread>

namespace {

QString uniqueConnectionName()
{
    static QAtomicInteger<int> next = 0;
    return QStringLiteral("palvenor-warnings-") + QString::number(next.fetchAndAddRelaxed(1));
}

} // namespace

WarningCountWorker::WarningCountWorker(QString connectionString)
    : m_connectionString(std::move(connectionString))
{
}

WarningCountWorker::~WarningCountWorker() = default;

bool WarningCountWorker::stale(int generation) const
{
    return generation != m_latestGeneration || QThread::currentThread()->isInterruptionRequested();
}

Database &WarningCountWorker::connection()
{
    if (!m_db) {
        auto db = std::make_unique<Database>(m_connectionString, uniqueConnectionName());
        db->open();
        m_db = std::move(db);
    }
    return *m_db;
}

void WarningCountWorker::count(int generation, const QList<WarningJob> &jobs)
{
    for (const WarningJob &job : jobs) {
        if (stale(generation))
            return;
        try {
            emit counted(generation, job.tile, WarningStatement::countOf(connection(), job.statement));
        } catch (const AppError &error) {
            qCWarning(lcMessages).noquote() << "A warning statement failed:" << error.message();
            emit failed(generation, job.tile, error.message());
        }
    }
}

WarningCounter::WarningCounter(const QString &connectionString, QObject *parent)
    : QObject(parent)
    , m_thread(new QThread(this))
    , m_worker(new WarningCountWorker(connectionString))
{
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &WarningCountWorker::counted, this, &WarningCounter::counted);
    connect(m_worker, &WarningCountWorker::failed, this, &WarningCounter::failed);
    m_thread->start();
}

WarningCounter::~WarningCounter()
{
    m_worker->supersede(-1);
    m_thread->requestInterruption();
    m_thread->quit();
    m_thread->wait();
}

int WarningCounter::start(const QList<WarningJob> &jobs)
{
    ++m_generation;
    m_worker->supersede(m_generation);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, generation = m_generation, jobs] { worker->count(generation, jobs); },
        Qt::QueuedConnection);
    return m_generation;
}
