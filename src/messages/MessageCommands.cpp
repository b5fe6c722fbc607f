#include "MessageCommands.h"

#include "ReminderCheck.h"
#include "app/SystemSettings.h"
#include "shell/U_Main.h"

void installMessageCommands(TfrmMain &frmMain)
{
    auto *reminders = new ReminderCheck(frmMain.launcher(), &frmMain, &frmMain);
    QObject::connect(&frmMain, &TfrmMain::loggedIn, reminders, [reminders] {
        if (SystemSettings::reminderCheck())
            reminders->start();
    });
}
