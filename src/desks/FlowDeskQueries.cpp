/*
 * Reads the flow desk's data through Database. Each function binds its values, runs one statement
 * or procedure, and returns rows, names, a count or a lookup table. The chart and report reads use
 * a longer timeout than the other reads. Group ids are trimmed before binding, except in the
 * favourites comparison in reportRows.
 */
#include "FlowDeskQueries.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/ProcedureCall.h"

#include <QSqlQuery>

namespace FlowDeskQueries {

namespace {

// Timeout in seconds passed to the chart-row and report-row reads.
constexpr int ChartTimeoutSeconds = 60;

// Walks the query forward and copies each record. A query with no rows gives an empty list.
QList<QSqlRecord> records(QSqlQuery &&query)
{
    QList<QSqlRecord> rows;
    while (query.next())
        rows.append(query.record());
    return rows;
}

} // namespace

QList<QSqlRecord> flowGroups(Database &db, const QString &userId, const QString &system)
{
    // The user id and system filter go to the procedure as the named parameters @userId and
    // @system.
    return records(ProcedureCall::run(db, QStringLiteral("p_qry_flowGroup"),
                                      {{QStringLiteral("@userId"), userId}, {QStringLiteral("@system"), system}}));
}

QList<QSqlRecord> chartRows(Database &db, const QString &groupId, int limit)
{
    // The dialect wraps the select so it returns at most limit rows; the filter matches the one
    // used by chartRowCount.
    return records(DbQuery::run(db,
                                db.dialect().firstRows(limit, QStringLiteral("select * from sy_flowGroup_ctrls"
                                                                             " where groupId = :groupId and valid = 1"
                                                                             " and visible = 1")),
                                {{QStringLiteral("groupId"), groupId.trimmed()}}, ChartTimeoutSeconds));
}

int chartRowCount(Database &db, const QString &groupId)
{
    // Counts with the same groupId, valid and visible filter as chartRows, so callers can compare
    // the two results. A null result converts to 0.
    return DbQuery::scalar(db,
                           QStringLiteral("select count(*) from sy_flowGroup_ctrls"
                                          " where groupId = :groupId and valid = 1 and visible = 1"),
                           {{QStringLiteral("groupId"), groupId.trimmed()}})
        .toInt();
}

QStringList removablePictureNames(Database &db, const QString &groupId)
{
    // Picture rows of the group that carry tag 9; other item types and tags are not returned.
    QSqlQuery query = DbQuery::run(db,
                                   QStringLiteral("select itemName from sy_flowGroup_ctrls"
                                                  " where groupId = :groupId and itemType = 'TImage' and tag = 9"),
                                   {{QStringLiteral("groupId"), groupId.trimmed()}});
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString().trimmed());
    return names;
}

QList<QSqlRecord> reportRows(Database &db, const QString &groupId, const QString &userId, bool superAdmin)
{
    // The group id is compared untrimmed here, so " my00" does not take the favourites branch.
    if (groupId == FavouritesGroupId) {
        // Favourite reports depend only on the user. The superAdmin flag and the group play no
        // part, and no rights filter is applied.
        return records(DbQuery::run(db,
                                    QStringLiteral("select c.*, s.FormName as formName from sy_user_common_module c"
                                                   " join SY_ModuleSub s on s.ModuleID = c.module_id"
                                                   " and s.ModuleSubID = c.sub_module_id"
                                                   " where c.user_Id = :userId and c.module_group = '报表'"
                                                   " order by c.order_idx"),
                                    {{QStringLiteral("userId"), userId}}, ChartTimeoutSeconds));
    }
    QString statement = QStringLiteral("select r.*, s.FormName as formName from SY_flowGroup_report_module r"
                                       " join SY_ModuleSub s on s.ModuleID = r.module_id"
                                       " and s.ModuleSubID = r.sub_module_id"
                                       " where r.groupId = :groupId");
    QVariantMap params{{QStringLiteral("groupId"), groupId.trimmed()}};
    // For a non-super administrator, a report is kept only if the user holds a right on the same
    // module id and sub-module id.
    if (!superAdmin) {
        statement += QStringLiteral(" and exists (select 1 from SY_Purview p where p.UserID = :userId"
                                    " and p.ModuleID = r.module_id and p.ModuleSubID = r.sub_module_id)");
        // :userId is bound only when the statement contains that placeholder.
        params.insert(QStringLiteral("userId"), userId);
    }
    // The ordering is appended after any rights filter so it stays the last clause of the
    // statement.
    statement += QStringLiteral(" order by r.order_idx");
    return records(DbQuery::run(db, statement, params, ChartTimeoutSeconds));
}

QHash<QString, QString> warningStatements(Database &db, const QString &userId)
{
    // The join on SY_Purview limits the result to sub-modules on which the user holds a right, and
    // the filter drops null or empty statements.
    QSqlQuery query = DbQuery::run(db,
                                   QStringLiteral("select s.ModuleID, s.ModuleSubID, s.warSql from SY_Purview p join SY_ModuleSub s "
                                                  "on s.ModuleID = p.ModuleID and s.ModuleSubID = p.ModuleSubID "
                                                  "where p.UserID = :userId and s.warSql is not null and s.warSql <> ''"),
                                   {{QStringLiteral("userId"), userId.trimmed()}});
    QHash<QString, QString> statements;
    // When two rows give the same key, QHash::insert keeps the later one. A statement made only of
    // blanks passes the SQL filter and is stored as empty.
    while (query.next())
        statements.insert(query.value(0).toString().trimmed() + query.value(1).toString().trimmed(),
                          query.value(2).toString().trimmed());
    return statements;
}

} // namespace FlowDeskQueries
