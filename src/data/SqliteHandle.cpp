#include "SqliteHandle.h"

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

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

int stopAfterDeadline(void *deadline)
{
    return static_cast<const QDeadlineTimer *>(deadline)->hasExpired() ? 1 : 0;
}

} // namespace

namespace SqliteHandle {

void configure(const QSqlDatabase &db, const QDeadlineTimer *deadline)
{
    sqlite3 *handle = handleOf(db);
    if (!handle) {
        qCWarning(lcDb) << "The SQLite driver gives no handle: statements run without their time-out";
        return;
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_progress_handler(handle, ProgressSteps, &stopAfterDeadline, const_cast<QDeadlineTimer *>(deadline));
}

} // namespace SqliteHandle
