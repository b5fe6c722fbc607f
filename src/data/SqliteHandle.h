#pragma once

#include <QByteArrayView>

#include <functional>

class QDeadlineTimer;
class QSqlDatabase;
struct sqlite3;

// What Qt's SQLite driver does not offer, done on the connection's sqlite3 handle.
namespace SqliteHandle {

// Extended result codes, so that a database file moved or deleted while open is told apart
// from a read-only one, and a progress handler that stops the running statement (it fails
// with SQLITE_INTERRUPT) once `deadline` has passed. The deadline must outlive the
// connection's open state; it is read on the connection's thread only.
void configure(const QSqlDatabase &db, const QDeadlineTimer *deadline);

// The driver's sqlite3 handle; null for a connection of another backend or one not open.
sqlite3 *connectionOf(const QSqlDatabase &db);

// sqlite3_interrupt: the statement running on the connection (from another thread) stops.
void interrupt(sqlite3 *connection);

// Incremental blob I/O: hands the value of `column` in the row `rowId` of `table` to
// `take` in pieces of at most `pieceBytes`, read straight from the database pages, without
// a copy of the whole value. The value must not be null. Throws DbError with SQLite's text.
void readBlob(const QSqlDatabase &db, const char *table, const char *column, qint64 rowId, qsizetype pieceBytes,
              const std::function<void(QByteArrayView)> &take);

// While it lives, a statement prepared on the connection may only read: anything else
// (a write, a schema change, PRAGMA, ATTACH, BEGIN or COMMIT) fails to prepare with "not
// authorized". Create it after the caller's own statements of the transaction.
class ReadOnlyStatements
{
public:
    explicit ReadOnlyStatements(const QSqlDatabase &db);
    ~ReadOnlyStatements();
    ReadOnlyStatements(const ReadOnlyStatements &) = delete;
    ReadOnlyStatements &operator=(const ReadOnlyStatements &) = delete;

private:
    sqlite3 *m_connection;
};

} // namespace SqliteHandle
