/*
 * Derives the interface scale as the primary screen's logical DPI times its pixel ratio, over 96:
 * 96 DPI at ratio 1.5 gives 1.5.
 */
#include "ScreenScale.h"

#include <QGuiApplication>
#include <QScreen>

float GetScreenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0f;
    return ScreenScale::scaleFor(screen->logicalDotsPerInchY(), screen->devicePixelRatio());
}

namespace ScreenScale {

float scaleFor(qreal logicalDpiY, qreal devicePixelRatio)
{
    return static_cast<float>(logicalDpiY * devicePixelRatio / 96.0);
}

} // namespace ScreenScale
