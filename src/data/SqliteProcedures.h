#pragma once

#include <QString>
#include <QStringList>

// The stored procedures of an SQLite database: db/sqlite/procedures.sql holds, for each
// procedure, one or more batches that start with the line "-- procedure: NAME". A file is
// read once per process; names compare without regard to case, as on SQL Server.
namespace SqliteProcedures {

// The batches of the procedure in file order. Throws DbError when the procedure does not
// exist and AppError when the file cannot be read or holds a batch without a name.
QStringList batches(const QString &filePath, const QString &procedureName);

// The names (lower case, sorted) of the procedures of the file; reading it checks its form.
QStringList names(const QString &filePath);

} // namespace SqliteProcedures
