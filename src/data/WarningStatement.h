#pragma once

#include <QString>

class Database;

// A task tile's warning statement: administrator-written SQL that counts the items waiting
// in a module. The rules decide whether it is run at all and what text is sent; countOf
// runs it so that it cannot change data or run on:
//   - one statement only: PostgreSQL prepares it through the extended protocol and SQLite's
//     driver compiles one, both refusing a second; on SQL Server it is one batch;
//   - inside a transaction that is always rolled back, read-only where the backend has one
//     (PostgreSQL READ ONLY; SQLite admits only reads while it is prepared). SQL Server has
//     none: a site gives these statements a read-only login there (see README);
//   - stopped by the client through the driver once TimeoutSeconds have passed, whatever the
//     server's settings or the statement say.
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

// Runs the statement as above on the connection (opened again when closed) and gives the
// integer of its column "count" in the first row as decimal text ("0" without rows).
// Throws DbError when the statement fails, tries to write, holds a second statement, runs
// out of time or has no "count" column; the session is then closed, so that nothing of the
// failure (a cancel request still on its way, say) reaches the next statement.
QString countOf(Database &db, const QString &statement);

} // namespace WarningStatement
