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

    QString m_connectionString;
    std::unique_ptr<Database> m_db;
};
