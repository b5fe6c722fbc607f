/*
 * Copies a picture stored in a database row to a file under the program folder. DownloadPicFile
 * picks the format from the file name, resolves the target, and returns early on a null blob or an
 * existing file. writePicture checks that the bytes decode in that format, creates the folder and
 * replaces the file atomically. Every exception ends in one log line, one message box and false.
 */
#include "PicFile.h"

#include "data/RowReader.h"
#include "platform/AppError.h"
#include "platform/AtomicFile.h"
#include "platform/LogCategories.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

void writePicture(const QString &target, const QByteArray &bytes, const char *format)
{
    QImage picture;
    // Decoding only checks the bytes: the file receives the original bytes, not a re-encoded
    // image.
    if (!picture.loadFromData(bytes, format))
        throw AppError(QStringLiteral("The picture for %1 is not a %2 picture").arg(target, QLatin1String(format)));
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Cannot create the folder %1").arg(folder));
    // A copy of a database picture, written again whenever it differs: no flush to the disk,
    // which made the first visit of a chart with a hundred pictures take seconds.
    writeFileAtomically(target, bytes, {.syncToDisk = false, .beforeReplace = {}});
}

} // namespace

bool DownloadPicFile(const QString &fileName, const RowReader &row, const QString &blobColumn,
                     const QString &subFolder, bool skipIfPresent, QWidget *parent)
{
    try {
        const QVariant blob = row.value(blobColumn);
        if (blob.isNull())
            return false;
        // For example, "Logo.BMP" and "a.bmp.jpg" both give BMP, and "logo.png" gives JPEG.
        const char *format = fileName.toLower().contains(QLatin1String(".bmp")) ? "BMP" : "JPEG";
        const QString target = ProgramFolder::resolve(subFolder + fileName);
        if (skipIfPresent && QFileInfo::exists(target))
            return true;
        writePicture(target, blob.toByteArray(), format);
        return true;
    } catch (const std::exception &) {
        qCWarning(lcShell).noquote() << "The picture" << subFolder + fileName
                                     << "cannot be written:" << errorText(std::current_exception());
        MessageBoxes::show(parent, QStringLiteral("下载图标文件失败!"), QStringLiteral("提示信息"), MessageIcon::Information);
        return false;
    }
}
