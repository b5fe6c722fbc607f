/*
 * verify() and extract() each make their own pass over the zip through forEachEntry(). That opens
 * the archive afresh, normalises each name with entryPath(), refuses links, special files and file
 * names that differ only in case, and hands every entry to a visitor. verify() hashes every file,
 * keeps the manifest text aside and counts unpacked bytes against the free space, then checks
 * entries and manifest against each other. extract() takes that checked manifest, writes each
 * listed file where destination points and hashes it again, so a package changed between the
 * passes is caught.
 */
#include "UpdatePackage.h"

#include "UpdateError.h"

#include "platform/SiteFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

// 4 MiB; the manifest is held in memory, so its growth is bounded while it is read.
constexpr qint64 MaxManifestSize = 4 * 1024 * 1024;
constexpr size_t ReadBlockSize = 64 * 1024;

// Frees the handle on every way out of a function, thrown UpdateErrors included.
struct ArchiveFree
{
    void operator()(archive *handle) const { archive_read_free(handle); }
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveFree>;

QString archiveError(archive *handle)
{
    const char *text = archive_error_string(handle);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("未知错误");
}

[[noreturn]] void unreadable(archive *handle)
{
    throw UpdateError(QStringLiteral("更新包无法读取：%1").arg(archiveError(handle)));
}

ArchiveHandle openArchive(const QString &path)
{
    if (!QFile::exists(path))
        throw UpdateError(QStringLiteral("找不到更新包 %1").arg(path));
    ArchiveHandle handle(archive_read_new());
    // Only the zip format is enabled, so other archive kinds are not read.
    archive_read_support_format_zip(handle.get());
    if (archive_read_open_filename(handle.get(), QFile::encodeName(path).constData(), ReadBlockSize) != ARCHIVE_OK)
        throw UpdateError(QStringLiteral("更新包无法打开：%1").arg(archiveError(handle.get())));
    return handle;
}

QString rawName(archive_entry *entry)
{
    // The UTF-8 name is preferred. An entry with neither name gives an empty one, which
    // entryPath() refuses.
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *native = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(native);
    return {};
}

// A name as the log and the window can show it: control characters as \uXXXX.
QString printable(const QString &name)
{
    QString text;
    for (const QChar c : name)
        text += SiteFiles::isControlCharacter(c) ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')) : QString(c);
    return text;
}

enum class EntryKind { File, Folder };

// The kind of an entry that may be unpacked; links and special files are refused.
EntryKind entryKind(archive_entry *entry, const QString &name)
{
    // A hard-link entry is refused even when its file type reads as regular.
    if (archive_entry_hardlink(entry) || archive_entry_filetype(entry) == AE_IFLNK)
        throw UpdateError(QStringLiteral("更新包中的 %1 是链接，不能安装").arg(name));
    if (archive_entry_filetype(entry) == AE_IFDIR)
        return EntryKind::Folder;
    if (archive_entry_filetype(entry) != AE_IFREG)
        throw UpdateError(QStringLiteral("更新包中的 %1 不是普通文件").arg(name));
    return EntryKind::File;
}

// Reads the entry's bytes, handing each block to sink; returns their SHA-256 in hex.
QByteArray readData(archive *handle, const std::function<void(const char *, qsizetype)> &sink)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char block[ReadBlockSize];
    for (;;) {
        const la_ssize_t size = archive_read_data(handle, block, sizeof block);
        if (size < 0)
            unreadable(handle);
        // A zero size ends this entry's data; a negative one is an archive error.
        if (size == 0)
            break;
        hash.addData(QByteArrayView(block, size));
        // The block is hashed before sink sees it, and a sink may throw to stop the read early.
        sink(block, size);
    }
    return hash.result().toHex();
}

// Calls visit for every entry with its checked path and kind.
void forEachEntry(const QString &archivePath,
                  const std::function<void(archive *, archive_entry *, const QString &, EntryKind)> &visit)
{
    ArchiveHandle handle = openArchive(archivePath);
    QSet<QString> seen;
    archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(handle.get(), &entry)) == ARCHIVE_OK) {
        const QString name = rawName(entry);
        const QString path = UpdatePackage::entryPath(name);
        // The raw name, not the normalised path, goes into the error messages, so the user sees
        // what the package holds.
        const EntryKind kind = entryKind(entry, name);
        // The program folder matches names without regard to case: two entries that
        // differ only in case would land on one file.
        if (kind == EntryKind::File) {
            if (seen.contains(path.toLower()))
                throw UpdateError(QStringLiteral("更新包两次含有 %1").arg(name));
            seen.insert(path.toLower());
        }
        visit(handle.get(), entry, path, kind);
    }
    // Any status other than ARCHIVE_OK ends the loop; only ARCHIVE_EOF is a clean end.
    if (status != ARCHIVE_EOF)
        unreadable(handle.get());
}

} // namespace

UpdatePackage::UpdatePackage(QString archivePath)
    : m_archivePath(std::move(archivePath))
{
}

