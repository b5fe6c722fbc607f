#pragma once

#include "platform/CrashTrace.h"

#include <optional>

class QWidget;

// The checks of the entry that come before the link dialog.
namespace StartupChecks {

// False, after an error box naming the folder, when the program folder does not take a new
// file: the login would write its log row and then fail on TiShi.INI, so nobody could log in.
bool programFolderIsWritable(QWidget *parent = nullptr);

// Tells the user, once, which module ended the last run of the program, and that the
// working set does not open it again; returns that module for the working set.
std::optional<CrashTrace::LastCrash> reportLastCrash(QWidget *parent = nullptr);

enum class AfterInterruptedUpdate {
    GoOn,
    // The program files changed under this process: the shell starts again from them.
    StartAgain,
    // After a box: an updater is at work in the folder (it starts the shell when it is
    // done), or the folder cannot be made whole again.
    End,
};
// Finishes or rolls back an update of the program files that a killed updater left, before
// anything else reads them.
AfterInterruptedUpdate takeUpInterruptedUpdate(QWidget *parent = nullptr);

// Tells the user, once, that an update failed and is not tried again until the update
// server offers another one.
void reportFailedUpdate(QWidget *parent = nullptr);

} // namespace StartupChecks
