#pragma once

#include "AssignmentDialog.h"

// "权限分配": which sub-modules are assigned to a user (sy_purviewf), grouped by module.
class TfrmpurviewF : public AssignmentDialog
{
    Q_OBJECT

public:
    explicit TfrmpurviewF(ModuleLauncher &launcher, QWidget *parent = nullptr);

    static const AssignmentKind &kind();
};
