/*
 * Works on the sqlite3 handle behind a Qt SQLite connection, calling SQLite functions resolved by
 * name from the library the driver loaded. The function table is built once, on first use.
 * sqlite() throws when the table is incomplete, while the destructor and interrupt() go through
 * loaded() and never throw. configure() installs a deadline check, ReadOnlyStatements holds an
 * authorizer for its lifetime, and readBlob streams a value through one reused buffer.
 */
#include "SqliteHandle.h"

#include "DbError.h"
#include "DriverLibrary.h"
#include "platform/LogCategories.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <memory>

namespace {

// The SQLite functions used here, resolved by name from the library Qt's SQLite driver loaded.
#define PV_SQLITE_FUNCTIONS(F)                                                                                     \
    F(sqlite3_set_authorizer) F(sqlite3_blob_open) F(sqlite3_blob_close) F(sqlite3_blob_bytes)                     \
    F(sqlite3_blob_read) F(sqlite3_errmsg) F(sqlite3_extended_result_codes) F(sqlite3_progress_handler)            \
    F(sqlite3_interrupt)

struct Libsqlite
{
    PV_SQLITE_FUNCTIONS(PV_DECLARE_DRIVER_FUNCTION)
    bool complete = false;
};

Libsqlite load()
{
    Libsqlite functions;
    // When the library is not loaded, the table goes back with complete false and nothing
    // resolved.
    void *library = loadedDriverLibrary("libsqlite3.so.0");
    if (!library)
        return functions;
    functions.complete = true;
    PV_SQLITE_FUNCTIONS(PV_RESOLVE_DRIVER_FUNCTION)
    return functions;
}

const Libsqlite &loaded()
{
    // A function-local static, so load() runs once, with thread-safe initialisation, and its
    // result, complete or not, is kept for the whole process.
    static const Libsqlite functions = load();
    return functions;
}

// Called only with a connection of the driver in hand, so the library is loaded by then.
const Libsqlite &sqlite()
{
    const Libsqlite &functions = loaded();
    if (!functions.complete)
        throw DbError(QStringLiteral("The functions of the SQLite library libsqlite3.so.0 cannot be found."));
    return functions;
}

// Virtual machine steps between two looks at the clock: cheap, and still well under a
// millisecond of work.
constexpr int ProgressSteps = 1000;

int stopAfterDeadline(void *deadline)
{
    // A nonzero return makes SQLite abandon the running statement. The pointer is the
    // QDeadlineTimer that was given to configure().
    return static_cast<const QDeadlineTimer *>(deadline)->hasExpired() ? 1 : 0;
}

// Any action other than these four gets SQLITE_DENY, which makes preparation fail. So only
// selects, table reads, function calls and recursive common table expressions prepare.
int allowReadsOnly(void *, int action, const char *, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

} // namespace

namespace SqliteHandle {

sqlite3 *connectionOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The handle comes as a QVariant whose type name is "sqlite3*". Any other type name, or no
    // driver, gives null.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

ReadOnlyStatements::ReadOnlyStatements(const QSqlDatabase &db)
    : m_connection(connectionOf(db))
{
    if (!m_connection)
        throw DbError(QStringLiteral("The SQLite driver gives no handle: a statement cannot be limited to reading."));
    // The authorizer stays in place until the destructor removes it. Every statement prepared in
    // the meantime is checked against allowReadsOnly.
    sqlite().sqlite3_set_authorizer(m_connection, &allowReadsOnly, nullptr);
}

ReadOnlyStatements::~ReadOnlyStatements()
{
    // The constructor found the functions, or it threw.
    loaded().sqlite3_set_authorizer(m_connection, nullptr, nullptr);
}

void readBlob(const QSqlDatabase &db, const char *table, const char *column, qint64 rowId, qsizetype pieceBytes,
              const std::function<void(QByteArrayView)> &take)
{
    sqlite3 *connection = connectionOf(db);
    if (!connection)
        throw DbError(QStringLiteral("The SQLite driver gives no handle: a large value cannot be read."));
    const Libsqlite &functions = sqlite();
    sqlite3_blob *opened = nullptr;
    // Flags 0 opens the blob in the "main" database for reading only.
    if (functions.sqlite3_blob_open(connection, "main", table, column, rowId, 0, &opened) != SQLITE_OK) {
        // The handle is set even when opening fails, and must be closed.
        functions.sqlite3_blob_close(opened);
        throw DbError(QString::fromUtf8(functions.sqlite3_errmsg(connection)));
    }
    const std::unique_ptr<sqlite3_blob, int (*)(sqlite3_blob *)> blob(opened, functions.sqlite3_blob_close);
    const int size = functions.sqlite3_blob_bytes(blob.get());
    // One buffer of at most pieceBytes is reused for every piece. For example, a 2500-byte value
    // with pieceBytes 1000 reaches take as pieces of 1000, 1000 and 500 bytes. An empty value
    // never calls take.
    QByteArray piece(qMin<qsizetype>(pieceBytes, size), Qt::Uninitialized);
    for (int offset = 0; offset < size;) {
        const int length = int(qMin<qsizetype>(piece.size(), size - offset));
        if (functions.sqlite3_blob_read(blob.get(), piece.data(), length, offset) != SQLITE_OK)
            throw DbError(QString::fromUtf8(functions.sqlite3_errmsg(connection)));
        // The view points into the reused buffer, so take must copy anything it keeps before the
        // next read overwrites it.
        take(QByteArrayView(piece.constData(), length));
        offset += length;
    }
}

void configure(const QSqlDatabase &db, const QDeadlineTimer *deadline)
{
    sqlite3 *handle = connectionOf(db);
    if (!handle) {
        qCWarning(lcDb) << "The SQLite driver gives no handle: statements run without their time-out";
        return;
    }
    const Libsqlite &functions = sqlite();
    functions.sqlite3_extended_result_codes(handle, 1);
    // SQLite keeps the pointer itself, not a copy. It checks the deadline every ProgressSteps
    // virtual machine steps of every statement on this connection.
    functions.sqlite3_progress_handler(handle, ProgressSteps, &stopAfterDeadline, const_cast<QDeadlineTimer *>(deadline));
}

void interrupt(sqlite3 *connection)
{
    // Runs on a watchdog thread: nothing to throw to there.
    if (const Libsqlite &functions = loaded(); functions.complete)
        functions.sqlite3_interrupt(connection);
}

} // namespace SqliteHandle
