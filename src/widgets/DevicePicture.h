#pragma once

#include <QImage>
#include <QString>

// Pictures at the screen's pixel ratio. A picture file NAME.EXT may have a twice-size
// version NAME@2x.EXT beside it; on a screen of more than one device pixel per pixel (150 %,
// 200 %) that version is read, with its ratio set to 2, so that it takes the room of the
// first and stays sharp where the first would be stretched.
namespace DevicePicture {

// The file to read for a screen of this ratio: the twice-size version when the ratio is
// above 1 and that file exists, else the path itself.
QString fileFor(const QString &path, qreal devicePixelRatio);

// The picture of fileFor(path, ratio) with its ratio set; null when it cannot be read.
QImage read(const QString &path, qreal devicePixelRatio);

} // namespace DevicePicture
