/*
 * Runs the desk's statements on the given database and turns each result into plain structs. Plain
 * selects go through DbQuery, and stored procedures go through ProcedureCall with dates as
 * yyyy-MM-dd text and a 60-second timeout. Text fields of tiles and messages are read by column
 * name and trimmed, while chart values are kept as the driver returns them.
 */
#include "OperatorDeskQueries.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/ProcedureCall.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// A column the result lacks gives an invalid QVariant, which becomes an empty string.
QString text(const QSqlQuery &query, const char *column)
{
    return query.value(QLatin1String(column)).toString().trimmed();
}

} // namespace

namespace OperatorDeskQueries {

DeskSettings readSettings(Database &db)
{
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select * from sy_set"));
    DeskSettings settings;
    // An empty sy_set hides the chart half but keeps the task half at its default, true.
    if (!query.next()) {
        settings.chartHalf = false;
        return settings;
    }
    const QSqlRecord record = query.record();
    // Each column is checked before it is read, so a table without it leaves that half at its
    // default.
    if (record.indexOf(QStringLiteral("IsDeskChart")) >= 0)
        settings.chartHalf = query.value(QStringLiteral("IsDeskChart")).toBool();
    if (record.indexOf(QStringLiteral("MsgWar")) >= 0)
        settings.taskHalf = query.value(QStringLiteral("MsgWar")).toBool();
    return settings;
}

QList<WarningModule> warningModules(Database &db, const QString &userId)
{
    // The dialect limits the statement to MaxTiles rows; the where clause already drops null and
    // empty warSql. Ordering by warSql puts modules with the same statement next to each other.
    const QString statement = db.dialect().firstRows(
        MaxTiles,
        QStringLiteral("select s.ModuleID as moduleid, s.ModuleSubID as ModulesubID, s.warSql as warSql, "
                       "s.FormName as formName, s.Idx as Idx "
                       "from SY_Purview p join SY_ModuleSub s "
                       "on s.ModuleID = p.ModuleID and s.ModuleSubID = p.ModuleSubID "
                       "where p.UserID = :userId and s.warSql is not null and s.warSql <> '' "
                       "order by s.warSql, s.Idx"));
    // The user id is trimmed before binding here; noticesOfDay and saleChart pass it as given.
    QSqlQuery query = DbQuery::run(db, statement, {{QStringLiteral("userId"), userId.trimmed()}});
    QList<WarningModule> modules;
    while (query.next())
        modules.append({text(query, "moduleid"), text(query, "ModulesubID"), text(query, "warSql"), text(query, "formName")});
    return modules;
}

QList<NoticeRow> noticesOfDay(Database &db, const QString &userId, const QDate &today)
{
    QSqlQuery query = ProcedureCall::run(db, QStringLiteral("P_SELECT_MyNoticeInfo"),
                                         {{QStringLiteral("@begDate"), dayText(today)},
                                          {QStringLiteral("@endDate"), dayText(today.addDays(1))},
                                          {QStringLiteral("@userId"), userId}},
                                         ProcedureTimeoutSeconds);
    QList<NoticeRow> rows;
    while (query.next())
        rows.append({query.value(QStringLiteral("id")).toLongLong(), text(query, "msg"), text(query, "fillUserName"),
                     text(query, "dealstatus"), text(query, "modulesubid"), text(query, "formName")});
    return rows;
}

ChartData saleChart(Database &db, const QString &userId, const QString &timeType, const QString &whatData,
                    const QDate &today)
{
    QSqlQuery query = ProcedureCall::run(db, QStringLiteral("P_home_chart_saleCase"),
                                         {{QStringLiteral("@begDate"), dayText(today)},
                                          {QStringLiteral("@endDate"), dayText(today.addDays(1))},
                                          {QStringLiteral("@chartId"), QString()},
                                          {QStringLiteral("@userId"), userId},
                                          {QStringLiteral("@timeType"), timeType},
                                          {QStringLiteral("@whatData"), whatData}},
                                         ProcedureTimeoutSeconds);
    ChartData data;
    // Column names come from the record before the first next(), so an empty result still yields
    // its columns.
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        data.columns.append(record.fieldName(i));
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row.append(query.value(i));
        data.rows.append(row);
    }
    return data;
}

} // namespace OperatorDeskQueries
