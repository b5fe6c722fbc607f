#pragma once

#include <memory>
#include <mutex>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3;
typedef struct pg_cancel PGcancel;

// Stops what a connection runs, from another thread, through the connection's driver:
// PostgreSQL a cancel request (PQcancel), SQLite sqlite3_interrupt, SQL Server SQLCancel on
// the statement being run. Database attaches it to every session it opens and detaches it
// before the session closes; meanwhile any thread may call cancel() or abort(), which never
// wait for the server. Shared (Database::statementCancel()) by the connection's thread and
// the threads that may have to stop it.
class StatementCancel
{
public:
    StatementCancel() = default;
    StatementCancel(const StatementCancel &) = delete;
    StatementCancel &operator=(const StatementCancel &) = delete;

    // On the connection's thread: after a session opened, before it closes.
    void attach(const QSqlDatabase &db);
    void detach();
    // On the connection's thread, SQL Server only (ODBC cancels statements, not connections):
    // the statement about to run, then null once it has run.
    void setStatement(const QSqlQuery *query);

    // The server stops the statement running now, which then fails; the connection stays
    // usable. A request may reach a PostgreSQL server only after the statement ended.
    void cancel();
    // cancel(), and on PostgreSQL the session's socket is shut too, so that a call waiting
    // for a server that no longer answers returns at once. The connection is unusable then.
    void abort();

private:
    std::mutex m_mutex;
    std::shared_ptr<PGcancel> m_postgres;
    int m_postgresSocket = -1;
    sqlite3 *m_sqlite = nullptr;
    void *m_odbcStatement = nullptr;
};
