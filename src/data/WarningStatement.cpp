/*
 * Runs an administrator's count statement in a transaction that is always rolled back, and reads
 * one integer from it. countOf puts the run under a StatementTimeLimit on the connection's cancel.
 * Through readOnlyFirstRow it takes either the PostgreSQL path, which goes through libpq directly,
 * or the Qt driver path for the other backends. countIn then reads the "count" column of the first
 * row. RolledBack ends the transaction on every way out of both paths.
 */
#include "WarningStatement.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/PostgresHandle.h"
#include "data/SqliteHandle.h"
#include "data/StatementTimeLimit.h"
#include "platform/LogCategories.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// Compared with the trimmed length, so a text of 10 characters or fewer is refused.
constexpr int MinimumLength = 11;

// Only the first occurrence is replaced. For example, "@user, @user" with "7" gives "7, @user".
// Text without the placeholder comes back unchanged.
QString replaceFirst(QString text, const QString &placeholder, const QString &value)
{
    const qsizetype at = text.indexOf(placeholder, 0, Qt::CaseSensitive);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
    return text;
}

// The columns of the statement's result and its first row, when it has one.
struct FirstRow
{
    QSqlRecord columns;
    std::optional<QSqlRecord> row;
};

int countColumn(const QSqlRecord &columns)
{
    const int column = columns.indexOf(QStringLiteral("count"));
    if (column < 0)
        throw DbError(QStringLiteral("The warning statement has no column \"count\"."));
    return column;
}

// The column is looked up before the row is checked, so a statement without "count" throws even
// when it returns no rows. Worked cases: no row or NULL gives "0"; 42 gives "42"; a value that
// reads only as a double, such as 41.6, rounds through llround to "42"; a value that is not a
// number, or is NaN or infinite, throws.
QString countIn(const FirstRow &result)
{
    const int column = countColumn(result.columns);
    if (!result.row)
        return QStringLiteral("0");
    const QVariant value = result.row->value(column);
    if (value.isNull())
        return QStringLiteral("0");
    bool ok = false;
    const qlonglong count = value.toLongLong(&ok);
    if (ok)
        return QString::number(count);
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw DbError(QStringLiteral("The column \"count\" of the warning statement is not an integer."));
    return QString::number(std::llround(number));
}

// Ends the transaction on every way out: nothing a warning statement did is kept. A
// rollback that fails is logged; countOf closes the session after any failure.
class RolledBack
{
public:
    explicit RolledBack(std::function<void()> rollback)
        : m_rollback(std::move(rollback))
    {
    }
    // Only AppError is caught here, because an exception leaving a destructor would terminate the
    // program.
    ~RolledBack()
    {
        try {
            m_rollback();
        } catch (const AppError &error) {
            qCWarning(lcDb).noquote() << "Rolling back a warning statement failed:" << error.message();
        }
    }
    RolledBack(const RolledBack &) = delete;
    RolledBack &operator=(const RolledBack &) = delete;

private:
    std::function<void()> m_rollback;
};

// libpq's extended protocol takes one statement; a statement without a "count" column (a
// COPY, a DO block) is refused before it runs.
FirstRow postgresFirstRow(Database &db, const QString &statement)
{
    // A null handle means the connection is not open.
    PGconn *connection = PostgresHandle::connectionOf(db.sqlDatabase());
    if (!connection)
        throw DbError(QStringLiteral("The database connection is not open."));
    PostgresHandle::execute(connection, "BEGIN TRANSACTION READ ONLY");
    // Created only after BEGIN succeeded, so a failed BEGIN leaves nothing to roll back.
    const RolledBack rollback([connection] { PostgresHandle::execute(connection, "ROLLBACK"); });
    // SET LOCAL lasts only until the transaction ends, so the rollback also drops the limit. The
    // value is in milliseconds: 5 seconds gives 5000.
    const QByteArray limit = "SET LOCAL statement_timeout = " + QByteArray::number(WarningStatement::TimeoutSeconds * 1000);
    PostgresHandle::execute(connection, limit.constData());
    FirstRow result{PostgresHandle::prepareOne(connection, statement), std::nullopt};
    countColumn(result.columns);
    result.row = PostgresHandle::runPrepared(connection);
    return result;
}

// Qt's SQLite driver compiles one statement and refuses a text with more; ODBC sends one
// batch, bounded by the query time-out that DbQuery sets and by the client's cancel.
FirstRow driverFirstRow(Database &db, const QString &statement)
{
    // The query's record gives the columns even when no row comes back, so countIn can still check
    // for "count".
    QSqlDatabase connection = db.sqlDatabase();
    if (!connection.transaction())
        throw DbError::fromSqlError(connection.lastError());
    const RolledBack rollback([connection]() mutable {
        if (!connection.rollback())
            throw DbError::fromSqlError(connection.lastError());
    });
    // Declared after rollback, so it is destroyed first, before the rollback runs. SQLite only.
    std::optional<SqliteHandle::ReadOnlyStatements> readOnly;
    if (db.backend() == DbBackend::Sqlite)
        readOnly.emplace(connection);
    QSqlQuery query = DbQuery::run(db, statement, {}, WarningStatement::TimeoutSeconds, DbQuery::Retry::Never);
    FirstRow result{query.record(), std::nullopt};
    if (query.next())
        result.row = query.record();
    return result;
}

// PostgreSQL goes through libpq; every other backend goes through the Qt driver.
FirstRow readOnlyFirstRow(Database &db, const QString &statement)
{
    return db.backend() == DbBackend::Postgres ? postgresFirstRow(db, statement) : driverFirstRow(db, statement);
}

} // namespace

namespace WarningStatement {

// For example, "select 1" (8 characters) is refused, and so is any text containing "updated_at".
// "DELETE" in capitals passes, because the test is case-sensitive.
bool isRunnable(const QString &statement)
{
    if (statement.trimmed().size() < MinimumLength)
        return false;
    return !statement.contains(QLatin1String("delete"), Qt::CaseSensitive)
        && !statement.contains(QLatin1String("update"), Qt::CaseSensitive);
}

QString withPlaceholders(const QString &statement, const QString &moduleCaption,
                         const QString &moduleSubId, const QString &userId)
{
    QString text = replaceFirst(statement, QStringLiteral("@moduleCaption"), moduleCaption);
    text = replaceFirst(text, QStringLiteral("@moduleId"), moduleSubId);
    return replaceFirst(text, QStringLiteral("@user"), userId);
}

// A failure in an earlier call closes the session, so the next call opens it again here. stop()
// returning true means the time limit fired. Then any result or error is dropped, the session is
// closed and the time-out error is thrown. Otherwise a result is returned, or an error closes the
// session and is rethrown.
QString countOf(Database &db, const QString &statement)
{
    if (!db.isOpen())
        db.reopen();
    StatementTimeLimit limit(db.statementCancel(), TimeoutSeconds);
    try {
        const FirstRow result = readOnlyFirstRow(db, statement);
        if (!limit.stop())
            return countIn(result);
    } catch (const AppError &) {
        if (!limit.stop()) {
            db.close();
            throw;
        }
    }
    db.close();
    throw DbError(QStringLiteral("The warning statement did not end within %1 seconds and was cancelled.")
                      .arg(TimeoutSeconds));
}

} // namespace WarningStatement
