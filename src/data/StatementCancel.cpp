/*
 * Keeps, under one mutex, the driver handles that let another thread stop a connection's
 * statement. attach and setStatement record them on the connection's thread, detach clears them,
 * and cancel and abort use whichever are set. Holding the lock during each call keeps detach from
 * clearing a handle while it is in use.
 */
#include "StatementCancel.h"

#include "DbError.h"
#include "OdbcStatement.h"
#include "PostgresHandle.h"
#include "SqliteHandle.h"
#include "platform/LogCategories.h"

#include <QSqlDatabase>

#include <sys/socket.h>

void StatementCancel::attach(const QSqlDatabase &db)
{
    const std::lock_guard lock(m_mutex);
    m_sqlite = SqliteHandle::connectionOf(db);
    // A failure here is only logged: the session still works, but its statements cannot be
    // cancelled.
    if (PGconn *connection = PostgresHandle::connectionOf(db)) {
        try {
            m_postgres = PostgresHandle::cancelOf(connection);
            m_postgresSocket = PostgresHandle::socketOf(connection);
        } catch (const DbError &error) {
            qCWarning(lcDb).noquote() << "Statements of the connection" << db.connectionName()
                                      << "cannot be cancelled:" << error.message();
        }
    }
}

void StatementCancel::detach()
{
    const std::lock_guard lock(m_mutex);
    m_postgres.reset();
    m_postgresSocket = -1;
    m_sqlite = nullptr;
    m_odbcStatement = nullptr;
}

void StatementCancel::setStatement(const QSqlQuery *query)
{
    const std::lock_guard lock(m_mutex);
    m_odbcStatement = query ? OdbcStatement::handleOf(*query) : nullptr;
}

void StatementCancel::cancel()
{
    const std::lock_guard lock(m_mutex);
    // Each is safe from another thread while the session is open, which the lock ensures.
    if (m_sqlite)
        SqliteHandle::interrupt(m_sqlite);
    if (m_odbcStatement)
        OdbcStatement::cancel(m_odbcStatement);
    PostgresHandle::requestCancel(m_postgres);
}

void StatementCancel::abort()
{
    // cancel() takes and releases the lock on its own, so the lock is taken again only afterwards,
    // since std::mutex is not recursive.
    cancel();
    const std::lock_guard lock(m_mutex);
    // The descriptor stays open (libpq closes it): a waiting read sees the end of the stream.
    if (m_postgresSocket >= 0)
        ::shutdown(m_postgresSocket, SHUT_RDWR);
}
