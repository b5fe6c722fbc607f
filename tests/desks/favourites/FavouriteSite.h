#pragma once

#include <QString>
#include <QStringList>

class Database;

// A small site for the favourites desk, its editors and the module picker:
//   modules  CG 采购 (Idx 1), XS 销售 (Idx 2), KC 库存 (Idx 3), BB 报表 (Idx 4)
//   subs     CG01 采购订单 (Idx 2), CG02 采购入库 (Idx 1), CG03 停用表单 (IsValid 0),
//            XS01 销售订单, XS02 销售出库, KC09 库存查询明细, BB01 … BB22 报表01 … 报表22
//   U1       direct XS01 (sub-module id 01 under XS only), role R1: CG02
//   U2       direct on every BB report
namespace FavouriteSite {
void seed(Database &db);
void addFavourite(Database &db, const QString &userId, const QString &moduleId, const QString &subModuleId,
                  const QString &kind, int order, const QString &caption = {});
void addReport(Database &db, const QString &groupId, const QString &moduleId, const QString &subModuleId, int order);
// "module_id sub_module_id order_idx custom_caption[ module_group]" of the rows, sorted as text.
QStringList favourites(Database &db, const QString &userId);
QStringList reports(Database &db, const QString &groupId);
// From now on a write of that kind ("insert", "update" or "delete") to the table fails when the
// column holds the value, as a server refusing the statement would.
void refuseWrites(Database &db, const QString &table, const QString &event, const QString &column, const QString &value);
} // namespace FavouriteSite
