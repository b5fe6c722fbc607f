#include "SqliteHandle.h"

#include "DbError.h"
#include "platform/LogCategories.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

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
