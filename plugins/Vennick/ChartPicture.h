#pragma once

#include <QByteArray>
#include <QString>

// A picture file chosen for the chart, as sy_flowGroup_ctrls stores it: the desk writes
// Pic1 out as a bitmap when Pic1FileName contains ".bmp" and as a JPEG picture otherwise,
// so a bitmap or JPEG file is kept as it is and any other picture becomes a JPEG one.
struct ChartPicture
{
    QString fileName; // under the program folder: "image\flow\" and the file's own name
    QByteArray bytes;

    // Throws AppError with a message for the user when the file is not a readable picture.
    static ChartPicture fromFile(const QString &path);
};
