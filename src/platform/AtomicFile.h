#pragma once

class QByteArray;
class QString;

// Replaces the file at path with bytes in one step: they go to a temporary file in the
// same folder, which is renamed over the file only when every byte was written, so a
// failure (full disk, size limit) leaves the old file whole. Throws AppError naming the
// file when it cannot be written.
void writeFileAtomically(const QString &path, const QByteArray &bytes);
