#pragma once

#include <QString>

// Asks a top-level window to close as a window manager's close button does: the
// WM_DELETE_WINDOW message of the window's WM_PROTOCOLS. (xdotool only destroys windows.)
bool requestWindowClose(const QString &display, const QString &windowId);
