#pragma once

#include <QByteArrayView>

#include <functional>

class QByteArray;
class QFileDevice;
class QString;

struct AtomicWriteOptions
{
    // Flush the new content to the disk before it replaces the file. Bulk writers of
    // many files turn it off: after a power cut, file systems that order a replacing
    // rename after its data (ext4 by default) still leave the old or the new file.
    bool syncToDisk = true;
    // Runs on the complete temporary file just before it replaces the file, for what
    // must hold from the first moment the file is seen (its times). May throw AppError.
    std::function<void(QFileDevice &)> beforeReplace;
};

// Replaces the file at path with bytes in one step: they go to a temporary file in the
// same folder, which is renamed over the file only when every byte was written, so a
// failure (full disk, size limit) leaves the old file whole and no temporary file behind.
// A replaced file keeps its permission bits; a new one gets those of the umask. A
// symbolic link is followed, so that the file it names is replaced. Throws AppError
// naming the file when it cannot be written.
void writeFileAtomically(const QString &path, const QByteArray &bytes, const AtomicWriteOptions &options = {});

// Appends the next bytes to the file being written; throws AppError naming the file when
// they cannot all be written.
using AppendBytes = std::function<void(QByteArrayView)>;

// The same for content that arrives in pieces (a large value read from a database), so
// that it never lies whole in memory: `produce` hands the pieces, in order, to the
// function it receives. Whatever `produce` throws leaves the old file whole, as a failed
// write does, and passes on unchanged.
void writeFileAtomically(const QString &path, const std::function<void(const AppendBytes &)> &produce,
                         const AtomicWriteOptions &options = {});
