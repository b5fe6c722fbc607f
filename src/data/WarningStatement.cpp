#include "WarningStatement.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr int MinimumLength = 11;

QString replaceFirst(QString text, const QString &placeholder, const QString &value)
{
    const qsizetype at = text.indexOf(placeholder, 0, Qt::CaseSensitive);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
    return text;
}

void exec(Database &db, const QString &statement)
{
    QSqlQuery query(db.sqlDatabase());
    if (!query.exec(statement))
        throw DbError::fromSqlError(query.lastError());
}

// Rolls the transaction back on every way out: nothing a warning statement did is kept.
class RolledBackTransaction
{
public:
    explicit RolledBackTransaction(Database &db)
        : m_db(db)
    {
        if (!m_db.sqlDatabase().transaction())
            throw DbError::fromSqlError(m_db.sqlDatabase().lastError());
    }
    ~RolledBackTransaction() { m_db.sqlDatabase().rollback(); }
    RolledBackTransaction(const RolledBackTransaction &) = delete;
    RolledBackTransaction &operator=(const RolledBackTransaction &) = delete;

private:
    Database &m_db;
};

QString firstCount(QSqlQuery &query)
{
    const int column = query.record().indexOf(QStringLiteral("count"));
    if (column < 0)
        throw DbError(QStringLiteral("The warning statement has no column \"count\"."));
    if (!query.next())
        return QStringLiteral("0");
    bool ok = false;
    const qlonglong count = query.value(column).toLongLong(&ok);
    if (!ok && !query.value(column).isNull())
        throw DbError(QStringLiteral("The column \"count\" of the warning statement is not an integer."));
    return QString::number(count);
}

} // namespace

namespace WarningStatement {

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

QString countOf(Database &db, const QString &statement)
{
    if (!db.isOpen())
        db.reopen();
    // The session time-out is set outside the transaction: a SET inside it would be
    // rolled back with the statement's work.
    DbQuery::run(db, QStringLiteral("select 1"), {}, TimeoutSeconds);
    if (db.backend() == DbBackend::Sqlite)
        exec(db, QStringLiteral("PRAGMA query_only = ON"));
    RolledBackTransaction transaction(db);
    if (db.backend() == DbBackend::Postgres)
        exec(db, QStringLiteral("SET TRANSACTION READ ONLY"));
    QSqlQuery query = DbQuery::run(db, statement, {}, TimeoutSeconds, DbQuery::Retry::Never);
    return firstCount(query);
}

} // namespace WarningStatement
