#pragma once

#include <QByteArray>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

#include <optional>

class Database;

// One flow group as the flow-group dialog writes it. A picture left empty (none) keeps
// what the column holds: an update does not touch it, an insert leaves it null.
struct FlowGroupRow
{
    QString groupId;
    QString caption; // written as flowName and flowCaption
    QString system;
    int orderIdx = 0;
    QString normalPicName;
    QString hotPicName;
    bool visible = true;
    std::optional<QByteArray> normalPic;
    std::optional<QByteArray> hotPic;
};

// The flow groups of SY_flowGroup, for the flow-group list and dialog. Ids are compared as
// given (callers trim them). DbError on failure.
namespace FlowGroupQueries {

// Every group, all columns, by OrderIdx (then id, so that equal numbers keep one order).
QSqlQuery list(Database &db);
// All columns of the group; none when there is no such group.
std::optional<QSqlRecord> group(Database &db, const QString &groupId);
void insert(Database &db, const FlowGroupRow &row);
// Changes the group's row; its chart and report rows are not touched.
void update(Database &db, const FlowGroupRow &row);
// Deletes the group's row, leaving its chart and report rows; returns the rows deleted.
int remove(Database &db, const QString &groupId);

} // namespace FlowGroupQueries
