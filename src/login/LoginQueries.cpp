/*
 * Runs the two login statements with named parameters. findUser looks up a valid account by id and
 * password hash and reads its flags. insertLoginLog writes one login record. Every caller-supplied
 * text passes through text(), so a null QString is bound as empty text.
 */
#include "LoginQueries.h"

#include "data/DbError.h"
#include "data/DbQuery.h"

#include <QSqlRecord>

namespace {

// A null QString would be bound as NULL, which matches nothing and is not text.
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace

namespace LoginQueries {

// Only the first matching row is read; any further row with the same id and hash is ignored.
std::optional<UserRow> findUser(Database &db, const QString &userId, const QString &passwordHash)
{
    // All columns: whether CanDesign exists decides whether the design flag is read.
    QSqlQuery query = DbQuery::run(db,
                                   QStringLiteral("select * from SY_User where UserID = :userId"
                                                  " and PassWord = :password and Valid = :valid"),
                                   {{QStringLiteral("userId"), text(userId)},
                                    {QStringLiteral("password"), text(passwordHash)},
                                    {QStringLiteral("valid"), QStringLiteral("Y")}});
    // A mismatch in id, hash or Valid gives none, not an error.
    if (!query.next())
        return std::nullopt;
    const QSqlRecord record = query.record();
    // super_admin is looked up by index so that a missing column becomes an error, while a missing
    // CanDesign below is allowed.
    const int superAdmin = record.indexOf(QStringLiteral("super_admin"));
    if (superAdmin < 0)
        throw DbError(QStringLiteral("The table SY_User has no column super_admin."));
    UserRow row;
    row.userName = query.value(QStringLiteral("UserName")).toString().trimmed();
    // Any nonzero value, such as 1 or -1, reads as true. A NULL or non-numeric value converts to 0
    // and reads as false.
    row.superAdmin = query.value(superAdmin).toInt() != 0;
    const int canDesign = record.indexOf(QStringLiteral("CanDesign"));
    // Without the column, canDesign stays empty, which the caller can tell apart from a stored 0.
    if (canDesign >= 0)
        row.canDesign = query.value(canDesign).toInt() != 0;
    return row;
}

void insertLoginLog(Database &db, const LoginLogRow &row)
{
    // ModuleID and ModuleSubID are bound as empty text, not as NULL.
    DbQuery::execute(db,
                     QStringLiteral("insert into SY_Log (UserID, UserName, Type, ModuleID, ModuleSubID, Ip, Mac)"
                                    " values (:userId, :userName, :type, :moduleId, :moduleSubId, :ip, :mac)"),
                     {{QStringLiteral("userId"), text(row.userId)},
                      {QStringLiteral("userName"), text(row.userName)},
                      {QStringLiteral("type"), QStringLiteral("系统登录")},
                      {QStringLiteral("moduleId"), QStringLiteral("")},
                      {QStringLiteral("moduleSubId"), QStringLiteral("")},
                      {QStringLiteral("ip"), text(row.ip)},
                      {QStringLiteral("mac"), text(row.mac)}});
}

} // namespace LoginQueries
