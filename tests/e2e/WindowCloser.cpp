/*
 * Sends one WM_DELETE_WINDOW client message to a window over a new Xlib connection to the given
 * display, then closes that connection.
 */
#include "WindowCloser.h"

// Xlib last: its macros (None, Bool, Status) clash with Qt's headers.
#include <X11/Xlib.h>

bool requestWindowClose(const QString &display, const QString &windowId)
{
    bool ok = false;
    // windowId is a decimal window id in text. Text that does not parse returns false without
    // opening the display.
    const Window window = windowId.toULong(&ok);
    if (!ok)
        return false;
    Display *connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // A nonzero result only means the event was sent, not that the window closed. XFlush pushes it
    // out before the connection closes.
    const bool sent = XSendEvent(connection, window, False, NoEventMask, &event) != 0;
    XFlush(connection);
    XCloseDisplay(connection);
    return sent;
}
