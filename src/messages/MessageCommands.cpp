#include "MessageCommands.h"

#include "OperatorDesk.h"
#include "ReminderCheck.h"
#include "U_UserF.h"
#include "U_purviewF.h"

#include "app/SystemSettings.h"
#include "shell/PluginHost.h"
#include "shell/U_Main.h"

#include <QMdiArea>
#include <QMdiSubWindow>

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

TfrmOperatorDesk *largbt_mydeskClick(TfrmMain &frmMain)
{
    // The main window's one desk, if it has one: a closed desk is freed with its sub-window.
    if (auto *operatorDesk = frmMain.mdiArea()->findChild<TfrmOperatorDesk *>()) {
        if (auto *subWindow = qobject_cast<QMdiSubWindow *>(operatorDesk->parentWidget()))
            frmMain.mdiArea()->setActiveSubWindow(subWindow);
        operatorDesk->focusFirstTile();
        return operatorDesk;
    }
    // Placed as a maximised module form: no frame, no title bar, maximised again whenever it
    // comes to the front.
    auto *desk = new TfrmOperatorDesk(frmMain.launcher());
    frmMain.pluginHost()->addMdiChild(desk, PV_MDI_MAXIMIZED);
    desk->focusFirstTile();
    return desk;
}

void installMessageCommands(TfrmMain &frmMain)
{
    frmMain.addQuickCommand({QStringLiteral("largbt_mydeskClick"), QStringLiteral("我的桌面"),
                             QKeySequence(Qt::CTRL | Qt::Key_3), QuickCommand::Everyone,
                             [&frmMain] { largbt_mydeskClick(frmMain); }});
    frmMain.addQuickCommand({QStringLiteral("NUserF"), QStringLiteral("员工分配"), {}, QuickCommand::Administrator,
                             [&frmMain] { NUserFClick(frmMain); }});
    frmMain.addQuickCommand({QStringLiteral("NpurviewF"), QStringLiteral("权限分配"), {}, QuickCommand::Administrator,
                             [&frmMain] { NpurviewFClick(frmMain); }});

    auto *reminders = new ReminderCheck(frmMain.launcher(), &frmMain, &frmMain);
    QObject::connect(&frmMain, &TfrmMain::loggedIn, reminders, [reminders] {
        if (SystemSettings::reminderCheck())
            reminders->start();
    });
}
