#include "PreparedQuery.h"

#include "Database.h"
#include "DbError.h"

#include <QSqlError>

namespace {

void applyTimeout(Database &db, int timeoutSeconds)
{
    if (db.backend() != DbBackend::Postgres || db.sessionTimeoutSeconds() == timeoutSeconds)
        return;
    QSqlQuery set(db.sqlDatabase());
    if (!set.exec(QStringLiteral("SET statement_timeout = ") + QString::number(qint64(timeoutSeconds) * 1000)))
        throw DbError::fromSqlError(set.lastError());
    db.setSessionTimeoutSeconds(timeoutSeconds);
}

} // namespace

PreparedQuery::PreparedQuery(Database &db, QString statement, int timeoutSeconds)
    : m_db(db)
    , m_statement(std::move(statement))
    , m_timeoutSeconds(timeoutSeconds)
    , m_placeholders(DbQuery::placeholderNames(m_statement))
{
}

QSqlQuery &PreparedQuery::run(const QVariantMap &params)
{
    if (!m_db.isOpen())
        throw DbError(QStringLiteral("The database connection is not open."));
    for (const QString &name : std::as_const(m_placeholders)) {
        if (!params.contains(name))
            throw DbError(QStringLiteral("No value was given for the parameter :%1.").arg(name));
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (!m_placeholders.contains(it.key()))
            throw DbError(QStringLiteral("The statement has no parameter :%1.").arg(it.key()));
    }
    applyTimeout(m_db, m_timeoutSeconds);

    if (m_placeholders.isEmpty()) {
        // Sent as it stands: PostgreSQL cannot prepare statements other than queries and
        // data changes (CREATE DATABASE, SET ...).
        m_query = QSqlQuery(m_db.sqlDatabase());
        if (!m_query.exec(m_statement))
            throw DbError::fromSqlError(m_query.lastError());
    } else {
        if (!m_prepared) {
            m_query = QSqlQuery(m_db.sqlDatabase());
            if (!m_query.prepare(m_statement))
                throw DbError::fromSqlError(m_query.lastError());
            m_prepared = true;
        }
        for (const QString &name : std::as_const(m_placeholders))
            m_query.bindValue(u':' + name, m_db.dialect().bindable(params.value(name)));
        if (!m_query.exec())
            throw DbError::fromSqlError(m_query.lastError());
    }
    // SQLite: read the result to its end now, so that no read lock outlives the call.
    if (m_db.backend() == DbBackend::Sqlite && m_query.isSelect()) {
        while (m_query.next()) {
        }
        if (m_query.lastError().isValid())
            throw DbError::fromSqlError(m_query.lastError());
        m_query.seek(-1);
    }
    return m_query;
}
