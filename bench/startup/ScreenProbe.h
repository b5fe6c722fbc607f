#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

// Looks at an X display directly, without starting a program per look: which window has
// the keyboard focus and what a few pixels of the screen show. Fast enough to poll every
// few milliseconds, so a figure ends when the window is really painted, not when it is
// only mapped. Window ids are xdotool's decimal ids.
class ScreenProbe
{
public:
    explicit ScreenProbe(const QString &display);
    ~ScreenProbe();
    ScreenProbe(const ScreenProbe &) = delete;
    ScreenProbe &operator=(const ScreenProbe &) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // The window that has the keyboard focus; empty when none does.
    QString focusWindow() const;
    // Where a point of the window's client area is on the screen.
    QPoint toScreen(const QString &windowId, const QPoint &point) const;
    // The screen's pixels in the area (RGB32); a null image when the area is off the screen.
    QImage grab(const QRect &area) const;

private:
    struct _XDisplay *m_display = nullptr;
};
