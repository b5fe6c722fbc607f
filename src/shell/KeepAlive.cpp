#include "KeepAlive.h"

#include "KeepAliveProbe.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "platform/LogCategories.h"

#include <QThread>

#include <utility>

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
    readMainSessionId();
    m_timer.start();
}

void KeepAlive::stop()
{
    m_timer.stop();
    m_probeRunning = false;
    m_probe = nullptr;
    QThread *thread = std::exchange(m_thread, nullptr);
    if (!thread)
        return;
    // The probe object and its connection are deleted on the keep-alive thread as it ends.
    thread->quit();
    if (thread->wait(StopWaitMs)) {
        delete thread;
        return;
    }
    qCWarning(lcKeepAlive) << "The keep-alive probe has not answered within" << StopWaitMs
                           << "ms; it is left to end on its own and drop its connection";
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (thread->isFinished()) // ended between the wait and the connect
        thread->deleteLater();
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
    // A statement that found the main session gone has reopened the connection meanwhile.
    if (m_mainDb.openCount() != m_sessionOpenCount)
        readMainSessionId();
    ensureProbe();
    m_probeRunning = true;
    ++m_probeCount;
    const qint64 sessionId = m_mainSessionId;
    QMetaObject::invokeMethod(m_probe, [probe = m_probe, sessionId] { probe->probe(sessionId); },
                              Qt::QueuedConnection);
}

void KeepAlive::probeFinished(bool mainConnectionUsable)
{
    // The late answer of a probe abandoned by stop().
    if (sender() != m_probe)
        return;
    m_probeRunning = false;
    if (m_mainDb.openCount() != m_sessionOpenCount) {
        // The verdict is about a session that was replaced while the probe ran.
        readMainSessionId();
        emit probeHandled(true);
        return;
    }
    const bool usable = mainConnectionUsable && m_mainDb.isOpen();
    if (!usable)
        reopenMainConnection();
    emit probeHandled(usable);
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
    readMainSessionId();
}

void KeepAlive::readMainSessionId()
{
    m_mainSessionId = -1;
    if (m_mainDb.backend() == DbBackend::Postgres && m_mainDb.isOpen()) {
        try {
            m_mainSessionId = DbQuery::scalar(m_mainDb, QStringLiteral("select pg_backend_pid()")).toLongLong();
        } catch (const std::exception &error) {
            qCWarning(lcKeepAlive).noquote() << "Cannot read the session of the connection"
                                             << m_mainDb.connectionName() << "-" << QString::fromUtf8(error.what());
        }
    }
    m_sessionOpenCount = m_mainDb.openCount();
}
