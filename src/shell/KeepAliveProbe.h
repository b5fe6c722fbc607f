#pragma once

#include <QObject>
#include <QString>

#include <memory>

class StatementCancel;

// The keep-alive job's worker side: lives on the keep-alive thread and, while the main
// connection's session is gone, tells whether the server answers: it opens a connection of
// its own, runs the dialect's probe statement and closes the connection again, so that the
// server sees it only during an outage.
class KeepAliveProbe : public QObject
{
    Q_OBJECT

public:
    // Each probe's connection is named ConnectionName followed by a number of its own.
    static const QString ConnectionName;
    // Bounds of one probe: the open, then the statement (cancelled by the client).
    static constexpr int ConnectTimeoutSeconds = 5;
    static constexpr int StatementTimeoutSeconds = 5;

    explicit KeepAliveProbe(QString connectionString);
    ~KeepAliveProbe() override;

    // Runs on the keep-alive thread; applicationName is what the connection shows the
    // server. Emits finished; never throws.
    void probe(const QString &applicationName);
    // Call from any thread: the running statement is stopped through the driver.
    void abortRunning();

signals:
    void finished(bool serverAnswered);

private:
    void answer(const QString &applicationName);
    void report(bool serverAnswered, const QString &failure);

    QString m_connectionString;
    bool m_failing = false;
    // Reaches the connection of the probe that runs.
    const std::shared_ptr<StatementCancel> m_cancel;
};
