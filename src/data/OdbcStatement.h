#pragma once

#include <QStringList>

class QSqlDatabase;
class QSqlQuery;

// What Qt's ODBC driver does not offer, done on the ODBC statement handle behind a query.
namespace OdbcStatement {

// The query time-out (SQL_ATTR_QUERY_TIMEOUT) of a prepared statement: the driver cancels
// the statement after that many seconds. False when the query has no statement handle or
// the driver refused the value.
bool setQueryTimeout(const QSqlQuery &query, int seconds);
// The SQLSTATEs of the diagnostic records of the statement's last call (its failure).
QStringList sqlStates(const QSqlQuery &query);

// The ODBC statement handle behind the query; null when it has none.
void *handleOf(const QSqlQuery &query);
// SQLCancel: the statement running on the handle (from another thread) stops.
void cancel(void *statement);
// Without a call to the server: whether the driver knows the connection's session to be gone.
bool connectionDead(const QSqlDatabase &db);

} // namespace OdbcStatement
