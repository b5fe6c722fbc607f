#include "NotificationPicture.h"

#include "platform/LogCategories.h"

#include <QFileInfo>
#include <QImageReader>

const QImage &NotificationPicture::picture(const QString &path)
{
    if (path != m_path) {
        m_path = path;
        m_picture = QImage();
        m_decoded = false;
    }
    if (!m_decoded && !path.isEmpty() && QFileInfo::exists(path)) {
        QImageReader reader(path);
        m_picture = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        m_decoded = true;
        ++m_decodeCount;
        if (m_picture.isNull())
            qCWarning(lcMessages).noquote() << "The picture" << path << "cannot be read:" << reader.errorString();
    }
    return m_picture;
}
