/*
 * Checks the user's direct right on the module key (both trimmed), and shows an information box
 * over parent when the right is missing.
 */
#include "ModuleRight.h"

#include "data/PermissionRules.h"
#include "platform/MessageBoxes.h"

bool HasModuleRight(Database &db, const QString &userId, const QString &moduleKey, QWidget *parent)
{
    if (PermissionRules::holdsDirectRight(db, userId.trimmed(), moduleKey.trimmed()))
        return true;
    MessageBoxes::show(parent, QStringLiteral("对不起，您没有此模块的权限!"), QStringLiteral("提示信息"),
                       MessageIcon::Information);
    return false;
}
