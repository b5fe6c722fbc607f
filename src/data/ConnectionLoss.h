#pragma once

#include "SqlDialect.h"

#include <QStringList>

class QSqlQuery;

// Which failures of a statement mean that the connection's session is gone (the server
// ended it, the network cut it, the database file went away), so that the connection must
// be opened again, as opposed to failures of what the statement asked:
//   SQL Server  SQLSTATE class 08 or HYT01; native errors of a broken link or an ended
//               session (233, 596, 6005, 10053, 10054, ..., and the client library's 200xx)
//   PostgreSQL  SQLSTATE class 08; 57P01-57P03 (the server ended the session or is going down)
//   SQLite      I/O error, cannot open, not a database, or the file moved or deleted while open
// A time-out, a deadlock, a lock wait or a constraint is never a lost connection.
namespace ConnectionLoss {

// sqlStates: the five-character SQLSTATEs the driver reports; nativeCodes: its native error
// numbers (SQL Server message numbers, SQLite extended result codes).
bool isConnectionLevel(DbBackend backend, const QStringList &sqlStates, const QStringList &nativeCodes);

// The same for the last failure of a query, with the codes as the backend's Qt driver
// reports them (on SQL Server read from the statement's diagnostic records as well); also
// true when the driver closed the connection on that failure.
bool isConnectionLevel(DbBackend backend, const QSqlQuery &failedQuery);

} // namespace ConnectionLoss
