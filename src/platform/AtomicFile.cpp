#include "AtomicFile.h"

#include "AppError.h"

#include <QSaveFile>

namespace {

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw AppError(QStringLiteral("Cannot write the file %1: %2").arg(path, reason));
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    // Unbuffered, so that a short write shows in write()'s result: a flush that fails
    // inside commit() can go unnoticed and rename a cut file into place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        refuse(path, file.errorString());
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        refuse(path, written < 0 ? file.errorString()
                                 : QStringLiteral("only %1 of %2 bytes could be written").arg(written).arg(bytes.size()));
    }
    if (!file.commit())
        refuse(path, file.errorString());
}
