#pragma once

#include <QString>

class Database;

// The second line of the start's "数据库连接错误！" box: what is wrong with the database the
// link server named and what to do about it, in the user's words. The driver's own text
// goes to the log only.
namespace DatabaseFailure {

// Why the connection string cannot be opened: none was given, it cannot be used, the SQLite
// file is missing or unreadable, the server does not accept the connection.
QString openCause(const QString &connectionString);

// An open database without the login's table: db init has not been run on it. Throws
// DbError when the database cannot be read at all.
bool isUninitialised(Database &db);
QString uninitialisedCause();

} // namespace DatabaseFailure
