/*
 * Decides whether windows are composited. Wayland counts as composited, and X11 only when some
 * client owns the compositing-manager selection of screen 0. Every other platform, and X11 without
 * a native connection, counts as not composited.
 */
#include "Compositor.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

bool x11CompositorRunning(xcb_connection_t *connection)
{
    const int screen = 0;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The only-if-exists flag of 1 keeps the atom from being created. If no client ever interned
    // the name, the atom comes back as XCB_ATOM_NONE and no manager can own the selection.
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()),
                              nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    // xcb allocates each reply, so the needed field is copied first and then the reply is released
    // with free().
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner)
        return false;
    // The selection is owned only while a compositing manager runs, so a live owner window is the
    // answer.
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

} // namespace

namespace Compositor {

bool isRunning()
{
    const QString platform = QGuiApplication::platformName();
    // The prefix check also covers platform names such as wayland-egl.
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
    if (platform != QLatin1String("xcb"))
        return false;
    // The offscreen platform answers for X11 too, without a connection.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    return connection && x11CompositorRunning(connection);
}

} // namespace Compositor
