#pragma once

#include <QString>

#include <optional>

class Database;

// The statements of the login: the account check on SY_User and the log row on SY_Log.
// Each throws DbError.
namespace LoginQueries {

struct UserRow
{
    QString userName;                // UserName, trimmed
    bool superAdmin = false;         // super_admin
    std::optional<bool> canDesign;   // CanDesign; none when SY_User has no such column
};

// The valid account (Valid "Y") with this UserID and password hash text. None when no row
// matches. DbError when SY_User lacks super_admin.
std::optional<UserRow> findUser(Database &db, const QString &userId, const QString &passwordHash);

struct LoginLogRow
{
    QString userId;
    QString userName;
    QString ip;
    QString mac;
};

// One SY_Log row of type "系统登录" with empty module ids; the time stamp and the row id
// come from the table's defaults.
void insertLoginLog(Database &db, const LoginLogRow &row);

} // namespace LoginQueries
