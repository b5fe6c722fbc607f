#include "ChartPicture.h"

#include "platform/AppError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

const QString PictureFolder = QStringLiteral("image\\flow\\");

// The file's name up to its first dot, then the suffix of the kind stored: the desk tells
// the kind from the whole name, so no other ".bmp" may stay in it. The separator of the
// stored names is taken out.
QString storedName(const QFileInfo &file, const QString &suffix)
{
    QString base = file.baseName();
    base.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (base.isEmpty())
        base = QStringLiteral("picture");
    return PictureFolder + base + suffix;
}

} // namespace

ChartPicture ChartPicture::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取图片文件：%1").arg(QFileInfo(path).fileName()));
    const QByteArray bytes = file.readAll();
    QImage image;
    if (!image.loadFromData(bytes))
        throw AppError(QStringLiteral("不是可用的图片文件：%1").arg(QFileInfo(path).fileName()));

    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        // The bytes must be of the kind the name says, as the desk writes them unchanged.
        const QByteArray format = suffix == QLatin1String("bmp") ? "BMP" : "JPG";
        QImage checked;
        if (checked.loadFromData(bytes, format.constData()))
            return {storedName(info, suffix == QLatin1String("bmp") ? QStringLiteral(".bmp") : QStringLiteral(".jpg")),
                    bytes};
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return {storedName(info, QStringLiteral(".jpg")), jpeg};
}
