#pragma once

#include <QObject>
#include <QString>

#include <memory>

class Database;

// The keep-alive job's worker side: lives on the keep-alive thread and probes the database
// through a connection of its own, opened there on first use. A probe tells whether the
// main connection is still usable: the server answers, and on PostgreSQL the main
// connection's session still exists (the server may end one session alone).
class KeepAliveProbe : public QObject
{
    Q_OBJECT

public:
    // Each probe's connection is named ConnectionName followed by a number of its own, so
    // that a probe left hanging by KeepAlive::stop() never holds up the next one.
    static const QString ConnectionName;
    static constexpr int ProbeTimeoutSeconds = 60;

    explicit KeepAliveProbe(QString connectionString);
    ~KeepAliveProbe() override;

    // mainSessionId: the server's id of the main connection's session, or -1 when unknown.
    // Emits finished; never throws.
    void probe(qint64 mainSessionId);

signals:
    void finished(bool mainConnectionUsable);

private:
    // Whether the server answers and, on PostgreSQL, the main connection's session still
    // exists there: one statement either way. Throws DbError when the server fails.
    bool mainSessionAnswers(qint64 mainSessionId);
    void report(bool serverAnswered, const QString &failure);

    QString m_connectionString;
    QString m_connectionName;
    std::unique_ptr<Database> m_db;
    bool m_failing = false;
};
