/*
 * Registers the main window's three quick commands and wires the reminder check to the desktop
 * reminders. The check's checked signal feeds DesktopReminders::show. After a login the two
 * switches are read from SystemSettings and handed to the desktop side, and the check is started
 * only when reminders are on.
 */
#include "MessageCommands.h"

#include "DesktopReminders.h"
#include "OperatorDesk.h"
#include "ReminderCheck.h"
#include "U_UserF.h"
#include "U_purviewF.h"

#include "app/SystemSettings.h"
#include "shell/DeskHost.h"

#include <QAction>

namespace {

const QString OperatorDeskKey = QStringLiteral("operatorDesk");

// The assignment dialogs: modal over the main window, freed when they close.
void NUserFClick(DeskHost &host)
{
    // A dialog on the stack: exec blocks until it closes, and the dialog is destroyed on return.
    TfrmUserF dialog(host.launcher(), host.mainWindow());
    dialog.exec();
}

void NpurviewFClick(DeskHost &host)
{
    TfrmpurviewF dialog(host.launcher(), host.mainWindow());
    dialog.exec();
}

} // namespace

TfrmOperatorDesk *largbt_mydeskClick(DeskHost &host)
{
    // A null from raiseDesk means no desk is registered under this key, so a new one is created
    // and added under it.
    auto *desk = static_cast<TfrmOperatorDesk *>(host.raiseDesk(OperatorDeskKey));
    if (!desk) {
        desk = new TfrmOperatorDesk(host.launcher());
        host.addDesk(OperatorDeskKey, desk);
    }
    desk->focusFirstTile();
    return desk;
}

void installMessageCommands(DeskHost &host)
{
    // Each command's lambda keeps a reference to host, so host must outlive the registered
    // commands.
    host.addQuickCommand({QStringLiteral("largbt_mydeskClick"), QStringLiteral("我的桌面"),
                          QKeySequence(Qt::CTRL | Qt::Key_3), QuickCommand::Everyone,
                          [&host] { largbt_mydeskClick(host); }});
    host.addQuickCommand({QStringLiteral("NUserF"), QStringLiteral("员工分配"), {}, QuickCommand::Administrator,
                          [&host] { NUserFClick(host); }});
    host.addQuickCommand({QStringLiteral("NpurviewF"), QStringLiteral("权限分配"), {}, QuickCommand::Administrator,
                          [&host] { NpurviewFClick(host); }});

    auto *reminders = new ReminderCheck(host.launcher(), host.mainWindow(), host.mainWindow());
    auto *desktop = new DesktopReminders(host, host.mainWindow());
    QObject::connect(reminders, &ReminderCheck::checked, desktop, &DesktopReminders::show);
    host.whenLoggedIn([reminders, desktop] {
        const bool remindersOn = SystemSettings::reminderCheck();
        desktop->setSwitches(remindersOn, SystemSettings::desktopReminders());
        if (remindersOn)
            reminders->start();
    });
}
