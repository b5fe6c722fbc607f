#pragma once

#include <QDateTime>

class QFileDevice;
class QString;

// Size and times of an existing file, the times in local time.
struct FileTimes
{
    qint64 size = 0;
    QDateTime creation;  // invalid where the file system keeps no birth time
    QDateTime lastWrite;
};

// The times of the file at path, converted to local time with the time-zone rules of
// each moment (so a summer time reads back as the summer time it was set to). All
// invalid when the file does not exist.
FileTimes GetFileTimes(const QString &path);

// Sets the last-write time of an open file from a local date-time, converting it with
// the time-zone rules of that moment, the same rules GetFileTimes reads it back with.
// The last-access time is left unchanged. Linux file systems keep the creation (birth)
// time themselves, so the stored creation time is not applied. Throws AppError naming
// the file when the time cannot be set; buffered data is flushed first, so that a later
// write does not move the time again.
void SetFileDates(QFileDevice &file, const QDateTime &lastWrite);
