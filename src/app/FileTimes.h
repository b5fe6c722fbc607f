#pragma once

#include <QDateTime>

class QFileDevice;
class QString;

// Size and last-write time of an existing file, the time in local time. The creation
// time is left out: Linux file systems keep their own birth time, which cannot be set
// from the database, and nothing reads it.
struct FileTimes
{
    qint64 size = 0;
    QDateTime lastWrite;
};

// The times of the file at path, converted to local time with the time-zone rules of
// that moment (so a summer time reads back as the summer time it was set to). Empty, with
// an invalid time, when there is no such file (a folder is no file).
FileTimes GetFileTimes(const QString &path);

// Sets the last-write time of an open file from a local date-time, converting it with
// the time-zone rules of that moment, the same rules GetFileTimes reads it back with.
// The last-access time is left unchanged; the creation time is the file system's own
// (see FileTimes). Throws AppError naming the file when the time cannot be set; buffered
// data is flushed first, so that a later write does not move the time again.
void SetFileDates(QFileDevice &file, const QDateTime &lastWrite);
