#pragma once

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

class Database;

// The flow desk's reads: the groups a user is offered, a group's chart and the report
// buttons of the bottom strip. Every value is bound; failures throw DbError.
namespace FlowDeskQueries {

// The favourites group of the group bar.
inline const QString FavouritesGroupId = QStringLiteral("my00");

// p_qry_flowGroup for the user and system filter, in the order the procedure returns.
QList<QSqlRecord> flowGroups(Database &db, const QString &userId, const QString &system);
// The group's first chart rows that are valid and visible, at most limit of them, in the
// database's order.
QList<QSqlRecord> chartRows(Database &db, const QString &groupId, int limit);
// How many of the group's chart rows are valid and visible.
int chartRowCount(Database &db, const QString &groupId);
// Names of the group's picture rows with tag 9 (those the desk removes on leaving the group).
QStringList removablePictureNames(Database &db, const QString &groupId);
// The report rows of the strip with the module's formName, by order_idx: the user's
// favourite reports for the favourites group, else the group's report modules, for a user
// who is not a super administrator only those he holds a direct right on (module id and
// sub-module id both).
QList<QSqlRecord> reportRows(Database &db, const QString &groupId, const QString &userId, bool superAdmin);
// The warning statements of the sub-modules that have one and on which the user holds a
// direct right (the right a canvas button's click asks for; roles do not count), by module
// key (module id and sub-module id, each without surrounding blanks).
QHash<QString, QString> warningStatements(Database &db, const QString &userId);

} // namespace FlowDeskQueries
