#pragma once

#include <QString>

// What a window manager does for the user, played by the tests: the test display runs no
// window manager. Each returns false when the display or the window cannot be reached.

// Asks a top-level window to close as a close button does: the WM_DELETE_WINDOW message of
// the window's WM_PROTOCOLS. (xdotool only destroys windows.)
bool requestWindowClose(const QString &display, const QString &windowId);
// The minimise button: WM_STATE becomes IconicState and the window is unmapped.
bool iconifyWindow(const QString &display, const QString &windowId);
// Back from the task bar: WM_STATE becomes NormalState, the window is mapped and raised.
bool restoreWindow(const QString &display, const QString &windowId);
