#include "SqliteHandle.h"

#include "DbError.h"
#include "platform/LogCategories.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <memory>

namespace {

// Virtual machine steps between two looks at the clock: cheap, and still well under a
// millisecond of work.
constexpr int ProgressSteps = 1000;

int stopAfterDeadline(void *deadline)
{
    return static_cast<const QDeadlineTimer *>(deadline)->hasExpired() ? 1 : 0;
}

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
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

ReadOnlyStatements::ReadOnlyStatements(const QSqlDatabase &db)
    : m_connection(connectionOf(db))
{
    if (!m_connection)
        throw DbError(QStringLiteral("The SQLite driver gives no handle: a statement cannot be limited to reading."));
    sqlite3_set_authorizer(m_connection, &allowReadsOnly, nullptr);
}

ReadOnlyStatements::~ReadOnlyStatements()
{
    sqlite3_set_authorizer(m_connection, nullptr, nullptr);
}

void readBlob(const QSqlDatabase &db, const char *table, const char *column, qint64 rowId, qsizetype pieceBytes,
              const std::function<void(QByteArrayView)> &take)
{
    sqlite3 *connection = connectionOf(db);
    if (!connection)
        throw DbError(QStringLiteral("The SQLite driver gives no handle: a large value cannot be read."));
    sqlite3_blob *opened = nullptr;
    if (sqlite3_blob_open(connection, "main", table, column, rowId, 0, &opened) != SQLITE_OK) {
        // The handle is set even when opening fails, and must be closed.
        sqlite3_blob_close(opened);
        throw DbError(QString::fromUtf8(sqlite3_errmsg(connection)));
    }
    const std::unique_ptr<sqlite3_blob, int (*)(sqlite3_blob *)> blob(opened, &sqlite3_blob_close);
    const int size = sqlite3_blob_bytes(blob.get());
    QByteArray piece(qMin<qsizetype>(pieceBytes, size), Qt::Uninitialized);
    for (int offset = 0; offset < size;) {
        const int length = int(qMin<qsizetype>(piece.size(), size - offset));
        if (sqlite3_blob_read(blob.get(), piece.data(), length, offset) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(connection)));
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
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_progress_handler(handle, ProgressSteps, &stopAfterDeadline, const_cast<QDeadlineTimer *>(deadline));
}

} // namespace SqliteHandle