// Backslashes become '/', empty and '.' parts are dropped, and the rest is joined, so "bin\.//app"
// becomes "bin/app". A leading '/', a drive letter such as "C:" or any ".." part is refused, as
// are control characters and the site's own files.
QString UpdatePackage::entryPath(const QString &name)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    QString separated = name;
    separated.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (separated.startsWith(QLatin1Char('/')) || driveLetter.match(separated).hasMatch())
        throw UpdateError(QStringLiteral("更新包中的 %1 使用了绝对路径，不能安装").arg(name));
    QStringList components = separated.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Dropped before the '..' check, so "./a" passes as "a" while "a/../b" is refused outright.
    components.removeAll(QStringLiteral("."));
    if (components.contains(QStringLiteral("..")))
        throw UpdateError(QStringLiteral("更新包中的 %1 指向程序文件夹之外，不能安装").arg(name));
    if (components.isEmpty())
        throw UpdateError(QStringLiteral("更新包中有一个没有名称的条目"));
    const QString path = components.join(QLatin1Char('/'));
    if (SiteFiles::hasControlCharacter(path))
        throw UpdateError(QStringLiteral("更新包中的条目 %1 的名称含有控制字符，不能安装").arg(printable(path)));
    if (SiteFiles::isSiteFile(path))
        throw UpdateError(QStringLiteral("更新包中的 %1 会替换本站点自己的设置或数据文件，不能安装").arg(path));
    return path;
}

PackageManifest UpdatePackage::verify(qint64 spaceAvailable) const
{
    QMap<QString, QByteArray> hashes;
    QByteArray manifestText;
    bool hasManifest = false;
    qint64 unpackedSize = 0;
    forEachEntry(m_archivePath, [&](archive *handle, archive_entry *, const QString &path, EntryKind kind) {
        if (kind == EntryKind::Folder)
            return;
        // Compared after normalising, so "./palvenor-manifest.txt" is also taken as the manifest.
        // Its bytes are neither counted as unpacked size nor hashed into the file list.
        if (path == PackageManifest::fileName()) {
            hasManifest = true;
            readData(handle, [&](const char *data, qsizetype size) {
                manifestText.append(data, size);
                if (manifestText.size() > MaxManifestSize)
                    throw UpdateError(QStringLiteral("更新包的清单过大"));
            });
            return;
        }
        hashes.insert(path, readData(handle, [&](const char *, qsizetype size) {
            // Counted as it is read, so that a package far larger than the disk is not read to its end.
            unpackedSize += size;
            if (unpackedSize > spaceAvailable)
                throw UpdateError(QStringLiteral("磁盘空间不足：更新包的文件超过程序文件夹所在磁盘的可用空间（%1）")
                                      .arg(QLocale::c().formattedDataSize(spaceAvailable)));
        }));
    });
    // Checked only after the whole pass, since the manifest may come anywhere in the zip.
    if (!hasManifest)
        throw UpdateError(QStringLiteral("更新包中没有清单 %1").arg(PackageManifest::fileName()));

    PackageManifest manifest = PackageManifest::parse(manifestText);
    // The manifest names files as the entries do, so its names are read the same way.
    QMap<QString, QByteArray> listed;
    // Listed paths go through the same refusals, so an absolute path or a site file in the
    // manifest stops the update like such an entry would.
    for (auto it = manifest.files.cbegin(); it != manifest.files.cend(); ++it)
        listed.insert(entryPath(it.key()), it.value());
    manifest.files = listed;
    // Together the two loops demand the same set of paths with equal hashes. An extra entry, a
    // wrong hash, or a listed file the package lacks each stops the update.
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it) {
        if (!manifest.files.contains(it.key()))
            throw UpdateError(QStringLiteral("更新包中的 %1 不在清单中").arg(it.key()));
        if (manifest.files.value(it.key()) != it.value())
            throw UpdateError(QStringLiteral("更新包中的 %1 与清单的校验值不符").arg(it.key()));
    }
    for (auto it = manifest.files.cbegin(); it != manifest.files.cend(); ++it) {
        if (!hashes.contains(it.key()))
            throw UpdateError(QStringLiteral("更新包中缺少清单列出的 %1").arg(it.key()));
    }
    return manifest;
}

void UpdatePackage::extract(const PackageManifest &manifest, const Destination &destination) const
{
    forEachEntry(m_archivePath, [&](archive *handle, archive_entry *entry, const QString &path, EntryKind kind) {
        // Entries the manifest does not list are skipped, so only files that verify() accepted are
        // written.
        if (kind == EntryKind::Folder || !manifest.files.contains(path))
            return;
        const QString target = destination(path);
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw UpdateError(QStringLiteral("无法写入 %1：%2").arg(target, file.errorString()));
        const QByteArray hash = readData(handle, [&](const char *data, qsizetype size) {
            if (file.write(data, size) != size)
                throw UpdateError(QStringLiteral("无法写入 %1：%2").arg(target, file.errorString()));
        });
        // The file is already written when this fires; the check catches a package changed on disk
        // after verify() read it.
        if (hash != manifest.files.value(path))
            throw UpdateError(QStringLiteral("更新包中的 %1 在检查之后被改动").arg(path));
        // Any execute bit in the entry gives rwxr-xr-x, otherwise rw-r--r--; the entry's other
        // mode bits are not kept.
        const bool executable = (archive_entry_perm(entry) & 0111) != 0;
        QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (executable)
            permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        if (!file.flush() || !file.setPermissions(permissions))
            throw UpdateError(QStringLiteral("无法写入 %1：%2").arg(target, file.errorString()));
    });
}
