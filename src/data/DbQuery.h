#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Database;

// Runs one statement on a connection: prepares it, binds every value by name, sets the
// command time-out where the backend has one (PostgreSQL; SQLite and FreeTDS have none
// per statement), executes, and throws DbError with the driver's text when anything
// fails, so that callers write plain code and an unexpected error reaches the default
// error box. Statement text is never built from values: every value is a parameter.
//
//     QSqlQuery q = DbQuery::run(db, QStringLiteral("select UserName from SY_User where UserID = :id"),
//                                {{QStringLiteral("id"), userId}});
//     while (q.next()) ...
//
// Each placeholder of the statement needs a value and each value a placeholder (DbError
// otherwise). On SQLite a result is read to its end before it is handed back (and the
// query rewound), so that no read lock outlives the call.
namespace DbQuery {

constexpr int DefaultTimeoutSeconds = 30;

QSqlQuery run(Database &db, const QString &statement, const QVariantMap &params = {},
              int timeoutSeconds = DefaultTimeoutSeconds);
// For statements without a result: the number of rows affected (-1 when unknown).
int execute(Database &db, const QString &statement, const QVariantMap &params = {},
            int timeoutSeconds = DefaultTimeoutSeconds);
// The first column of the first row; an invalid QVariant when there is no row.
QVariant scalar(Database &db, const QString &statement, const QVariantMap &params = {},
                int timeoutSeconds = DefaultTimeoutSeconds);

// Names of the :placeholders in a statement, each once, as Qt SQL finds them (text in
// quotes is skipped).
QStringList placeholderNames(const QString &statement);

} // namespace DbQuery
