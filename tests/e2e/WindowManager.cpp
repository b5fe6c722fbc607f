/*
 * Plays the window manager's part for the tests: close requests, minimise and restore. All three
 * go through onWindow, which parses the window id, opens the display, runs one action, syncs and
 * closes the connection. Every public function returns false when the id does not parse or the
 * display cannot be opened, and otherwise returns what its action returned.
 */
#include "WindowManager.h"

#include <functional>

// Xlib last: its macros (None, Bool, Status) clash with Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Runs `action` on an open connection to the display and the window of `windowId`.
bool onWindow(const QString &display, const QString &windowId, const std::function<bool(Display *, Window)> &action)
{
    bool ok = false;
    const Window window = windowId.toULong(&ok);
    if (!ok)
        return false;
    Display *connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection)
        return false;
    // The sync comes after the action, so its requests, including a sent close message, reach the
    // server before the connection closes.
    const bool done = action(connection, window);
    XSync(connection, False);
    XCloseDisplay(connection);
    return done;
}

bool setWindowState(const QString &display, const QString &windowId, long state)
{
    // The lambda captures state by value and uses it both for the property and to choose between
    // unmapping and mapping.
    return onWindow(display, windowId, [state](Display *connection, Window window) {
        const Atom wmState = XInternAtom(connection, "WM_STATE", False);
        long data[2] = {state, 0}; // the state and no icon window
        XChangeProperty(connection, window, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(data), 2);
        // IconicState hides the window by unmapping it. Any other state maps it again and raises
        // it above its siblings.
        if (state == IconicState) {
            XUnmapWindow(connection, window);
        } else {
            XMapWindow(connection, window);
            XRaiseWindow(connection, window);
        }
        return true;
    });
}

} // namespace

bool requestWindowClose(const QString &display, const QString &windowId)
{
    return onWindow(display, windowId, [](Display *connection, Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask, Xlib delivers the event to the client that created the window,
        // which is the program under test.
        return XSendEvent(connection, window, False, NoEventMask, &event) != 0;
    });
}

bool iconifyWindow(const QString &display, const QString &windowId)
{
    return setWindowState(display, windowId, IconicState);
}

bool restoreWindow(const QString &display, const QString &windowId)
{
    return setWindowState(display, windowId, NormalState);
}
