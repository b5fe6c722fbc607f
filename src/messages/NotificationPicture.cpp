/*
 * Returns the cached picture for a path and pixel ratio, decoding the file again only when either
 * of them changes or when the last request found no file.
 */
#include "NotificationPicture.h"

#include "platform/LogCategories.h"
#include "widgets/DevicePicture.h"

#include <QFileInfo>
#include <QImageReader>

const QImage &NotificationPicture::picture(const QString &path, qreal devicePixelRatio)
{
    if (path != m_path || devicePixelRatio != m_ratio) {
        m_path = path;
        m_ratio = devicePixelRatio;
        m_picture = QImage();
        m_decoded = false;
    }
    // While the file is missing, m_decoded stays false, so each request checks for it again. A
    // file that exists but fails to decode is marked decoded and is not read again.
    if (!m_decoded && !path.isEmpty() && QFileInfo::exists(path)) {
        const QString file = DevicePicture::fileFor(path, devicePixelRatio);
        QImageReader reader(file);
        m_picture = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The ratio is set to 2 only when fileFor picked a file other than the path itself, which
        // is taken as its twice-size version.
        m_picture.setDevicePixelRatio(file == path ? 1.0 : 2.0);
        m_decoded = true;
        ++m_decodeCount;
        if (m_picture.isNull())
            qCWarning(lcMessages).noquote() << "The picture" << file << "cannot be read:" << reader.errorString();
    }
    return m_picture;
}
