#include "ModuleCatalogQueries.h"

#include "Database.h"
#include "DbQuery.h"
#include "PermissionRules.h"
#include "ProcedureCall.h"

namespace {

QString formParaColumns()
{
    QString columns = QStringLiteral("C.FormPara as \"FormPara\"");
    for (int i = 1; i <= 11; ++i)
        columns += QStringLiteral(", C.FormPara%1 as \"FormPara%1\"").arg(i);
    return columns;
}

// The union runs over the rights' keys alone and the launch columns are joined afterwards:
// the same rows as a union of the joined rows, since module ids are keys of SY_ModuleMain
// and SY_ModuleSub, without comparing every launch column of every row. Only the role
// rows need to lose duplicates (two roles may hold one module): the direct rows are keys
// of SY_Purview, and they carry the user's id where role rows carry ''.
QString catalogueStatement(const SqlDialect &dialect)
{
    return QStringLiteral("select R.UserID as \"UserID\", R.ModuleID as \"moduleID\", R.ModuleSubID as \"ModuleSubID\", "
                          "B.ModuleName as \"ModuleName\", ")
        + dialect.concat({dialect.rtrim(QStringLiteral("R.ModuleID")), QStringLiteral("R.ModuleSubID")})
        + QStringLiteral(" as \"sbID\", C.FormName as \"FormName\", C.FormFile as \"formFile\", C.FormID as \"FormID\", "
                         "C.Idx as \"idx\", C.FormType as \"formType\", ")
        + formParaColumns()
        + QStringLiteral(" from (select A.UserID, A.ModuleID, A.ModuleSubID from SY_Purview A where ")
        + PermissionRules::directRightRows(QStringLiteral("A"), QStringLiteral("pUserID"))
        + QStringLiteral(" union all select distinct '', A.ModuleID, A.ModuleSubID from sy_role_right A where ")
        + PermissionRules::roleRightRows(QStringLiteral("A"), QStringLiteral("pUserID1"))
        + QStringLiteral(") R join SY_ModuleMain B on B.ModuleID = R.ModuleID"
                         " join SY_ModuleSub C on C.ModuleID = R.ModuleID and C.ModuleSubID = R.ModuleSubID");
}

// Sub-modules of the system held by the user, as an IN list over the rights of that
// system alone: the server then reads only this system's rights rows. The list needs no
// duplicates removed (union all), since IN looks each sub-module up once.
QString navigationStatement()
{
    return QStringLiteral("select S.ModuleID as \"moduleId\", S.ModuleSubID as \"ModuleSubID\", S.FormName as \"FormName\", "
                          "B.Idx as \"idx1\", S.Idx as \"idx\" from SY_ModuleSub S"
                          " join SY_ModuleMain B on B.ModuleID = S.ModuleID"
                          " where S.ModuleID = :systemId and S.IsValid = 1 and S.ModuleSubID in ("
                          "select A.ModuleSubID from SY_Purview A where ")
        + PermissionRules::directRightRows(QStringLiteral("A"), QStringLiteral("userId"))
        + QStringLiteral(" and A.ModuleID = :systemId union all select A.ModuleSubID from sy_role_right A where ")
        + PermissionRules::roleRightRows(QStringLiteral("A"), QStringLiteral("userId"))
        + QStringLiteral(" and A.ModuleID = :systemId) order by 4, 5");
}

} // namespace

namespace ModuleCatalogQueries {

QSqlQuery catalogue(Database &db, const QString &userId)
{
    return DbQuery::run(db, catalogueStatement(db.dialect()),
                        {{QStringLiteral("pUserID"), userId}, {QStringLiteral("pUserID1"), userId}},
                        CatalogueTimeoutSeconds);
}

QSqlQuery userSystems(Database &db, const QString &userId)
{
    return ProcedureCall::run(db, QStringLiteral("P_SELECT_UserSysRight"),
                              {{QStringLiteral("@rightRole"), 0}, {QStringLiteral("@mUserId"), userId}});
}

NavigationItems::NavigationItems(Database &db, const QString &userId)
    : m_query(db, navigationStatement())
    , m_userId(userId)
{
}

QSqlQuery &NavigationItems::of(const QString &systemId)
{
    return m_query.run({{QStringLiteral("userId"), m_userId}, {QStringLiteral("systemId"), systemId}});
}

} // namespace ModuleCatalogQueries
