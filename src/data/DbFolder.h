#pragma once

#include <QString>

class SqlDialect;

// The folder of the database files: <backend>/schema.sql and procedures.sql for each
// backend and demo/ with the demo site's data, which palvenor-admin reads to make and fill
// a database (the shell reads none: an SQLite database carries its procedures). Installed
// as "db" in the program folder; tests and tools that run from the build tree set it to
// the source tree's db/ folder.
namespace DbFolder {

// The folder set, else the first of candidates() that exists, else the program folder's.
QString path();
// Where the files are looked for: "db" of the program folder, then that of the
// installation (a program folder made from a build may hold none).
QStringList candidates();
// An empty path restores the default.
void setPath(const QString &absolutePath);

// <folder>/<backend folder>/<fileName>, e.g. db/sqlite/procedures.sql.
QString backendFile(const SqlDialect &dialect, const QString &fileName);

} // namespace DbFolder
