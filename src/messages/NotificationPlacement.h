#pragma once

#include <QPoint>
#include <QRect>

// Where the notification window goes when shown: the saved position, unless it is unset
// (below 1) or inside the last 50 pixels of the work area, in which case the window goes
// 200 pixels left of the work area's right edge and 200 above its bottom edge.
namespace NotificationPlacement {

QPoint place(const QPoint &saved, const QRect &workArea);

} // namespace NotificationPlacement
