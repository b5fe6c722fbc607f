#pragma once

#include <QStringList>

class QSqlQuery;

// What Qt's ODBC driver does not offer, done on the ODBC statement handle behind a query.
namespace OdbcStatement {

// The query time-out (SQL_ATTR_QUERY_TIMEOUT) of a prepared statement: the driver cancels
// the statement after that many seconds. False when the query has no statement handle or
// the driver refused the value.
bool setQueryTimeout(const QSqlQuery &query, int seconds);
// The SQLSTATEs of the diagnostic records of the statement's last call (its failure).
QStringList sqlStates(const QSqlQuery &query);

} // namespace OdbcStatement
