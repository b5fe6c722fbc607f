#pragma once

#include "ModuleListEditor.h"

#include <QString>

// The editor of a flow group's report modules, "报表模块". The picker offers every module.
class TfrmRptList : public ModuleListEditor
{
    Q_OBJECT

public:
    explicit TfrmRptList(ModuleLauncher &launcher, QWidget *parent = nullptr);

    // The flow group whose report modules are edited.
    QString fGroupId;

protected:
    ModuleListDescription description() const override;
    QString pickerUserId() const override;
};
