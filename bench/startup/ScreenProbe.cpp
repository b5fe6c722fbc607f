/*
 * Holds one Xlib display connection, opened in the constructor and closed in the destructor, and
 * answers three questions about it: which window has the keyboard focus, where a window point lies
 * on the root window, and what pixels a screen rectangle holds. Callers check isOpen() first,
 * since the queries pass the connection to Xlib unchecked.
 */
#include "ScreenProbe.h"

// Xlib last: its macros (None, Bool, Status) clash with Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

ScreenProbe::ScreenProbe(const QString &display)
    : m_display(XOpenDisplay(display.toLocal8Bit().constData()))
{
}

ScreenProbe::~ScreenProbe()
{
    if (m_display)
        XCloseDisplay(m_display);
}

QString ScreenProbe::focusWindow() const
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(m_display, &focus, &revertTo);
    // None and PointerRoot are no window of a program.
    if (focus == 0 || focus == PointerRoot)
        return {};
    // The decimal form is what toScreen turns back into a window with toULong.
    return QString::number(focus);
}

QPoint ScreenProbe::toScreen(const QString &windowId, const QPoint &point) const
{
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, windowId.toULong(), DefaultRootWindow(m_display), point.x(), point.y(), &x, &y,
                          &child);
    return {x, y};
}

QImage ScreenProbe::grab(const QRect &area) const
{
    const QRect screen(0, 0, DisplayWidth(m_display, DefaultScreen(m_display)),
                       DisplayHeight(m_display, DefaultScreen(m_display)));
    // Only areas fully on the screen are read: on a 1280-wide screen, QRect(1270, 0, 16, 16) gives
    // a null image.
    if (area.isEmpty() || !screen.contains(area))
        return {};
    XImage *pixels = XGetImage(m_display, DefaultRootWindow(m_display), area.x(), area.y(),
                               static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()), AllPlanes,
                               ZPixmap);
    if (!pixels)
        return {};
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x)
            image.setPixel(x, y, static_cast<QRgb>(XGetPixel(pixels, x, y)) | 0xff000000u);
    }
    XDestroyImage(pixels);
    return image;
}
