#include "NotificationPlacement.h"

namespace {

constexpr int DefaultInset = 200;
constexpr int EdgeMargin = 50;

int placeOnAxis(int saved, int start, int length)
{
    const int end = start + length;
    if (saved < 1 || saved > end - EdgeMargin)
        return end - DefaultInset;
    return saved;
}

} // namespace

namespace NotificationPlacement {

QPoint place(const QPoint &saved, const QRect &workArea)
{
    return {placeOnAxis(saved.x(), workArea.x(), workArea.width()),
            placeOnAxis(saved.y(), workArea.y(), workArea.height())};
}

} // namespace NotificationPlacement
