#pragma once

#include "AssignmentDialog.h"

// "员工分配": which users are assigned to a user (sy_Userf).
class TfrmUserF : public AssignmentDialog
{
    Q_OBJECT

public:
    explicit TfrmUserF(ModuleLauncher &launcher, QWidget *parent = nullptr);

    static const AssignmentKind &kind();
};
