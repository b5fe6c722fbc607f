#include "DbQuery.h"

#include "Database.h"
#include "DbError.h"

#include <QSqlError>

namespace {

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

void applyTimeout(Database &db, int timeoutSeconds)
{
    if (db.backend() != DbBackend::Postgres || db.sessionTimeoutSeconds() == timeoutSeconds)
        return;
    QSqlQuery set(db.sqlDatabase());
    if (!set.exec(QStringLiteral("SET statement_timeout = ") + QString::number(qint64(timeoutSeconds) * 1000)))
        throw DbError::fromSqlError(set.lastError());
    db.setSessionTimeoutSeconds(timeoutSeconds);
}

void bindAll(Database &db, QSqlQuery &query, const QString &statement, const QVariantMap &params)
{
    const QStringList names = DbQuery::placeholderNames(statement);
    for (const QString &name : names) {
        const auto value = params.constFind(name);
        if (value == params.cend())
            throw DbError(QStringLiteral("No value was given for the parameter :%1.").arg(name));
        query.bindValue(u':' + name, db.dialect().bindable(*value));
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (!names.contains(it.key()))
            throw DbError(QStringLiteral("The statement has no parameter :%1.").arg(it.key()));
    }
}

} // namespace

namespace DbQuery {

QSqlQuery run(Database &db, const QString &statement, const QVariantMap &params, int timeoutSeconds)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database connection is not open."));
    applyTimeout(db, timeoutSeconds);
    QSqlQuery query(db.sqlDatabase());
    // A statement without parameters is sent as it stands: PostgreSQL cannot prepare
    // statements other than queries and data changes (CREATE DATABASE, SET ...).
    if (DbQuery::placeholderNames(statement).isEmpty() && params.isEmpty()) {
        if (!query.exec(statement))
            throw DbError::fromSqlError(query.lastError());
    } else {
        if (!query.prepare(statement))
            throw DbError::fromSqlError(query.lastError());
        bindAll(db, query, statement, params);
        if (!query.exec())
            throw DbError::fromSqlError(query.lastError());
    }
    if (db.backend() == DbBackend::Sqlite && query.isSelect()) {
        while (query.next()) {
        }
        if (query.lastError().isValid())
            throw DbError::fromSqlError(query.lastError());
        query.seek(-1);
    }
    return query;
}

int execute(Database &db, const QString &statement, const QVariantMap &params, int timeoutSeconds)
{
    const QSqlQuery query = run(db, statement, params, timeoutSeconds);
    return query.numRowsAffected();
}

QVariant scalar(Database &db, const QString &statement, const QVariantMap &params, int timeoutSeconds)
{
    QSqlQuery query = run(db, statement, params, timeoutSeconds);
    return query.next() ? query.value(0) : QVariant();
}

QStringList placeholderNames(const QString &statement)
{
    QStringList names;
    QChar closingQuote;
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = statement.at(i);
        if (!closingQuote.isNull()) {
            if (c == closingQuote)
                closingQuote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            closingQuote = c;
        } else if (c == u'[') {
            closingQuote = u']';
        } else if (c == u':' && (i == 0 || statement.at(i - 1) != u':') && i + 1 < n && isNameChar(statement.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(statement.at(end)))
                ++end;
            const QString name = statement.mid(i + 1, end - i - 1);
            if (!names.contains(name))
                names << name;
            i = end - 1;
        }
    }
    return names;
}

} // namespace DbQuery
