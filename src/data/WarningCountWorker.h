#pragma once

#include "CountConnection.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class Database;
class QThread;
class StatementCancel;

// One tile's statement, placeholders already replaced.
struct WarningJob
{
    int tile = 0;
    QString statement;
};

// Runs the warning statements of the task tiles on a thread of its own, so that a slow
// statement never blocks the desk. Each refresh opens a connection of its own, runs its
// statements on it (WarningStatement::countOf) and closes it again: an idle desk holds no
// connection. Each result comes back, in order, as a queued signal. A newer refresh makes
// the rest of an older one be skipped.
class WarningCountWorker : public QObject
{
    Q_OBJECT

public:
    // How long opening the connection may take at most (see Database::limitConnectTimeout).
    static constexpr int ConnectTimeoutSeconds = 5;
    static constexpr int LinkTimeoutMs = 5000;

    explicit WarningCountWorker(CountConnection connection);
    ~WarningCountWorker() override;

    // Call from any thread: the refreshes older than this one stop after their current statement.
    void supersede(int generation) { m_latestGeneration = generation; }
    // Call from any thread: the running statement is stopped through the driver.
    void abortRunning();

    // Runs on the worker's thread.
    void count(int generation, const QList<WarningJob> &jobs);

signals:
    void counted(int generation, int tile, const QString &count);
    void failed(int generation, int tile, const QString &error);

private:
    bool stale(int generation) const;
    std::unique_ptr<Database> openConnection();

    CountConnection m_connection;
    std::atomic<int> m_latestGeneration{0};
    // Reaches the connection of the refresh that runs.
    const std::shared_ptr<StatementCancel> m_cancel;
};

// The worker and its thread, owned by one desk: started at construction, stopped at
// destruction within a bounded time (the running statement cancelled through the driver,
// an open given up after ConnectTimeoutSeconds), so that closing a desk, logging in again
// or leaving the shell never waits for a statement.
class WarningCounter : public QObject
{
    Q_OBJECT

public:
    explicit WarningCounter(const CountConnection &connection, QObject *parent = nullptr);
    ~WarningCounter() override;

    // Starts a refresh; its results arrive through counted/failed with this generation.
    int start(const QList<WarningJob> &jobs);

signals:
    void counted(int generation, int tile, const QString &count);
    void failed(int generation, int tile, const QString &error);

private:
    QThread *m_thread;
    WarningCountWorker *m_worker;
    int m_generation = 0;
};
