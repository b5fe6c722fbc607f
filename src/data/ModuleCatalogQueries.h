#pragma once

#include "PreparedQuery.h"

#include <QSqlQuery>
#include <QString>

class Database;

// The statements from which the main window builds the module catalogue and the
// navigation bar. Each returns its executed query, positioned before the first row;
// failures throw DbError.
namespace ModuleCatalogQueries {

constexpr int CatalogueTimeoutSeconds = 999;

// The catalogue (Ado1): every sub-module the user holds, directly (UserID = the user) or
// through a role (UserID empty), duplicates removed, in the server's order. Columns:
// UserID, moduleID, ModuleSubID, ModuleName, sbID (rtrim(moduleID) + ModuleSubID),
// FormName, formFile, FormID, idx, formType, FormPara, FormPara1 .. FormPara11.
QSqlQuery catalogue(Database &db, const QString &userId);

// The systems of the navigation bar: P_SELECT_UserSysRight with @rightRole 0 and
// @mUserId the user; columns SysID and SysName, in display order.
QSqlQuery userSystems(Database &db, const QString &userId);

// The navigation items of the user's systems, one system at a time: the valid sub-modules
// (IsValid = 1) of the system that the user holds directly or through a role, each once,
// ordered by the system's and then the sub-module's Idx. Columns: moduleId, ModuleSubID,
// FormName, idx1, idx. The statement is prepared once for all systems of a fill.
class NavigationItems
{
public:
    NavigationItems(Database &db, const QString &userId);

    // The items of one system; valid until the next call.
    QSqlQuery &of(const QString &systemId);

private:
    PreparedQuery m_query;
    QString m_userId;
};

} // namespace ModuleCatalogQueries
