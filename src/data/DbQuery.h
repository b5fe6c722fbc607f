#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Database;

// Runs one statement on a connection: prepares it, binds every value by name, bounds it
// with the command time-out on every backend (PostgreSQL statement_timeout, the ODBC query
// time-out on SQL Server, a deadline on SQLite), executes, and throws DbError with the
// driver's text when anything fails, so that callers write plain code and an unexpected
// error reaches the default error box. Statement text is never built from values: every
// value is a parameter.
//
//     QSqlQuery q = DbQuery::run(db, QStringLiteral("select UserName from SY_User where UserID = :id"),
//                                {{QStringLiteral("id"), userId}});
//     while (q.next()) ...
//
// Each placeholder of the statement needs a value and each value a placeholder (DbError
// otherwise). On SQLite a result is read to its end before it is handed back (and the
// query rewound), so that no read lock outlives the call.
//
// A statement that fails because the connection's session is gone (ConnectionLoss) opens
// the connection again, unless a Transaction is open on it; a read is then sent once more,
// anything else fails with the error (it may or may not have been done).
namespace DbQuery {

constexpr int DefaultTimeoutSeconds = 30;

// Whether a read may be sent again on the reopened connection. Never for a select whose
// functions change data (a procedure called as a function on PostgreSQL).
enum class Retry { IfRead, Never };

QSqlQuery run(Database &db, const QString &statement, const QVariantMap &params = {},
              int timeoutSeconds = DefaultTimeoutSeconds, Retry retry = Retry::IfRead);
// For statements without a result: the number of rows affected (-1 when unknown).
int execute(Database &db, const QString &statement, const QVariantMap &params = {},
            int timeoutSeconds = DefaultTimeoutSeconds);
// The first column of the first row; an invalid QVariant when there is no row.
QVariant scalar(Database &db, const QString &statement, const QVariantMap &params = {},
                int timeoutSeconds = DefaultTimeoutSeconds);

// Names of the :placeholders in a statement, each once, as Qt SQL finds them (text in
// quotes is skipped).
QStringList placeholderNames(const QString &statement);
// Whether the statement only reads: its first word, after blanks, comments and opening
// parentheses, is SELECT.
bool isRead(const QString &statement);

} // namespace DbQuery
