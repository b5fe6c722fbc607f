#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the notification window goes when shown: the saved position, unless it is unset
// (below 1) or inside the last 50 pixels of the work area, in which case the window goes
// 200 pixels left of the work area's right edge and 200 above its bottom edge. Then moved
// in as far as needed for the window of that size to lie wholly inside the work area (a
// picture wider than 200 pixels, a position saved on a larger screen).
namespace NotificationPlacement {

QPoint place(const QPoint &saved, const QRect &workArea, const QSize &window);

} // namespace NotificationPlacement
