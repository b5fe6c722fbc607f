#pragma once

class TfrmMain;

// Adds the commands of the messages and dashboard windows to the main window's
// quick-access drop-down. The entry calls it before FormCreate.
void installMessageCommands(TfrmMain &frmMain);
