#pragma once

#include <QByteArrayList>
#include <QByteArrayView>
#include <QSqlRecord>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSqlDatabase;
typedef struct pg_conn PGconn;
typedef struct pg_cancel PGcancel;

// What Qt's PostgreSQL driver does not offer, done on the libpq connection behind it. The
// functions are those of the libpq that the driver loaded: the shell does not link libpq
// itself, so that a workstation of a site on another backend never loads it.
namespace PostgresHandle {

// The driver's libpq connection; null for a connection of another backend or one not open.
PGconn *connectionOf(const QSqlDatabase &db);
// The socket of the connection, -1 when it has none.
int socketOf(PGconn *connection);

// What another thread needs to ask the server to stop the connection's running statement.
std::shared_ptr<PGcancel> cancelOf(PGconn *connection);
// Sends the cancel request on a thread of its own and returns at once: libpq waits for the
// server to acknowledge it, and a stalled server must not hold up the caller.
void requestCancel(std::shared_ptr<PGcancel> cancel);

// Without waiting: reads what has arrived on the idle connection and tells whether the
// server has ended the session (it sends its reason and closes).
bool sessionEnded(PGconn *connection);

// Runs a fixed statement of our own through the simple protocol. Throws DbError.
void execute(PGconn *connection, const char *statement);
// Prepares outside text as the connection's unnamed statement through the extended
// protocol, which takes exactly one statement, and gives the names of its result columns
// (none for a statement that returns no rows). Nothing runs yet. Throws DbError.
QSqlRecord prepareOne(PGconn *connection, const QString &statement);
// Runs the unnamed statement prepared last: the first row, with SQL NULL as a null
// QVariant and every other value as text; nothing when there is no row. Throws DbError.
std::optional<QSqlRecord> runPrepared(PGconn *connection);

// Runs a fixed statement of our own with text parameters ($1, $2, ...) and its result in
// binary format, so that bytea arrives as its bytes rather than escaped text, and hands
// the first column of the first row to `take` while the result is held (a null value as a
// null view). False when there is no row. Throws DbError.
bool readBinary(PGconn *connection, const char *statement, const QByteArrayList &parameters,
                const std::function<void(QByteArrayView)> &take);

} // namespace PostgresHandle
