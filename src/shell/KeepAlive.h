#pragma once

#include <QObject>
#include <QTimer>

class Database;
class KeepAliveProbe;
class QThread;

// The keep-alive service of the main window (Timer1 and its job). Every 3000 ms a probe
// runs on the keep-alive thread, on a connection of its own, so that a slow or hanging
// server never blocks the windows. When it finds the main connection unusable (or the
// main connection stayed closed after a failed reopen), the main connection is closed and
// opened again here, on the user-interface thread that owns it. A tick while a probe still
// runs starts no second one. Nothing is ever shown; failures are logged.
//
// The probe only sees whether the server answers and, on PostgreSQL, whether the main
// session still exists. On every backend a statement of the main connection that finds its
// session gone reopens the connection itself (DbQuery).
class KeepAlive : public QObject
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 3000;
    // How long stop() waits for a running probe before it leaves the probe to end alone.
    static constexpr int StopWaitMs = 2000;

    // mainDb is the main window's connection; it must outlive this object.
    explicit KeepAlive(Database &mainDb, QObject *parent = nullptr);
    ~KeepAlive() override;

    void start();
    // Stops the timer and ends the keep-alive thread. A probe hung on a stalled server is
    // waited for StopWaitMs at most and then abandoned: its thread ends, and closes and
    // removes the probe's connection, when the server call returns.
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    bool isProbeRunning() const { return m_probeRunning; }
    // Probes started so far.
    int probeCount() const { return m_probeCount; }

    // Timer1Timer: starts a probe unless one is running.
    void tick();

signals:
    // After a probe's result was handled: when the main connection was found unusable it
    // has been reopened (or the reopen failed, and the next tick tries again).
    void probeHandled(bool mainConnectionUsable);

private:
    void probeFinished(bool mainConnectionUsable);
    void ensureProbe();
    void readMainSessionId();
    void reopenMainConnection();

    Database &m_mainDb;
    QTimer m_timer;
    QThread *m_thread = nullptr;
    KeepAliveProbe *m_probe = nullptr;
    bool m_probeRunning = false;
    int m_probeCount = 0;
    qint64 m_mainSessionId = -1;
    // The main connection's Database::openCount() when its session id was read.
    int m_sessionOpenCount = -1;
    bool m_reopenFailing = false;
};
