#pragma once

#include <QString>

#include <optional>

class Database;

// The statements the main window runs for itself on its connection. Each throws DbError.
namespace MainWindowQueries {

// The time-out of the main window's look-up queries.
constexpr int TimeoutSeconds = 60;

// True when SY_User has a valid row (valid 'Y') for the user with canDesign 1.
bool canDesign(Database &db, const QString &userId);

// SY_User.moduleInfo of the user, trimmed: the module key a plug-in left there when it
// opened another module. Empty when the user has no row or the column is empty.
QString moduleInfo(Database &db, const QString &userId);

// fontSize of the style row (SD_ErpStyleParam) with this StyleCode; none without a row.
std::optional<qint32> styleFontSize(Database &db, const QString &styleCode);

} // namespace MainWindowQueries
