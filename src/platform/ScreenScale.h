#pragma once

#include <QtGlobal>

// The screen's vertical pixels per inch divided by 96: 1.0 at 96 DPI, 1.5 at 144 DPI.
// 1.0 when there is no screen. Needs the application object.
float GetScreenScale();

namespace ScreenScale {

// Qt 6 reports a scaled screen as 96 logical DPI times a device pixel ratio; the
// product is the DPI the desktop is set to, which is what the scale stands for.
float scaleFor(qreal logicalDpiY, qreal devicePixelRatio);

} // namespace ScreenScale
