/*
 * Adapts ModuleListEditor to the favourites of the logged-in user. The list holds that user's
 * modules of type fModuletype, and the picker is limited to the same user id.
 */
#include "U_MyModuleList.h"

#include "app/LoginContext.h"
#include "shell/ModuleLauncher.h"

TfrmMyModuleList::TfrmMyModuleList(ModuleLauncher &launcher, QWidget *parent)
    : ModuleListEditor(launcher, QStringLiteral("我的常用模块"), parent)
{
}

ModuleListDescription TfrmMyModuleList::description() const
{
    return ModuleListDescription::favourites(pickerUserId(), fModuletype);
}

QString TfrmMyModuleList::pickerUserId() const
{
    return launcher().login().userId.trimmed();
}
