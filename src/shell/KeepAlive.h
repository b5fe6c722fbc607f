#pragma once

#include <QObject>
#include <QThread>
#include <QTimer>

class Database;
class KeepAliveProbe;

// The keep-alive service of the main window (Timer1 and its job). Every 3000 ms a probe
// runs on the keep-alive thread, on a connection of its own, so that a slow or hanging
// server never blocks the windows. When it finds the main connection unusable, the main
// connection is closed and opened again here, on the user-interface thread that owns it.
// A tick while a probe still runs starts no second one. Nothing is ever shown.
class KeepAlive : public QObject
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 3000;

    // mainDb is the main window's connection; it must outlive this object.
    explicit KeepAlive(Database &mainDb, QObject *parent = nullptr);
    // Stops the timer and joins the thread, waiting for a running probe to end.
    ~KeepAlive() override;

    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    bool isProbeRunning() const { return m_probeRunning; }
    // Probes started so far.
    int probeCount() const { return m_probeCount; }

    // Timer1Timer: starts a probe unless one is running.
    void tick();

signals:
    // After a probe's result was handled: when the main connection was found unusable it
    // has been reopened (or the reopen failed silently).
    void probeHandled(bool mainConnectionUsable);

private:
    void probeFinished(bool mainConnectionUsable);
    void ensureProbe();
    void readMainSessionId();
    void reopenMainConnection();

    Database &m_mainDb;
    QTimer m_timer;
    QThread m_thread;
    KeepAliveProbe *m_probe = nullptr;
    bool m_probeRunning = false;
    int m_probeCount = 0;
    qint64 m_mainSessionId = -1;
};
