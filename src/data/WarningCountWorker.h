#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class Database;
class QThread;

// One tile's statement, placeholders already replaced.
struct WarningJob
{
    int tile = 0;
    QString statement;
};

// Runs the warning statements of the task tiles on a thread of its own, with its own
// connection to the site database, so that a slow statement never blocks the desk. The
// desk hands it all statements of one refresh; each result comes back, in order, as a
// queued signal. A newer refresh makes the rest of an older one be skipped.
class WarningCountWorker : public QObject
{
    Q_OBJECT

public:
    // The connection is opened on the worker's thread at the first statement.
    explicit WarningCountWorker(QString connectionString);
    ~WarningCountWorker() override;

    // Call from any thread: the refreshes older than this one stop after their current statement.
    void supersede(int generation) { m_latestGeneration = generation; }

    // Runs on the worker's thread.
    void count(int generation, const QList<WarningJob> &jobs);

signals:
    void counted(int generation, int tile, const QString &count);
    void failed(int generation, int tile, const QString &error);

private:
    bool stale(int generation) const;
    Database &connection();

    QString m_connectionString;
    std::unique_ptr<Database> m_db;
    std::atomic<int> m_latestGeneration{0};
};

// The worker and its thread, owned by one desk: started at construction, stopped and
// waited for at destruction (a running statement ends within the statement time-out).
class WarningCounter : public QObject
{
    Q_OBJECT

public:
    explicit WarningCounter(const QString &connectionString, QObject *parent = nullptr);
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
