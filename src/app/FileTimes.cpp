/*
 * Reads and sets the last-write time of files in local time, through QFileInfo and QFileDevice.
 */
#include "FileTimes.h"

#include "platform/AppError.h"

#include <QFileDevice>
#include <QFileInfo>

FileTimes GetFileTimes(const QString &path)
{
    const QFileInfo info(path);
    // A folder or a missing path gives size 0 and an invalid time.
    if (!info.isFile())
        return {};
    return {info.size(), info.lastModified().toLocalTime()};
}

void SetFileDates(QFileDevice &file, const QDateTime &lastWrite)
{
    if (!lastWrite.isValid())
        throw AppError(QStringLiteral("No valid edit time for %1.").arg(file.fileName()));
    if (!file.flush() || !file.setFileTime(lastWrite.toLocalTime(), QFileDevice::FileModificationTime))
        throw AppError(QStringLiteral("Cannot set the time of %1: %2").arg(file.fileName(), file.errorString()));
}
