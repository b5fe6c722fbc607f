#pragma once

#include <QString>

class Database;
class SqlDialect;

// The permission rules over SY_Purview, sy_user_role and sy_role_right, as SQL conditions
// that statements put into their WHERE clauses:
//   direct right  a SY_Purview row with the user's id and the sub-module's (ModuleID, ModuleSubID);
//   role right    a sy_role_right row for the sub-module whose roleId is one of the user's
//                 roles in sy_user_role;
//   any right     a direct right or a role right.
// Arguments named `*Param` are placeholder names without the colon; the caller binds the
// user id to them. Aliases are the caller's table aliases. The conditions use table aliases
// of their own that begin with "pv_".
namespace PermissionRules {

// Condition on SY_Purview rows (alias): the row belongs to the user.
QString directRightRows(const QString &purviewAlias, const QString &userParam);
// Condition on sy_role_right rows (alias): the row belongs to one of the user's roles.
QString roleRightRows(const QString &roleRightAlias, const QString &userParam);

// Conditions on a SY_ModuleSub row (alias).
QString directRight(const QString &subAlias, const QString &userParam);
QString roleRight(const QString &subAlias, const QString &userParam);
QString anyRight(const QString &subAlias, const QString &directUserParam, const QString &roleUserParam);

// Direct right matched on the sub-module id alone (report buttons of a flow group).
QString directRightOnSubModuleId(const QString &subModuleIdExpr, const QString &userParam);
// Direct right on a module key: rtrim(ModuleID) + rtrim(ModuleSubID) of SY_Purview equals the key.
QString directRightOnModuleKey(const SqlDialect &dialect, const QString &userParam, const QString &moduleKeyParam);

// True when the user holds a direct right on the module key (sbID). DbError on failure.
bool holdsDirectRight(Database &db, const QString &userId, const QString &moduleKey);

// The administrator of the suite is the user "ADMIN", in any ASCII letter case, surrounding
// blanks ignored (the maintenance account logs in as "ADMIN" as well). The one rule for
// every command and form that only the administrator may use.
bool isAdministrator(const QString &userId);

} // namespace PermissionRules
