#pragma once

#include <QString>

class Database;
class QWidget;

// The permission test before a desk opens a module: the user's own (direct) right in
// SY_Purview, matched on the trimmed module key (rtrim(ModuleID) + rtrim(ModuleSubID));
// rights through roles do not count. Without it shows "对不起，您没有此模块的权限!" and
// returns false. Runs on the caller's connection.
bool HasModuleRight(Database &db, const QString &userId, const QString &moduleKey, QWidget *parent = nullptr);
