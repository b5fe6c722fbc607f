#include "DeskCommands.h"

#include "U_FlowDeskMain.h"
#include "U_FlowGroupList.h"
#include "shell/DeskHost.h"
#include "shell/ModuleLauncher.h"

#include <QAction>

namespace {

const QString FlowDeskKey = QStringLiteral("flowDesk");

// The one flow desk of the main window; a closed desk is freed, and the next call makes a new one.
void toFlowDeskForm(DeskHost &host)
{
    if (auto *desk = static_cast<TfrmFlowDeskMain *>(host.raiseDesk(FlowDeskKey)))
        desk->focusGroupBar();
    else
        host.addDesk(FlowDeskKey, new TfrmFlowDeskMain(host.launcher(), host));
    host.selectFirstTabQuietly();
}

} // namespace

void installDeskCommands(DeskHost &host)
{
    host.addQuickCommand({QStringLiteral("toFlowDeskForm"), QStringLiteral("导航模式"),
                          QKeySequence(Qt::CTRL | Qt::Key_2), QuickCommand::Everyone,
                          [&host] { toFlowDeskForm(host); }});
    host.addQuickCommand({QStringLiteral("N_flowClick"), QStringLiteral("流程组管理"), QKeySequence(),
                          QuickCommand::Administrator, [&host] {
                              TfrmFlowGroupList list(host.launcher(), host.mainWindow());
                              list.exec();
                          }});
    host.addQuickCommand({QStringLiteral("N_mkpzClick"), QStringLiteral("模块配置"), QKeySequence(),
                          QuickCommand::Administrator, [&host] {
                              host.launcher().InitDllEvt(
                                  {QStringLiteral("Marrowin.dll"), 1, {}, 0, QStringLiteral("模块设置"), {}});
                          }});
}
