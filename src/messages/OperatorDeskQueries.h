#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// Which halves of the operator desk are shown (first row of sy_set).
struct DeskSettings
{
    bool chartHalf = true;
    bool taskHalf = true;
};

// A sub-module of the user's own rights that carries a warning statement.
struct WarningModule
{
    QString moduleId;
    QString moduleSubId;
    QString warSql;
    QString formName;
};

// One of the day's messages as the desk lists it.
struct NoticeRow
{
    qlonglong id = 0;
    QString msg;
    QString fillUserName;
    QString dealstatus;
    QString moduleSubId;
    QString formName;
};

// A result of the sales procedure: its column names in order and its rows.
struct ChartData
{
    QStringList columns;
    QList<QVariantList> rows;
};

// The statements of the operator desk and its chart frame, on the main connection. They
// throw DbError, which reaches the default error box.
namespace OperatorDeskQueries {

constexpr int MaxTiles = 20;
constexpr int ProcedureTimeoutSeconds = 60;

// No row: the chart half is hidden. A column the table lacks leaves its half shown.
DeskSettings readSettings(Database &db);
// The first 20 sub-modules of the user's own rights with a warning statement, in the order
// of the statement's text, then Idx.
QList<WarningModule> warningModules(Database &db, const QString &userId);
// The user's messages of the day (P_SELECT_MyNoticeInfo from today to tomorrow).
QList<NoticeRow> noticesOfDay(Database &db, const QString &userId, const QDate &today);
// P_home_chart_saleCase for the period and figures, with today's and tomorrow's dates.
ChartData saleChart(Database &db, const QString &userId, const QString &timeType,
                    const QString &whatData, const QDate &today);

} // namespace OperatorDeskQueries
