#include "PreparedQuery.h"

#include "ConnectionLoss.h"
#include "Database.h"
#include "DbError.h"
#include "OdbcStatement.h"
#include "StatementCancel.h"
#include "platform/LogCategories.h"

#include <QSqlError>

namespace {

DbError failureOf(DbBackend backend, const QSqlQuery &query)
{
    return DbError::fromSqlError(query.lastError(), ConnectionLoss::isConnectionLevel(backend, query)
                                                        ? DbError::Kind::ConnectionLost
                                                        : DbError::Kind::Statement);
}

void applySessionTimeout(Database &db, int timeoutSeconds)
{
    if (db.backend() != DbBackend::Postgres || db.sessionTimeoutSeconds() == timeoutSeconds)
        return;
    QSqlQuery set(db.sqlDatabase());
    if (!set.exec(QStringLiteral("SET statement_timeout = ") + QString::number(qint64(timeoutSeconds) * 1000)))
        throw failureOf(db.backend(), set);
    db.setSessionTimeoutSeconds(timeoutSeconds);
}

// The SQLite deadline of one run, cleared however the run ends.
class SqliteDeadline
{
public:
    SqliteDeadline(Database &db, int seconds)
        : m_db(db)
    {
        m_db.setStatementDeadline(seconds);
    }
    ~SqliteDeadline() { m_db.clearStatementDeadline(); }
    SqliteDeadline(const SqliteDeadline &) = delete;
    SqliteDeadline &operator=(const SqliteDeadline &) = delete;

private:
    Database &m_db;
};

// SQL Server cancels statements, not connections: while the query runs, its statement is
// the one StatementCancel stops.
class CancellableStatement
{
public:
    CancellableStatement(Database &db, const QSqlQuery &query)
        : m_cancel(db.backend() == DbBackend::SqlServer ? db.statementCancel() : nullptr)
    {
        if (m_cancel)
            m_cancel->setStatement(&query);
    }
    ~CancellableStatement()
    {
        if (m_cancel)
            m_cancel->setStatement(nullptr);
    }
    CancellableStatement(const CancellableStatement &) = delete;
    CancellableStatement &operator=(const CancellableStatement &) = delete;

private:
    std::shared_ptr<StatementCancel> m_cancel;
};

} // namespace

PreparedQuery::PreparedQuery(Database &db, QString statement, int timeoutSeconds, DbQuery::Retry retry)
    : m_db(db)
    , m_statement(std::move(statement))
    , m_timeoutSeconds(timeoutSeconds)
    , m_mayRetry(retry == DbQuery::Retry::IfRead && DbQuery::isRead(m_statement))
    , m_placeholders(DbQuery::placeholderNames(m_statement))
{
}

QSqlQuery &PreparedQuery::run(const QVariantMap &params)
{
    checkValues(params);
    if (!m_db.isOpen())
        openLostConnection();
    try {
        return runOnce(params);
    } catch (const DbError &error) {
        // Inside a transaction the work before this statement is gone with the session:
        // the transaction fails as a whole, and the next statement after it reopens.
        if (!error.isConnectionLost() || m_db.transactionDepth() > 0)
            throw;
        if (!reopenAfter(error.message()) || !m_mayRetry)
            throw;
    }
    qCInfo(lcDb).noquote() << "Sending the read again on the reopened connection" << m_db.connectionName();
    return runOnce(params);
}

void PreparedQuery::checkValues(const QVariantMap &params) const
{
    for (const QString &name : std::as_const(m_placeholders)) {
        if (!params.contains(name))
            throw DbError(QStringLiteral("No value was given for the parameter :%1.").arg(name));
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (!m_placeholders.contains(it.key()))
            throw DbError(QStringLiteral("The statement has no parameter :%1.").arg(it.key()));
    }
}

QSqlQuery &PreparedQuery::runOnce(const QVariantMap &params)
{
    applySessionTimeout(m_db, m_timeoutSeconds);
    const SqliteDeadline deadline(m_db, m_timeoutSeconds);
    execute(params);
    // SQLite: read the result to its end now, so that no read lock outlives the call.
    if (m_db.backend() == DbBackend::Sqlite && m_query.isSelect()) {
        while (m_query.next()) {
        }
        if (m_query.lastError().isValid())
            throw failureOf(m_db.backend(), m_query);
        m_query.seek(-1);
    }
    return m_query;
}

void PreparedQuery::execute(const QVariantMap &params)
{
    // PostgreSQL cannot prepare statements other than queries and data changes (CREATE
    // DATABASE, SET ...): without values they are sent as they stand. SQL Server's query
    // time-out is an attribute of a prepared statement, so there every statement is prepared.
    if (m_placeholders.isEmpty() && m_db.backend() != DbBackend::SqlServer) {
        m_query = QSqlQuery(m_db.sqlDatabase());
        if (!m_query.exec(m_statement))
            throw failureOf(m_db.backend(), m_query);
        return;
    }
    if (m_preparedUnder != m_db.openCount())
        prepare();
    for (const QString &name : std::as_const(m_placeholders))
        m_query.bindValue(u':' + name, m_db.dialect().bindable(params.value(name)));
    const CancellableStatement running(m_db, m_query);
    if (!m_query.exec())
        throw failureOf(m_db.backend(), m_query);
}

void PreparedQuery::prepare()
{
    m_query = QSqlQuery(m_db.sqlDatabase());
    if (!m_query.prepare(m_statement))
        throw failureOf(m_db.backend(), m_query);
    if (m_db.backend() == DbBackend::SqlServer && !OdbcStatement::setQueryTimeout(m_query, m_timeoutSeconds))
        qCWarning(lcDb) << "The ODBC driver refused a query time-out of" << m_timeoutSeconds << "seconds";
    m_preparedUnder = m_db.openCount();
}

void PreparedQuery::openLostConnection()
{
    if (!m_db.isLost())
        throw DbError(QStringLiteral("The database connection is not open."));
    if (m_db.transactionDepth() > 0)
        throw DbError(QStringLiteral("The database connection was lost during a transaction."), DbError::Kind::ConnectionLost);
    // Nothing of this statement has been sent yet: whatever it is, it may run on the new session.
    qCInfo(lcDb).noquote() << "Opening the lost connection" << m_db.connectionName() << "again";
    m_db.reopen();
}

bool PreparedQuery::reopenAfter(const QString &failure)
{
    qCWarning(lcDb).noquote() << "The connection" << m_db.connectionName() << "was lost:" << failure
                              << "- opening it again";
    try {
        m_db.reopen();
        return true;
    } catch (const DbError &error) {
        qCWarning(lcDb).noquote() << "Opening the connection" << m_db.connectionName()
                                  << "again failed:" << error.message();
        return false;
    }
}
