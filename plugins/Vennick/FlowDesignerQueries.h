#pragma once

#include "widgets/FlowChart.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class Database;

// What the flow designer reads and writes: one group's chart in sy_flowGroup_ctrls.
// Every value is bound; failures throw DbError.
namespace FlowDesignerQueries {

// True when the user is a super administrator (super_admin of SY_User).
bool isSuperAdministrator(Database &db, const QString &userId);
// The group's caption; none when the group does not exist.
std::optional<QString> groupCaption(Database &db, const QString &groupId);
// Every row of the group's chart (hidden and invalid ones too), in the database's order,
// each place fitted to the canvas.
QList<FlowChartItem> chartItems(Database &db, const QString &groupId, QSize canvas);
// The caption (formName) of every sub-module by its sbID, module id followed by sub-module id.
QHash<QString, QString> moduleCaptions(Database &db);
// Replaces the group's rows with the items, in one transaction: all or nothing.
void saveChart(Database &db, const QString &groupId, const QList<FlowChartItem> &items);

} // namespace FlowDesignerQueries
