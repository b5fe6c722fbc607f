/*
 * Lists the modules and sub-modules that the picker shows. When a user id is given, the list is
 * filtered by the permission conditions of PermissionRules. The id is trimmed first, so a blank
 * one counts as none and removes the filter.
 */
#include "ModulePickerQueries.h"

#include "DbQuery.h"
#include "PermissionRules.h"

namespace ModulePickerQueries {

QSqlQuery modules(Database &db, const QString &userId)
{
    const QString user = userId.trimmed();
    if (user.isEmpty())
        return DbQuery::run(db, QStringLiteral("select m.* from SY_ModuleMain m order by m.Idx"));

    // A right names a sub-module; the module is offered when any of its rights is held.
    const QString statement = QStringLiteral(
        "select m.* from SY_ModuleMain m where"
        " exists (select 1 from SY_Purview p where %1 and p.ModuleID = m.ModuleID)"
        " or exists (select 1 from sy_role_right rr where %2 and rr.ModuleID = m.ModuleID)"
        " order by m.Idx")
        .arg(PermissionRules::directRightRows(QStringLiteral("p"), QStringLiteral("directUser")),
             PermissionRules::roleRightRows(QStringLiteral("rr"), QStringLiteral("roleUser")));
    return DbQuery::run(db, statement, {{QStringLiteral("directUser"), user}, {QStringLiteral("roleUser"), user}});
}

QSqlQuery subModules(Database &db, const QString &moduleId, const QString &userId)
{
    const QString user = userId.trimmed();
    // Invalid sub-modules, whose IsValid is other than 1, are never offered, with or without a
    // user.
    QString statement = QStringLiteral(
        "select s.ModuleSubID as ModulesubID, s.FormName as formName, m.ModuleName as moduleName,"
        " m.ModuleID as moduleId"
        " from SY_ModuleSub s join SY_ModuleMain m on m.ModuleID = s.ModuleID"
        " where s.ModuleID = :moduleId and s.IsValid = 1");
    // The module id is bound trimmed: " AB " is sent as "AB".
    QVariantMap params{{QStringLiteral("moduleId"), moduleId.trimmed()}};
    if (!user.isEmpty()) {
        // anyRight comes in parentheses, so it stays one term after "and". Both of its
        // placeholders get the same user.
        statement += QStringLiteral(" and ")
            + PermissionRules::anyRight(QStringLiteral("s"), QStringLiteral("directUser"), QStringLiteral("roleUser"));
        params.insert(QStringLiteral("directUser"), user);
        params.insert(QStringLiteral("roleUser"), user);
    }
    statement += QStringLiteral(" order by m.Idx, s.Idx");
    return DbQuery::run(db, statement, params);
}

} // namespace ModulePickerQueries
