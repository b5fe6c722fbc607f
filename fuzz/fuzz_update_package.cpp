// The updater's package reader on any bytes as a zip archive: verify() refuses with
// UpdateError or gives a manifest whose every path is a normalised relative name, and
// extract() writes exactly the listed files, with their listed SHA-256, and nothing
// outside the program folder.
#include "FuzzSupport.h"

#include "PackageManifest.h"
#include "UpdateError.h"
#include "UpdatePackage.h"
#include "platform/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString root = scratchFolder().path();
    const QString archivePath = root + QStringLiteral("/package.zip");
    const QString programFolder = root + QStringLiteral("/program");
    resetFolder(programFolder);
    {
        QFile archive(archivePath);
        if (!archive.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || archive.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != qint64(size))
            fuzzFail("the package can be written", archivePath);
    }

    const UpdatePackage package(archivePath);
    PackageManifest manifest;
    try {
        manifest = package.verify();
    } catch (const UpdateError &) {
        return 0;
    }
    for (auto it = manifest.files.cbegin(); it != manifest.files.cend(); ++it) {
        FUZZ_CHECK(UpdatePackage::entryPath(it.key()) == it.key(), it.key());
        FUZZ_CHECK(it.value().size() == 64, it.key());
    }

    QStringList written;
    try {
        package.extract(manifest, [&](const QString &path) {
            const QString target = ProgramFolder::resolveIn(programFolder, path);
            FUZZ_CHECK(target.startsWith(programFolder + u'/'), target);
            written << QDir(programFolder).relativeFilePath(target);
            // As the updater's file set does: the folders exist before a file is written.
            QDir().mkpath(QFileInfo(target).absolutePath());
            return target;
        });
    } catch (const AppError &error) {
        fuzzFail("a verified package extracts", error.message());
    }
    written.sort();
    FUZZ_CHECK(filesBelow(root) == QStringList({QStringLiteral("package.zip")}) + [&] {
        QStringList inside;
        for (const QString &file : written)
            inside << QStringLiteral("program/") + file;
        return inside;
    }(), filesBelow(root).join(u'\n'));
    for (auto it = manifest.files.cbegin(); it != manifest.files.cend(); ++it) {
        const QString target = ProgramFolder::resolveIn(programFolder, it.key());
        FUZZ_CHECK(sha256Of(target) == it.value(), it.key());
    }
    return 0;
}
