/*
 * Manages one named Qt SQL connection built from an ADO connection string. The constructor
 * registers the connection under its name, open() reapplies the target settings and opens it, and
 * the destructor closes and unregisters it. A shared StatementCancel is detached before each close
 * and attached after each successful open. For SQLite, open() also installs a statement deadline
 * and records the file's identity, which sessionEnded() later compares.
 */
#include "Database.h"

#include "ClientName.h"
#include "ConnectionTarget.h"
#include "DbError.h"
#include "DbQuery.h"
#include "OdbcStatement.h"
#include "PostgresHandle.h"
#include "SqliteHandle.h"
#include "StatementCancel.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/stat.h>

namespace {

// Long enough for the keep-alive connection to wait out a writer on the other connection.
constexpr int SqliteBusyTimeoutMs = 15000;

// Device and inode of a file; empty when it does not exist.
QByteArray fileIdentity(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QByteArray();
    return QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino));
}

} // namespace

Database::Database(QString connectionString, QString connectionName)
    : m_connectionString(std::move(connectionString))
    , m_connectionName(std::move(connectionName))
    , m_dialect(DbBackend::Sqlite)
    , m_applicationName(ClientName::of())
    , m_cancel(std::make_shared<StatementCancel>())
{
    // This first parse only picks the driver and dialect, so a bad string throws before any
    // connection name is registered. The client values are added later in applyTarget().
    const ConnectionTarget target = ConnectionTarget::fromConnectionString(m_connectionString);
    m_dialect = SqlDialect(target.backend);
    if (QSqlDatabase::contains(m_connectionName))
        throw DbError(QStringLiteral("The database connection name \"%1\" is already in use.").arg(m_connectionName));
    m_db = QSqlDatabase::addDatabase(target.driver, m_connectionName);
    if (!m_db.isValid()) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DbError(QStringLiteral("The Qt SQL driver %1 is not installed.").arg(target.driver));
    }
    applyTarget();
}

// The driver's settings from the string and what this client adds to it (the name, the
// connect time-out limit), taken again at each open.
void Database::applyTarget()
{
    const ConnectionTarget target = ConnectionTarget::fromConnectionString(
        m_connectionString, {m_applicationName, ClientName::workstation(), m_connectTimeoutLimit});
    m_db.setDatabaseName(target.databaseName);
    // For SQL Server, host, port and credentials are inside the ODBC text in databaseName. So only
    // the other backends set host and port here, and only PostgreSQL sets user and password.
    if (!target.hostName.isEmpty() && target.backend != DbBackend::SqlServer)
        m_db.setHostName(target.hostName);
    if (target.port > 0 && target.backend != DbBackend::SqlServer)
        m_db.setPort(target.port);
    if (target.backend == DbBackend::Postgres) {
        m_db.setUserName(target.userName);
        m_db.setPassword(target.password);
    }
    // SQLite gets only the busy time-out; the options built for the server backends do not apply
    // to it.
    if (target.backend == DbBackend::Sqlite)
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(SqliteBusyTimeoutMs));
    else
        m_db.setConnectOptions(target.connectOptions);
}

Database::~Database()
{
    m_cancel->detach();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::open()
{
    // Set before anything that may throw, so after a failed open sessionEnded() reports the
    // session as ended.
    m_meantOpen = true;
    m_cancel->detach();
    m_db.close();
    m_sessionTimeoutSeconds = -1;
    m_transactionDepth = 0;
    // Without create-if-missing, a missing SQLite file is refused here rather than opened as a new
    // empty database.
    if (backend() == DbBackend::Sqlite && !m_createIfMissing && !QFileInfo::exists(m_db.databaseName()))
        throw DbError(QStringLiteral("The database file %1 does not exist.").arg(m_db.databaseName()));
    // Applied again at each open so that a changed application name or time-out limit takes
    // effect.
    applyTarget();
    if (!m_db.open())
        throw DbError::fromSqlError(m_db.lastError());
    if (backend() == DbBackend::Sqlite)
        configureSqlite();
    m_cancel->attach(m_db);
    ++m_openCount;
}

void Database::configureSqlite()
{
    m_statementDeadline = QDeadlineTimer(QDeadlineTimer::Forever);
    SqliteHandle::configure(m_db, &m_statementDeadline);
    QSqlQuery pragma(m_db);
    if (!pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON")))
        throw DbError::fromSqlError(pragma.lastError());
    // Taken after the open so that sessionEnded() notices when the file at that path is moved,
    // deleted or replaced.
    m_fileIdentity = fileIdentity(m_db.databaseName());
}

void Database::setStatementDeadline(int seconds)
{
    m_statementDeadline = QDeadlineTimer(qint64(seconds) * 1000);
}

void Database::clearStatementDeadline()
{
    m_statementDeadline = QDeadlineTimer(QDeadlineTimer::Forever);
}

void Database::close()
{
    closeEndedSession();
    // close() clears m_meantOpen while closeEndedSession() keeps it. After closeEndedSession(),
    // sessionEnded() therefore still returns true for a connection that was meant to be open.
    m_meantOpen = false;
}

void Database::closeEndedSession()
{
    m_cancel->detach();
    m_db.close();
    m_transactionDepth = 0;
}

void Database::reopen()
{
    close();
    open();
}

bool Database::isOpen() const
{
    return m_db.isOpen();
}

bool Database::sessionEnded() const
{
    // Qt's PostgreSQL driver, for one, reports a session that libpq found gone as not open.
    if (!isOpen())
        return m_meantOpen;
    switch (backend()) {
    case DbBackend::Postgres: {
        PGconn *connection = PostgresHandle::connectionOf(m_db);
        return !connection || PostgresHandle::sessionEnded(connection);
    }
    case DbBackend::SqlServer:
        return OdbcStatement::connectionDead(m_db);
    case DbBackend::Sqlite:
        return fileIdentity(m_db.databaseName()) != m_fileIdentity;
    }
    return false;
}

void Database::setApplicationName(const QString &name)
{
    m_applicationName = name;
    // On an open PostgreSQL session the new name is also set on the server at once. Otherwise it
    // takes effect at the next open through applyTarget().
    if (backend() == DbBackend::Postgres && isOpen()) {
        DbQuery::scalar(*this, QStringLiteral("select set_config('application_name', :name, false)"),
                        {{QStringLiteral("name"), name}});
    }
}

std::unique_ptr<Database> Database::openAnother(const QString &connectionName) const
{
    // The new connection uses the same string and client settings under a name that must not be in
    // use yet, and it is already open on return.
    auto other = std::make_unique<Database>(m_connectionString, connectionName);
    other->setCreateIfMissing(m_createIfMissing);
    other->setApplicationName(m_applicationName);
    other->limitConnectTimeout(m_connectTimeoutLimit);
    other->open();
    return other;
}
