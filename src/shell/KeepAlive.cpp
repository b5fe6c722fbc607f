#include "KeepAlive.h"

#include "KeepAliveProbe.h"
#include "data/Database.h"
#include "data/DbQuery.h"

KeepAlive::KeepAlive(Database &mainDb, QObject *parent)
    : QObject(parent)
    , m_mainDb(mainDb)
{
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &KeepAlive::tick);
    m_thread.setObjectName(QStringLiteral("keepalive"));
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
    if (!m_thread.isRunning())
        return;
    // The probe object and its connection are deleted on the keep-alive thread as it ends.
    m_thread.quit();
    m_thread.wait();
    m_probe = nullptr;
    m_probeRunning = false;
}

void KeepAlive::ensureProbe()
{
    if (m_probe)
        return;
    m_probe = new KeepAliveProbe(m_mainDb.connectionString());
    m_probe->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_probe, &QObject::deleteLater);
    connect(m_probe, &KeepAliveProbe::finished, this, &KeepAlive::probeFinished, Qt::QueuedConnection);
    m_thread.start();
}

void KeepAlive::tick()
{
    // One probe at a time: on a slow or hanging server further ticks are dropped instead
    // of queueing up behind the running probe.
    if (m_probeRunning)
        return;
    ensureProbe();
    m_probeRunning = true;
    ++m_probeCount;
    const qint64 sessionId = m_mainSessionId;
    QMetaObject::invokeMethod(m_probe, [probe = m_probe, sessionId] { probe->probe(sessionId); },
                              Qt::QueuedConnection);
}

void KeepAlive::probeFinished(bool mainConnectionUsable)
{
    m_probeRunning = false;
    if (!mainConnectionUsable)
        reopenMainConnection();
    emit probeHandled(mainConnectionUsable);
}

void KeepAlive::reopenMainConnection()
{
    try {
        m_mainDb.reopen();
    } catch (...) {
        // Silent: the next tick tries again.
    }
    readMainSessionId();
}

void KeepAlive::readMainSessionId()
{
    m_mainSessionId = -1;
    if (m_mainDb.backend() != DbBackend::Postgres || !m_mainDb.isOpen())
        return;
    try {
        m_mainSessionId = DbQuery::scalar(m_mainDb, QStringLiteral("select pg_backend_pid()")).toLongLong();
    } catch (...) {
        m_mainSessionId = -1;
    }
}
