#pragma once

#include "DbQuery.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

class Database;

// A statement prepared once and run many times with new values, for loops that send the
// same statement again and again (the navigation items of each system): the server parses
// and plans it once. Binding, time-out, errors and the reopening of a lost connection as
// DbQuery::run, which runs on one; after a reopen the statement is prepared again.
//
//     PreparedQuery items(db, QStringLiteral("select ... where ModuleID = :id"));
//     for (const QString &id : ids) {
//         QSqlQuery &q = items.run({{QStringLiteral("id"), id}});
//         while (q.next()) ...
//     }
class PreparedQuery
{
public:
    PreparedQuery(Database &db, QString statement, int timeoutSeconds = DbQuery::DefaultTimeoutSeconds,
                  DbQuery::Retry retry = DbQuery::Retry::IfRead);

    // Binds the values, executes and returns the query, positioned before its first row.
    // The result stays valid until the next run.
    QSqlQuery &run(const QVariantMap &params = {});

private:
    void checkValues(const QVariantMap &params) const;
    QSqlQuery &runOnce(const QVariantMap &params);
    void execute(const QVariantMap &params);
    void prepare();
    // Throws DbError unless the connection, closed by its driver or by a failed reopen,
    // could be opened again.
    void openLostConnection();
    // False when the connection could not be opened again.
    bool reopenAfter(const QString &failure);

    Database &m_db;
    QString m_statement;
    int m_timeoutSeconds;
    bool m_mayRetry;
    QStringList m_placeholders;
    QSqlQuery m_query;
    // Database::openCount() when the statement was prepared; -1 before.
    int m_preparedUnder = -1;
};
