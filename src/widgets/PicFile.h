#pragma once

#include "data/RowReader.h"

#include <QString>

class QWidget;

// Writes the picture held in a blob column of the row to program folder + subFolder +
// fileName (subFolder may be empty or end with '\'). The picture is a bitmap when the
// lower-cased file name contains ".bmp", otherwise a JPEG picture; the bytes must decode
// as that kind and are written unchanged. A null blob gives false; with skipIfPresent an
// existing file gives true without decoding or writing the blob. Any failure, a target outside the
// program folder included, shows "下载图标文件失败!" and gives false.
bool DownloadPicFile(const QString &fileName, const RowReader &row, const QString &blobColumn,
                     const QString &subFolder, bool skipIfPresent, QWidget *parent = nullptr);
