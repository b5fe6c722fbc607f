/*
 * Chooses between a picture file and its @2x file by the screen's pixel ratio, then reads the
 * chosen file with a matching ratio.
 */
#include "DevicePicture.h"

#include <QFileInfo>
#include <QImageReader>

namespace DevicePicture {

QString fileFor(const QString &path, qreal devicePixelRatio)
{
    // A ratio of 1.0 or below always uses the path as given, even when an @2x file exists.
    if (devicePixelRatio <= 1.0)
        return path;
    const QFileInfo file(path);
    const QString twiceSize = file.path() + u'/' + file.completeBaseName() + QStringLiteral("@2x.") + file.suffix();
    return QFileInfo::exists(twiceSize) ? twiceSize : path;
}

QImage read(const QString &path, qreal devicePixelRatio)
{
    const QString file = fileFor(path, devicePixelRatio);
    QImage picture = QImageReader(file).read();
    // The ratio is 2 only when the @2x file was read; a plain file keeps ratio 1 even on a 150 %
    // screen.
    picture.setDevicePixelRatio(file == path ? 1.0 : 2.0);
    return picture;
}

} // namespace DevicePicture
