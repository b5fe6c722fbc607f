#pragma once

#include <QObject>
#include <QTimer>

class Database;
class KeepAliveProbe;
class QThread;

// The keep-alive service of the main window (Timer1 and its job), holding no connection of
// its own while the main connection is well: every 3000 ms it looks, without waiting for
// the server, whether the main connection's session has ended (Database::sessionEnded).
// When it has (or the main connection stayed closed after a failed reopen), the session is
// closed and a probe on the keep-alive thread opens a connection of its own to see whether
// the server answers; only then is the main connection opened again here, on the
// user-interface thread that owns it, so that a stalled server never freezes the window.
// One probe at a time; nothing is ever shown; failures are logged once per outage.
//
// On every backend a statement of the main connection that finds its session gone reopens
// the connection itself (DbQuery).
class KeepAlive : public QObject
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 3000;

    // mainDb is the main window's connection; it must outlive this object.
    explicit KeepAlive(Database &mainDb, QObject *parent = nullptr);
    ~KeepAlive() override;

    void start();
    // Stops the timer and ends the keep-alive thread before it returns: a running probe's
    // statement is cancelled through the driver and its open gives up within the probe's
    // connect limit, so nothing of the service outlives the main window.
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    bool isProbeRunning() const { return m_probeRunning; }
    // Probes started so far (only while the main session is gone).
    int probeCount() const { return m_probeCount; }

    // Timer1Timer: looks at the main session; starts a probe when it has ended, unless one runs.
    void tick();

signals:
    // After each look: whether the main connection was usable. When it was not, it has been
    // opened again if the probe found the server answering (otherwise the next tick tries).
    void probeHandled(bool mainConnectionUsable);

private:
    bool mainSessionUsable();
    void probeFinished(bool serverAnswered);
    void ensureProbe();
    void reopenMainConnection();

    Database &m_mainDb;
    QTimer m_timer;
    QThread *m_thread = nullptr;
    KeepAliveProbe *m_probe = nullptr;
    bool m_probeRunning = false;
    int m_probeCount = 0;
    bool m_reopenFailing = false;
};
