/*
 * Runs the message module's database work: the history procedure, the confirming update, the
 * pending-reminder procedure and the lookup of a notification's launch module. Parameters are
 * bound by name. User ids and names are trimmed before confirm and pendingReminders use them.
 */
#include "MessageQueries.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/ProcedureCall.h"
#include "data/RowReader.h"

#include <QSqlRecord>

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");
constexpr int MaxReminders = 1000;

} // namespace

namespace MessageQueries {

QSqlQuery history(Database &db, const QDate &from, const QDate &to, const QString &userId)
{
    // The end date is sent one day later, e.g. a range ending on the 5th is sent as ending on the
    // 6th, so the range reaches past the whole last selected day.
    return ProcedureCall::run(db, QStringLiteral("P_SELECT_MyNoticeList"),
                              {{QStringLiteral("@begDate"), from.toString(DateFormat)},
                               {QStringLiteral("@endDate"), to.addDays(1).toString(DateFormat)},
                               {QStringLiteral("@userId"), userId}});
}

bool confirm(Database &db, qint64 messageId, const QString &userId, const QString &userName)
{
    // One update by id: a message deleted meanwhile changes no row instead of gaining one.
    const QString statement = QStringLiteral("update sy_msg set dealstatus = :status, qruserid = :userId, "
                                             "qruserName = :userName, qrtime = %1 where id = :id")
                                  .arg(db.dialect().currentDateTime());
    // True only when at least one row was updated, so an id that no longer exists gives false.
    return DbQuery::execute(db, statement,
                            {{QStringLiteral("status"), QStringLiteral("已处理")},
                             {QStringLiteral("userId"), userId.trimmed()},
                             {QStringLiteral("userName"), userName.trimmed()},
                             {QStringLiteral("id"), messageId}})
           > 0;
}

QList<Reminder> pendingReminders(Database &db, const QString &userName, const QString &userId)
{
    QSqlQuery result = ProcedureCall::run(db, QStringLiteral("P_Chk_Tishi"),
                                          {{QStringLiteral("@DName"), userName.trimmed()},
                                           {QStringLiteral("@DCode"), userId.trimmed()}});
    // A site's procedure without an id or msg column still tells how many rows it has.
    const int idColumn = result.record().indexOf(QStringLiteral("id"));
    const int titleColumn = result.record().indexOf(QStringLiteral("msg"));
    QList<Reminder> reminders;
    // At most MaxReminders (1000) rows are taken. next() runs before the limit is checked, so the
    // 1001st row is fetched and then dropped.
    for (int row = 0; result.next() && row < MaxReminders; ++row) {
        // Without an id column the row number becomes the id (0, 1, 2, …), which matches earlier
        // checks only while the procedure keeps its rows in the same order.
        reminders.append({idColumn >= 0 ? result.value(idColumn).toString() : QString::number(row),
                          titleColumn >= 0 ? result.value(titleColumn).toString().trimmed() : QString()});
    }
    return reminders;
}

LaunchValues notificationModule(Database &db, const QString &formFile, int formId)
{
    // firstRows(1, …) lets the dialect add its own row-limit syntax; with order by Idx desc, the
    // matching row with the highest Idx is the one read.
    const QString statement = db.dialect().firstRows(
        1, QStringLiteral("select FormFile, FormID, FormType, FormName, FormPara, FormPara1, FormPara2, FormPara3, "
                          "FormPara4, FormPara5, FormPara6, FormPara7, FormPara8, FormPara9, FormPara10 "
                          "from SY_ModuleSub where FormFile = :file and FormID = :formId order by Idx desc"));
    QSqlQuery row = DbQuery::run(db, statement,
                                 {{QStringLiteral("file"), formFile.trimmed()}, {QStringLiteral("formId"), formId}});
    // When no row matches, default-constructed LaunchValues are returned.
    if (!row.next())
        return {};
    return LaunchValues::fromRecord(RowReader(row.record()));
}

} // namespace MessageQueries
