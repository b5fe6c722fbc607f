/*
 * Renders a solid-colour RGB32 image of the given size and returns its bytes encoded as a BMP file
 * in memory.
 */
#include "TestPictures.h"

#include <QBuffer>
#include <QImage>

QByteArray bitmapOfColour(const QColor &colour, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}
