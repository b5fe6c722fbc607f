#pragma once

#include "ModuleListEditor.h"

#include <QString>

// The editor of the logged-in user's favourites of one kind, "我的常用模块". The picker
// offers only the modules the user may use.
class TfrmMyModuleList : public ModuleListEditor
{
    Q_OBJECT

public:
    explicit TfrmMyModuleList(ModuleLauncher &launcher, QWidget *parent = nullptr);

    // "业务" (business modules) or "报表" (report modules).
    QString fModuletype = QStringLiteral("业务");

protected:
    ModuleListDescription description() const override;
    QString pickerUserId() const override;
};
