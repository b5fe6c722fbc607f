/*
 * Assembles the permission conditions as SQL text for other statements to put into their WHERE
 * clauses, and runs one of them as a yes-or-no query. isAdministrator needs no database. Each
 * condition builds on directRightRows or roleRightRows, so each of the two rules is written in one
 * place.
 */
#include "PermissionRules.h"

#include "Database.h"
#include "DbQuery.h"
#include "SqlDialect.h"

namespace PermissionRules {

QString directRightRows(const QString &purviewAlias, const QString &userParam)
{
    // For ("A", "pUserID") this yields "A.UserID = :pUserID".
    return purviewAlias + QStringLiteral(".UserID = :") + userParam;
}

QString roleRightRows(const QString &roleRightAlias, const QString &userParam)
{
    return roleRightAlias + QStringLiteral(".roleId in (select pv_ur.roleId from sy_user_role pv_ur where pv_ur.UserId = :")
        + userParam + u')';
}

QString directRight(const QString &subAlias, const QString &userParam)
{
    // The sub-module is matched on both key columns. With subAlias "s" the tail reads
    // "pv_p.ModuleID = s.ModuleID and pv_p.ModuleSubID = s.ModuleSubID".
    return QStringLiteral("exists (select 1 from SY_Purview pv_p where ") + directRightRows(QStringLiteral("pv_p"), userParam)
        + QStringLiteral(" and pv_p.ModuleID = ") + subAlias + QStringLiteral(".ModuleID and pv_p.ModuleSubID = ") + subAlias
        + QStringLiteral(".ModuleSubID)");
}

QString roleRight(const QString &subAlias, const QString &userParam)
{
    return QStringLiteral("exists (select 1 from sy_role_right pv_rr where ") + roleRightRows(QStringLiteral("pv_rr"), userParam)
        + QStringLiteral(" and pv_rr.ModuleID = ") + subAlias + QStringLiteral(".ModuleID and pv_rr.ModuleSubID = ")
        + subAlias + QStringLiteral(".ModuleSubID)");
}

QString anyRight(const QString &subAlias, const QString &directUserParam, const QString &roleUserParam)
{
    // The parentheses keep the or inside one term, so "s.IsValid = 1 and (...)" does not turn into
    // "(s.IsValid = 1 and direct) or role".
    return u'(' + directRight(subAlias, directUserParam) + QStringLiteral(" or ") + roleRight(subAlias, roleUserParam) + u')';
}

QString directRightOnSubModuleId(const QString &subModuleIdExpr, const QString &userParam)
{
    return QStringLiteral("exists (select 1 from SY_Purview pv_p where ") + directRightRows(QStringLiteral("pv_p"), userParam)
        + QStringLiteral(" and pv_p.ModuleSubID = ") + subModuleIdExpr + u')';
}

QString directRightOnModuleKey(const SqlDialect &dialect, const QString &userParam, const QString &moduleKeyParam)
{
    // Both halves are right-trimmed before they are joined: ModuleID "AB  " with ModuleSubID "01"
    // matches the key "AB01".
    return QStringLiteral("exists (select 1 from SY_Purview pv_p where ") + directRightRows(QStringLiteral("pv_p"), userParam)
        + QStringLiteral(" and ")
        + dialect.concat({dialect.rtrim(QStringLiteral("pv_p.ModuleID")), dialect.rtrim(QStringLiteral("pv_p.ModuleSubID"))})
        + QStringLiteral(" = :") + moduleKeyParam + u')';
}

bool holdsDirectRight(Database &db, const QString &userId, const QString &moduleKey)
{
    // The case expression turns the exists condition into a value that scalar can return; only 1
    // counts as held.
    return DbQuery::scalar(db, QStringLiteral("select case when ")
                               + directRightOnModuleKey(db.dialect(), QStringLiteral("userId"), QStringLiteral("moduleKey"))
                               + QStringLiteral(" then 1 else 0 end"),
                           {{QStringLiteral("userId"), userId}, {QStringLiteral("moduleKey"), moduleKey}})
               .toInt()
        == 1;
}

bool isAdministrator(const QString &userId)
{
    // ASCII upper-casing only, as the suite's other programs compare it: "admın" is somebody else.
    QString upper = userId.trimmed();
    // Only a to z are shifted, so " admin " becomes "ADMIN" and passes.
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper == QLatin1String("ADMIN");
}

} // namespace PermissionRules
