#pragma once

#include <QByteArrayView>
#include <QStringList>

#include <functional>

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

// SQLGetData in pieces: hands the binary value of column `column` (0-based) of the current
// row to `take` in pieces of at most `pieceBytes`, none for a null value. The column must
// not have been read through the query yet (the driver hands each value out once).
// Throws DbError with the driver's text.
void readBinary(const QSqlQuery &query, int column, qsizetype pieceBytes, const std::function<void(QByteArrayView)> &take);

// The ODBC statement handle behind the query; null when it has none.
void *handleOf(const QSqlQuery &query);
// SQLCancel: the statement running on the handle (from another thread) stops.
void cancel(void *statement);
// Without a call to the server: whether the driver knows the connection's session to be gone.
bool connectionDead(const QSqlDatabase &db);

} // namespace OdbcStatement
