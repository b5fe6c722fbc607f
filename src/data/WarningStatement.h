#pragma once

#include <QString>

class Database;

// A task tile's warning statement: administrator-written SQL that counts the items waiting
// in a module. The rules decide whether it is run at all and what text is sent; countOf
// runs it so that it cannot change data or hang: read-only (SQLite query_only, PostgreSQL
// READ ONLY transaction, on every backend inside a transaction that is always rolled back)
// and bounded by a statement time-out.
namespace WarningStatement {

constexpr int TimeoutSeconds = 5;
// The desks count their warning statements again every five minutes.
constexpr int RefreshMs = 300000;

// False for a text of 10 characters or fewer after trimming, and for one that contains
// the lower-case words "delete" or "update" anywhere. The word test is no protection (the
// read-only run is); it keeps the behaviour sites rely on.
bool isRunnable(const QString &statement);

// The first occurrence of each placeholder replaced, case-sensitively and as plain text:
// "@moduleCaption" by the caption, "@moduleId" by the sub-module id, "@user" by the user id.
QString withPlaceholders(const QString &statement, const QString &moduleCaption,
                         const QString &moduleSubId, const QString &userId);

// Runs the statement read-only and gives the integer of its column "count" in the first
// row as decimal text ("0" without rows). Throws DbError when the statement fails, tries
// to write, runs out of time or has no "count" column.
QString countOf(Database &db, const QString &statement);

} // namespace WarningStatement
