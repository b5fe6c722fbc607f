#pragma once

#include "DbQuery.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

class Database;

// A statement prepared once and run many times with new values, for loops that send the
// same statement again and again (the navigation items of each system): the server parses
// and plans it once. Binding, time-out and errors as DbQuery::run, which runs on one.
//
//     PreparedQuery items(db, QStringLiteral("select ... where ModuleID = :id"));
//     for (const QString &id : ids) {
//         QSqlQuery &q = items.run({{QStringLiteral("id"), id}});
//         while (q.next()) ...
//     }
class PreparedQuery
{
public:
    PreparedQuery(Database &db, QString statement, int timeoutSeconds = DbQuery::DefaultTimeoutSeconds);

    // Binds the values, executes and returns the query, positioned before its first row.
    // The result stays valid until the next run.
    QSqlQuery &run(const QVariantMap &params = {});

private:
    Database &m_db;
    QString m_statement;
    int m_timeoutSeconds;
    QStringList m_placeholders;
    QSqlQuery m_query;
    bool m_prepared = false;
};
