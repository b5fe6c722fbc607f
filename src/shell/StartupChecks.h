#pragma once

class QWidget;

// The checks of the entry that come before the link dialog.
namespace StartupChecks {

// False, after an error box naming the folder, when the program folder does not take a new
// file: the login would write its log row and then fail on TiShi.INI, so nobody could log in.
bool programFolderIsWritable(QWidget *parent = nullptr);

// Tells the user, once, which module ended the last run of the program.
void reportLastCrash(QWidget *parent = nullptr);

} // namespace StartupChecks
