#include "KeepAlive.h"

#include "KeepAliveProbe.h"
#include "data/ClientName.h"
#include "data/Database.h"
#include "platform/AppError.h"
#include "platform/LogCategories.h"
#include "platform/WorkerThread.h"

#include <QThread>

#include <utility>

namespace {

// A probe ends within its connect limit and, once cancelled, at once.
constexpr int StopWaitMs = KeepAliveProbe::ConnectTimeoutSeconds * 1000 + 2000;

} // namespace

KeepAlive::KeepAlive(Database &mainDb, QObject *parent)
    : QObject(parent)
    , m_mainDb(mainDb)
{
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &KeepAlive::tick);
}

KeepAlive::~KeepAlive()
{
    stop();
}

void KeepAlive::start()
{
    m_timer.start();
}

void KeepAlive::stop()
{
    m_timer.stop();
    m_probeRunning = false;
    QThread *thread = std::exchange(m_thread, nullptr);
    KeepAliveProbe *probe = std::exchange(m_probe, nullptr);
    if (!thread)
        return;
    // Before quit(): once the thread has ended, the probe object is gone with it.
    probe->abortRunning();
    // The probe object and its connection are deleted on the keep-alive thread as it ends.
    thread->quit();
    joinWorkerThread(*thread, StopWaitMs, lcKeepAlive());
    delete thread;
}

void KeepAlive::ensureProbe()
{
    if (m_probe)
        return;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("keepalive"));
    m_probe = new KeepAliveProbe(m_mainDb.connectionString());
    m_probe->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_probe, &QObject::deleteLater);
    connect(m_probe, &KeepAliveProbe::finished, this, &KeepAlive::probeFinished, Qt::QueuedConnection);
    m_thread->start();
}

void KeepAlive::tick()
{
    // One probe at a time: on a slow or hanging server further ticks are dropped instead
    // of queueing up behind the running probe.
    if (m_probeRunning)
        return;
    if (mainSessionUsable()) {
        emit probeHandled(true);
        return;
    }
    ensureProbe();
    m_probeRunning = true;
    ++m_probeCount;
    const QString name = ClientName::forPurpose(m_mainDb.applicationName(), QStringLiteral("keep-alive"));
    QMetaObject::invokeMethod(m_probe, [probe = m_probe, name] { probe->probe(name); }, Qt::QueuedConnection);
}

// Whether the main session is open and has not ended; an ended one is closed here, so that
// the windows' next statement opens the connection again if the probe has not yet.
bool KeepAlive::mainSessionUsable()
{
    if (!m_mainDb.isOpen())
        return false;
    // A transaction of a window (waiting in a modal loop) learns of an ended session itself.
    if (m_mainDb.transactionDepth() > 0)
        return true;
    try {
        if (!m_mainDb.sessionEnded())
            return true;
        qCInfo(lcKeepAlive).noquote() << "The session of the connection" << m_mainDb.connectionName()
                                      << "has ended on the server";
    } catch (const AppError &error) {
        qCWarning(lcKeepAlive).noquote() << "Cannot look at the session of the connection"
                                         << m_mainDb.connectionName() << "-" << error.message();
    }
    m_mainDb.closeEndedSession();
    return false;
}

void KeepAlive::probeFinished(bool serverAnswered)
{
    // The late answer of a probe whose service was stopped.
    if (sender() != m_probe)
        return;
    m_probeRunning = false;
    // A window's statement may have opened the connection again meanwhile.
    if (serverAnswered && !m_mainDb.isOpen())
        reopenMainConnection();
    emit probeHandled(false);
}

void KeepAlive::reopenMainConnection()
{
    try {
        m_mainDb.reopen();
        if (std::exchange(m_reopenFailing, false))
            qCInfo(lcKeepAlive).noquote() << "The connection" << m_mainDb.connectionName() << "is open again";
    } catch (const std::exception &error) {
        // Logged once per outage: the next tick, three seconds later, tries again.
        const QString reason = QString::fromUtf8(error.what());
        if (!std::exchange(m_reopenFailing, true)) {
            qCWarning(lcKeepAlive).noquote() << "Reopening the connection" << m_mainDb.connectionName()
                                             << "failed:" << reason;
        } else {
            qCDebug(lcKeepAlive).noquote() << "Reopening failed again:" << reason;
        }
    }
}
