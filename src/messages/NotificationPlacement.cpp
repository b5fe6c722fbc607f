/*
 * Places the notification window by applying one rule to each axis separately: pick the saved or
 * default position, then clamp it into the work area.
 */
#include "NotificationPlacement.h"

#include <algorithm>

namespace {

constexpr int DefaultInset = 200;
constexpr int EdgeMargin = 50;

int placeOnAxis(int saved, int start, int length, int windowLength)
{
    const int end = start + length;
    // For example, with a work area at x 0 and width 1920: a saved x of 0 or 1900 becomes 1720,
    // and a saved x of 1000 stays 1000.
    const int place = saved < 1 || saved > end - EdgeMargin ? end - DefaultInset : saved;
    // When the window is longer than the area, the left or top edge wins, because std::max is
    // applied last.
    return std::max(start, std::min(place, end - windowLength));
}

} // namespace

namespace NotificationPlacement {

QPoint place(const QPoint &saved, const QRect &workArea, const QSize &window)
{
    return {placeOnAxis(saved.x(), workArea.x(), workArea.width(), window.width()),
            placeOnAxis(saved.y(), workArea.y(), workArea.height(), window.height())};
}

} // namespace NotificationPlacement
