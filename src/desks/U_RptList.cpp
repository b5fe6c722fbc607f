/*
 * Adapts ModuleListEditor to the report modules of flow group fGroupId. An empty picker user id
 * leaves the picker unfiltered.
 */
#include "U_RptList.h"

TfrmRptList::TfrmRptList(ModuleLauncher &launcher, QWidget *parent)
    : ModuleListEditor(launcher, QStringLiteral("报表模块"), parent)
{
}

ModuleListDescription TfrmRptList::description() const
{
    return ModuleListDescription::flowGroupReports(fGroupId);
}

QString TfrmRptList::pickerUserId() const
{
    return {};
}
