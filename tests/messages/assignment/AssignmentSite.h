#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;
class MemGridView;
class QModelIndex;

// A small site for the assignment dialogs:
//   users    ADMIN 系统管理员, U01 王大明, U02 王小明, U03 李大明, U04 张三
//   systems  M1 销售 (Idx 2), M2 采购 (Idx 1); ZZ has a sub-module but no system row
//   subs     M1/S1 订单 (Idx 2), M1/S2 报价 (Idx 1), M2/S1 采购单, ZZ/S1 无主模块
//   sy_Userf     U01: U02, U03;  U03: U01;  ADMIN: U01
//   sy_purviewf  U01: M1/S1;  U02: M2/S1;  ADMIN: M1/S2
namespace AssignmentSite {

void seed(Database &db);

// The table's rows of the user, each "col1|col2" after userID, sorted.
QStringList rowsOf(Database &db, const QString &table, const QString &userId);
// Every row of the table, "userID|col1|col2", sorted.
QStringList allRows(Database &db, const QString &table);

// From now on the database refuses every insert into (or every delete from) the table
// with the error text "refused by the test".
enum class Refused { Insert, Delete };
void refuse(Database &db, const QString &table, Refused operation);

// The grid as the user reads it: a group row as its text, a record row as its cells joined
// by blanks, a check cell as "[x]" or "[ ]".
QStringList shown(const MemGridView *grid);
// The index of the record row whose cells contain the text, for clicks.
QModelIndex rowShowing(const MemGridView *grid, const QString &text);

} // namespace AssignmentSite
