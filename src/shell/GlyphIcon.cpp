/*
 * Draws the shell's line icons with QPainter into a transparent pixmap of 16 by 16 logical units
 * at device pixel ratio 2, so each icon has 32 by 32 device pixels. Every glyph uses the same grey
 * pen with round caps and joins.
 */
#include "GlyphIcon.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace {

constexpr int LogicalSize = 16;
constexpr qreal PixelRatio = 2.0;

// Coordinates are logical units from 0 to 16; the pixmap's device pixel ratio scales them to
// device pixels.
void drawGlyph(QPainter &painter, Glyph glyph)
{
    switch (glyph) {
    case Glyph::Search:
        // The lens sits top-left, and its handle runs from the lens's lower right toward the
        // corner.
        painter.drawEllipse(QRectF(2.5, 2.5, 8.5, 8.5));
        painter.drawLine(QPointF(10.0, 10.0), QPointF(13.8, 13.8));
        break;
    case Glyph::Clear:
        painter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        painter.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        break;
    case Glyph::Collapse:
        // Two upward chevrons, one stacked above the other.
        painter.drawPolyline(QPolygonF({QPointF(3.5, 6.5), QPointF(8.0, 2.5), QPointF(12.5, 6.5)}));
        painter.drawPolyline(QPolygonF({QPointF(3.5, 13.0), QPointF(8.0, 9.0), QPointF(12.5, 13.0)}));
        break;
    case Glyph::Menu:
        for (const qreal y : {4.0, 8.0, 12.0})
            painter.drawLine(QPointF(3.0, y), QPointF(13.0, y));
        break;
    case Glyph::Home:
        // The roof's apex is at (8, 2.5), the walls drop to 13.5, and a short door line stands at
        // the centre.
        painter.drawPolyline(QPolygonF({QPointF(2.0, 8.0), QPointF(8.0, 2.5), QPointF(14.0, 8.0)}));
        painter.drawPolyline(
            QPolygonF({QPointF(4.0, 7.0), QPointF(4.0, 13.5), QPointF(12.0, 13.5), QPointF(12.0, 7.0)}));
        painter.drawLine(QPointF(8.0, 13.5), QPointF(8.0, 10.0));
        break;
    }
}

} // namespace

QIcon glyphIcon(Glyph glyph)
{
    // 16 × 2 gives a 32-pixel square; after setDevicePixelRatio the pixmap lays out as 16 logical
    // pixels.
    QPixmap pixmap(QSize(LogicalSize, LogicalSize) * PixelRatio);
    pixmap.setDevicePixelRatio(PixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(110, 116, 126), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    drawGlyph(painter, glyph);
    // The painter is ended before the pixmap is wrapped, so the icon holds the finished drawing.
    painter.end();
    return QIcon(pixmap);
}
