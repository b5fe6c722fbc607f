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

// One half of the catalogue: the rights rows A of `rightsTable` that `rightsCondition` keeps.
QString catalogueSelect(const SqlDialect &dialect, const QString &userIdColumn, const QString &rightsTable,
                        const QString &rightsCondition)
{
    return QStringLiteral("select ") + userIdColumn + QStringLiteral(" as \"UserID\", A.ModuleID as \"moduleID\", "
                                                                     "A.ModuleSubID as \"ModuleSubID\", B.ModuleName as \"ModuleName\", ")
        + dialect.concat({dialect.rtrim(QStringLiteral("A.ModuleID")), QStringLiteral("A.ModuleSubID")})
        + QStringLiteral(" as \"sbID\", C.FormName as \"FormName\", C.FormFile as \"formFile\", C.FormID as \"FormID\", "
                         "C.Idx as \"idx\", C.FormType as \"formType\", ")
        + formParaColumns() + QStringLiteral(" from ") + rightsTable
        + QStringLiteral(" A join SY_ModuleMain B on B.ModuleID = A.ModuleID"
                         " join SY_ModuleSub C on C.ModuleID = A.ModuleID and C.ModuleSubID = A.ModuleSubID where ")
        + rightsCondition;
}

QString navigationSelect(const QString &rightsTable, const QString &rightsCondition, const QString &systemParam)
{
    return QStringLiteral("select A.ModuleID as \"moduleId\", A.ModuleSubID as \"ModuleSubID\", C.FormName as \"FormName\", "
                          "B.Idx as \"idx1\", C.Idx as \"idx\" from ")
        + rightsTable
        + QStringLiteral(" A join SY_ModuleSub C on C.ModuleID = A.ModuleID and C.ModuleSubID = A.ModuleSubID"
                         " join SY_ModuleMain B on B.ModuleID = A.ModuleID where ")
        + rightsCondition + QStringLiteral(" and A.ModuleID = :") + systemParam + QStringLiteral(" and C.IsValid = 1");
}

} // namespace

namespace ModuleCatalogQueries {

QSqlQuery catalogue(Database &db, const QString &userId)
{
    const SqlDialect &dialect = db.dialect();
    const QString statement =
        catalogueSelect(dialect, QStringLiteral("A.UserID"), QStringLiteral("SY_Purview"),
                        PermissionRules::directRightRows(QStringLiteral("A"), QStringLiteral("pUserID")))
        + QStringLiteral(" union ")
        + catalogueSelect(dialect, QStringLiteral("''"), QStringLiteral("sy_role_right"),
                          PermissionRules::roleRightRows(QStringLiteral("A"), QStringLiteral("pUserID1")));
    return DbQuery::run(db, statement, {{QStringLiteral("pUserID"), userId}, {QStringLiteral("pUserID1"), userId}},
                        CatalogueTimeoutSeconds);
}

QSqlQuery userSystems(Database &db, const QString &userId)
{
    return ProcedureCall::run(db, QStringLiteral("P_SELECT_UserSysRight"),
                              {{QStringLiteral("@rightRole"), 0}, {QStringLiteral("@mUserId"), userId}});
}

QSqlQuery navigationItems(Database &db, const QString &userId, const QString &systemId)
{
    const QString statement =
        navigationSelect(QStringLiteral("SY_Purview"),
                         PermissionRules::directRightRows(QStringLiteral("A"), QStringLiteral("userId")),
                         QStringLiteral("systemId"))
        + QStringLiteral(" union ")
        + navigationSelect(QStringLiteral("sy_role_right"),
                           PermissionRules::roleRightRows(QStringLiteral("A"), QStringLiteral("userId1")),
                           QStringLiteral("systemId1"))
        + QStringLiteral(" order by 4, 5");
    return DbQuery::run(db, statement,
                        {{QStringLiteral("userId"), userId}, {QStringLiteral("userId1"), userId},
                         {QStringLiteral("systemId"), systemId}, {QStringLiteral("systemId1"), systemId}});
}

} // namespace ModuleCatalogQueries
