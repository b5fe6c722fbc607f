/*
 * Gives AssignmentDialog the employee-assignment AssignmentKind, and the base builds the dialog
 * from it; this class adds only its object name.
 */
#include "U_UserF.h"

TfrmUserF::TfrmUserF(ModuleLauncher &launcher, QWidget *parent)
    : AssignmentDialog(launcher, kind(), parent)
{
    setObjectName(QStringLiteral("frmUserF"));
}

const AssignmentKind &TfrmUserF::kind()
{
    // A function-local static, built on the first call and returned by reference, so every dialog
    // shares one kind that outlives it. The last two members stay empty here, while the permission
    // kind fills them.
    static const AssignmentKind kind{QStringLiteral("员工分配"),
                                     QSize(692, 502),
                                     QStringLiteral("保存"),
                                     QStringLiteral("删除分配"),
                                     &AssignmentTable::employees(),
                                     {{QStringLiteral("UserID"), QStringLiteral("编号")},
                                      {QStringLiteral("UserName"), QStringLiteral("名称")}},
                                     {},
                                     {}};
    return kind;
}
