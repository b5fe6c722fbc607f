#include "AtomicFile.h"

#include "AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw AppError(QStringLiteral("Cannot write the file %1: %2").arg(path, reason));
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The file a write lands in: the end of a chain of symbolic links, or path itself.
QString finalTarget(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink() && depth < 40; ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

QString temporaryNameBeside(const QFileInfo &target)
{
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part-")
        + QString::number(QRandomGenerator::global()->generate64(), 16);
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &bytes, const AtomicWriteOptions &options)
{
    writeFileAtomically(path, [&bytes](const AppendBytes &append) { append(bytes); }, options);
}

void writeFileAtomically(const QString &path, const std::function<void(const AppendBytes &)> &produce,
                         const AtomicWriteOptions &options)
{
    const QFileInfo target(finalTarget(path));
    const QByteArray targetName = QFile::encodeName(target.filePath());
    struct stat existing = {};
    const bool replacing = ::stat(targetName.constData(), &existing) == 0;

    // Unbuffered, so that a short write shows in write()'s result instead of in a flush
    // at close() that is easy to miss.
    QFile temporary(temporaryNameBeside(target));
    if (!temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        refuse(path, temporary.errorString());
    auto removeTemporary = qScopeGuard([&temporary] { temporary.remove(); });
    produce([&path, &temporary](QByteArrayView bytes) {
        const qint64 written = temporary.write(bytes.data(), bytes.size());
        if (written != bytes.size()) {
            refuse(path, written < 0 ? temporary.errorString()
                                     : QStringLiteral("only %1 of %2 bytes could be written").arg(written).arg(bytes.size()));
        }
    });
    // The mode bits themselves: QFile's permission flags would add the write bit that
    // the owner (or root) has without it.
    if (replacing && ::fchmod(temporary.handle(), existing.st_mode & 0777) != 0)
        refuse(path, systemReason());
    if (options.beforeReplace)
        options.beforeReplace(temporary);
    if (options.syncToDisk && ::fsync(temporary.handle()) != 0)
        refuse(path, systemReason());
    temporary.close();
    if (temporary.error() != QFileDevice::NoError)
        refuse(path, temporary.errorString());
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), targetName.constData()) != 0)
        refuse(path, systemReason());
    removeTemporary.dismiss();
}
