/*
 * Gives AssignmentDialog the permission-assignment AssignmentKind; the class itself sets only its
 * object name.
 */
#include "U_purviewF.h"

TfrmpurviewF::TfrmpurviewF(ModuleLauncher &launcher, QWidget *parent)
    : AssignmentDialog(launcher, kind(), parent)
{
    setObjectName(QStringLiteral("frmpurviewF"));
}

const AssignmentKind &TfrmpurviewF::kind()
{
    // A function-local static, built once and returned by reference, so the base can keep it for
    // the dialog's whole life. Its single column is 200 wide, and the last two members are filled
    // where the employee kind leaves them empty.
    static const AssignmentKind kind{QStringLiteral("权限分配"),
                                     QSize(734, 503),
                                     QStringLiteral("保存权限"),
                                     QStringLiteral("删除权限"),
                                     &AssignmentTable::permissions(),
                                     {{QStringLiteral("FormName"), QStringLiteral("模块"), 200}},
                                     QStringLiteral("moduleName"),
                                     QStringLiteral("主模块")};
    return kind;
}
