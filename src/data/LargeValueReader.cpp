/*
 * Streams one binary value to a callback in pieces of at most PieceBytes, taking a separate path
 * for each backend. SQLite first fetches the rowid and the value's type and then reads the blob
 * incrementally. PostgreSQL asks for successive substring slices by offset until a short slice
 * arrives, inside its own read-only snapshot unless the caller already holds a transaction. SQL
 * Server runs one select and lets the ODBC layer read the column in pieces. All three paths use
 * the same table, value and key column names and the same time-out.
 */
#include "LargeValueReader.h"

#include "Database.h"
#include "DbError.h"
#include "DbQuery.h"
#include "OdbcStatement.h"
#include "PostgresHandle.h"
#include "SqliteHandle.h"
#include "platform/LogCategories.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QVariant>

#include <optional>

namespace {

// A read-only repeatable-read transaction of libpq's own on the connection: every slice
// of a value comes from one snapshot. Left without commit(), it rolls back.
class PostgresSnapshot
{
public:
    // The time-out is sent in milliseconds, so 300 seconds becomes statement_timeout = 300000. If
    // this statement throws, the object is never constructed and its destructor does not run.
    PostgresSnapshot(PGconn *connection, int timeoutSeconds)
        : m_connection(connection)
    {
        // One round trip; SET LOCAL ends with the transaction, so the session keeps the
        // statement time-out it had.
        const QByteArray begin = QByteArrayLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY;"
                                                   " SET LOCAL statement_timeout = ")
            + QByteArray::number(qint64(timeoutSeconds) * 1000);
        PostgresHandle::execute(m_connection, begin.constData());
    }
    // Runs during exception unwinding too. It catches DbError because an exception leaving a
    // destructor during unwinding would terminate the program.
    ~PostgresSnapshot()
    {
        if (m_committed)
            return;
        try {
            PostgresHandle::execute(m_connection, "ROLLBACK");
        } catch (const DbError &error) {
            // The error that brought us here is the one to report; this one is for the log.
            qCWarning(lcDb) << "Ending the read of a large value failed:" << error.message();
        }
    }
    // Copies are deleted so that each BEGIN is ended by exactly one COMMIT or ROLLBACK.
    PostgresSnapshot(const PostgresSnapshot &) = delete;
    PostgresSnapshot &operator=(const PostgresSnapshot &) = delete;

    void commit()
    {
        PostgresHandle::execute(m_connection, "COMMIT");
        // The flag is set only after COMMIT succeeds, so a failed COMMIT still leads to the
        // destructor's ROLLBACK.
        m_committed = true;
    }

private:
    PGconn *m_connection;
    bool m_committed = false;
};

} // namespace

LargeValueReader::LargeValueReader(Database &db, Column column, int timeoutSeconds)
    : m_db(db)
    , m_column(column)
    , m_timeoutSeconds(timeoutSeconds)
{
}

// SQL Server, and any backend value the switch does not list, reach the call after it.
bool LargeValueReader::read(const QString &key, const Take &take)
{
    switch (m_db.backend()) {
    case DbBackend::Sqlite:
        return readSqlite(key, take);
    case DbBackend::Postgres:
        return readPostgres(key, take);
    case DbBackend::SqlServer:
        break;
    }
    return readSqlServer(key, take);
}

// With the column {"PV_FileUpdate", "Files", "FileName"} and selected "Files", this gives "select
// Files from PV_FileUpdate where FileName = :key". The names are spliced into the text, while the
// key stays a bound parameter.
QString LargeValueReader::statement(const char *selected) const
{
    return QStringLiteral("select %1 from %2 where %3 = :key")
        .arg(QString::fromLatin1(selected), QLatin1StringView(m_column.table), QLatin1StringView(m_column.keyColumn));
}

bool LargeValueReader::readSqlite(const QString &key, const Take &take)
{
    // typeof() is read from the record header: the value itself stays on its pages.
    const QByteArray selected = QByteArrayLiteral("rowid, typeof(") + m_column.valueColumn + ')';
    QSqlQuery row = DbQuery::run(m_db, statement(selected.constData()), {{QStringLiteral("key"), key}}, m_timeoutSeconds);
    if (!row.next())
        return false;
    // Column 1 holds the type name, and column 0 holds the rowid that opens the blob. A null value
    // gives no piece but still counts as a found row.
    if (row.value(1).toString() != QLatin1StringView("null")) {
        SqliteHandle::readBlob(m_db.sqlDatabase(), m_column.table, m_column.valueColumn, row.value(0).toLongLong(),
                               PieceBytes, take);
    }
    return true;
}

bool LargeValueReader::readPostgres(const QString &key, const Take &take)
{
    PGconn *connection = PostgresHandle::connectionOf(m_db.sqlDatabase());
    if (!connection)
        throw DbError(QStringLiteral("The PostgreSQL driver gives no handle: a large value cannot be read."));
    // Inside a caller's transaction the slices run under that transaction. Only at depth 0 does
    // this read open, and later commit, a snapshot of its own.
    std::optional<PostgresSnapshot> snapshot;
    if (m_db.transactionDepth() == 0)
        snapshot.emplace(connection, m_timeoutSeconds);
    // SQL substring counts from 1, so $2 gets offset + 1. $1 is the key and $3 the slice length.
    const QByteArray slice = QByteArrayLiteral("select substring(") + m_column.valueColumn
        + QByteArrayLiteral(" from $2::integer for $3::integer) from ") + m_column.table + QByteArrayLiteral(" where ")
        + m_column.keyColumn + QByteArrayLiteral(" = $1");
    const QByteArray keyText = key.toUtf8();
    const QByteArray pieceBytes = QByteArray::number(PieceBytes);
    // For a 10 MiB value the slices start at 1, 4 MiB + 1 and 8 MiB + 1 and hold 4, 4 and 2 MiB.
    // The last slice is shorter than PieceBytes, so the loop ends. A length that is an exact
    // multiple of PieceBytes costs one more query, which returns an empty slice and hands over no
    // piece.
    for (qint64 offset = 0;; offset += PieceBytes) {
        qsizetype received = 0;
        const bool found = PostgresHandle::readBinary(connection, slice.constData(),
                                                      {keyText, QByteArray::number(offset + 1), pieceBytes},
                                                      [&take, &received](QByteArrayView piece) {
                                                          // The size is recorded before take is called, so the
                                                          // loop decides by what arrived even for an empty
                                                          // slice.
                                                          received = piece.size();
                                                          if (received > 0)
                                                              take(piece);
                                                      });
        if (!found)
            return false;
        if (received < PieceBytes)
            break;
    }
    // Commit happens only after every slice was read. A false return or an exception from take or
    // the database leaves the snapshot to the destructor's rollback.
    if (snapshot)
        snapshot->commit();
    return true;
}

bool LargeValueReader::readSqlServer(const QString &key, const Take &take)
{
    // Only the value column is selected, so column 0 is the value that the ODBC layer reads
    // piecewise.
    QSqlQuery row = DbQuery::run(m_db, statement(m_column.valueColumn), {{QStringLiteral("key"), key}}, m_timeoutSeconds);
    if (!row.next())
        return false;
    OdbcStatement::readBinary(row, 0, PieceBytes, take);
    return true;
}
