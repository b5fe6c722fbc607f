#pragma once

class DeskHost;
class TfrmOperatorDesk;

// What the messages add to the main window: the quick-access commands "我的桌面" (Ctrl+3,
// every user), "员工分配" and "权限分配" (the administrator), and the reminder check, started
// after a successful login unless SYSTEMSET.INI SERVER/是否消息提醒 is 0, which also tells
// the desktop unless SERVER/桌面消息提醒 is 0.
void installMessageCommands(DeskHost &host);

// Brings the operator desk to the front, or creates it as a maximised child window of the
// main window when there is none, and puts the focus on its first tile. One desk at a time:
// closing it frees it, and the next call creates a new one.
TfrmOperatorDesk *largbt_mydeskClick(DeskHost &host);
