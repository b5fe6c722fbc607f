#include "MessageCommands.h"

#include "U_UserF.h"
#include "U_purviewF.h"
#include "shell/U_Main.h"

namespace {

// The assignment dialogs: modal over the main window, freed when they close.
void NUserFClick(TfrmMain &frmMain)
{
    TfrmUserF dialog(frmMain.launcher(), &frmMain);
    dialog.exec();
}

void NpurviewFClick(TfrmMain &frmMain)
{
    TfrmpurviewF dialog(frmMain.launcher(), &frmMain);
    dialog.exec();
}

} // namespace

void installMessageCommands(TfrmMain &frmMain)
{
    frmMain.addQuickCommand({QStringLiteral("NUserF"), QStringLiteral("员工分配"), {}, QuickCommand::Administrator,
                             [&frmMain] { NUserFClick(frmMain); }});
    frmMain.addQuickCommand({QStringLiteral("NpurviewF"), QStringLiteral("权限分配"), {}, QuickCommand::Administrator,
                             [&frmMain] { NpurviewFClick(frmMain); }});
}
