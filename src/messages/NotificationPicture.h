#pragma once

#include <QImage>
#include <QString>

// The notification window's picture, decoded once per file: every fade step draws the same
// picture, so a step costs a repaint, not a file read. A file that is missing is looked for
// again at the next request, so the picture appears once the file does.
class NotificationPicture
{
public:
    // The picture of the file (a path the image library reads) for a screen of this pixel
    // ratio, its twice-size version where there is one; null when it cannot be read.
    const QImage &picture(const QString &path, qreal devicePixelRatio = 1.0);
    // Files decoded so far.
    int decodeCount() const { return m_decodeCount; }

private:
    QString m_path;
    qreal m_ratio = 1.0;
    QImage m_picture;
    bool m_decoded = false;
    int m_decodeCount = 0;
};
