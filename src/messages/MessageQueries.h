#pragma once

#include "data/LaunchValues.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

class Database;

// The statements of the message dialogs and the reminder check, on the main connection.
// Failures throw DbError with the driver's text.
namespace MessageQueries {

// P_SELECT_MyNoticeList: the user's messages filed from `from` up to and including the day
// `to` (the procedure receives the day after it), every value as text.
QSqlQuery history(Database &db, const QDate &from, const QDate &to, const QString &userId);

// Marks the message handled by the user at the server's current time, by its id. False when
// no row has that id: nothing is written then.
bool confirm(Database &db, qint64 messageId, const QString &userId, const QString &userName);

// One pending reminder: its message id (the row number when the result has no id column)
// and its text (empty when the result has no msg column).
struct Reminder
{
    QString id;
    QString title;
};

// P_Chk_Tishi for the user (name and id trimmed, as text): the pending reminders, newest
// first as the procedure orders them, at most the first 1000; empty when none is.
QList<Reminder> pendingReminders(Database &db, const QString &userName, const QString &userId);

// The launch values of the SY_ModuleSub row of the module file and form id (the row with
// the highest Idx when several match); empty values (form id 0) when none does.
LaunchValues notificationModule(Database &db, const QString &formFile, int formId);

} // namespace MessageQueries
