/*
 * Sets WM_STATE on a top-level window and unmaps it or maps and raises it, as a window manager
 * does on minimise and restore. Each call uses its own short-lived display connection.
 */
#include "WindowIconifier.h"

// Xlib last: its macros (None, Bool, Status) clash with Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

bool setWindowState(const QString &display, const QString &windowId, long state)
{
    bool ok = false;
    const Window window = windowId.toULong(&ok);
    if (!ok)
        return false;
    Display *connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection)
        return false;
    const Atom wmState = XInternAtom(connection, "WM_STATE", False);
    // The property holds two 32-bit items. PropModeReplace overwrites any WM_STATE the window
    // already has.
    long data[2] = {state, 0}; // the state and no icon window
    XChangeProperty(connection, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char *>(data), 2);
    if (state == IconicState) {
        XUnmapWindow(connection, window);
    } else {
        XMapWindow(connection, window);
        XRaiseWindow(connection, window);
    }
    // XSync waits until the server has handled the requests, so the new state is visible when the
    // call returns. The result is true once the id parsed and the display opened.
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

} // namespace

bool iconifyWindow(const QString &display, const QString &windowId)
{
    return setWindowState(display, windowId, IconicState);
}

bool restoreWindow(const QString &display, const QString &windowId)
{
    return setWindowState(display, windowId, NormalState);
}
