#pragma once

class TfrmMain;

// What the messages add to the main window: the reminder check, started after a successful
// login unless SYSTEMSET.INI SERVER/是否消息提醒 is 0.
void installMessageCommands(TfrmMain &frmMain);
