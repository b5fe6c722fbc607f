/*
 * Builds zip-format update packages for tests with libarchive. addFile records an entry and lists
 * its SHA-256 in hex for the manifest, while addRawEntry records an entry without listing it.
 * write puts a manifest entry first, unless setWithoutManifest was called, and then writes every
 * recorded entry in the order added through writeEntry. The manifest is either the override text
 * or a "version" line followed by one "hash, two blanks, name" line per listed name, ordered by
 * name.
 */
#include "TestPackage.h"

#include <QCryptographicHash>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

// Deleter for the writer handle, so it is freed on every exit from write, including after a
// failure partway through.
struct WriterFree
{
    void operator()(archive *handle) const { archive_write_free(handle); }
};

// Writes one header and, for a non-empty file, its bytes; false when libarchive refuses the header
// or takes fewer bytes than given. Folders and links get fixed modes and no data, and a link's
// target is read from data. The entry object is freed when this returns.
bool writeEntry(archive *handle, const TestPackage::Entry &item)
{
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname_utf8(entry.get(), item.name.toUtf8().constData());
    switch (item.kind) {
    case TestPackage::Entry::Kind::File:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), item.executable ? 0755 : 0644);
        archive_entry_set_size(entry.get(), item.data.size());
        break;
    case TestPackage::Entry::Kind::Folder:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        archive_entry_set_perm(entry.get(), 0755);
        break;
    case TestPackage::Entry::Kind::Symlink:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_perm(entry.get(), 0777);
        archive_entry_set_symlink_utf8(entry.get(), item.data.constData());
        break;
    }
    if (archive_write_header(handle, entry.get()) != ARCHIVE_OK)
        return false;
    // Only files carry data; an empty file is written as a header alone.
    if (item.kind == TestPackage::Entry::Kind::File && !item.data.isEmpty())
        return archive_write_data(handle, item.data.constData(), size_t(item.data.size())) == item.data.size();
    return true;
}

} // namespace

void TestPackage::addFile(const QString &name, const QByteArray &data, bool executable)
{
    m_entries.append({name, data, Entry::Kind::File, executable});
    // QMap keeps manifest lines sorted by name. Adding the same name twice appends a second
    // archive entry but keeps one manifest line holding the later hash.
    m_listed.insert(name, QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// Raw entries go into the archive as given and never into the manifest, so a test can add folders,
// links or unlisted files.
void TestPackage::addRawEntry(const Entry &entry)
{
    m_entries.append(entry);
}

QByteArray TestPackage::manifestText() const
{
    // An empty override counts as no override, so setManifestText with empty text falls back to
    // the generated manifest.
    if (!m_manifestOverride.isEmpty())
        return m_manifestOverride;
    QByteArray text = "version " + m_version.toUtf8() + '\n';
    for (auto it = m_listed.cbegin(); it != m_listed.cend(); ++it)
        text += it.value() + "  " + it.key().toUtf8() + '\n';
    return text;
}

bool TestPackage::write(const QString &path, QString *error) const
{
    // ok is chained: after the first failure no further entry, nor the close, is attempted. The
    // message is taken from the handle, which WriterFree still frees afterwards.
    std::unique_ptr<archive, WriterFree> handle(archive_write_new());
    archive_write_set_format_zip(handle.get());
    bool ok = archive_write_open_filename(handle.get(), QFile::encodeName(path).constData()) == ARCHIVE_OK;
    QList<Entry> entries = m_entries;
    if (!m_withoutManifest)
        entries.prepend({QStringLiteral("palvenor-manifest.txt"), manifestText()});
    for (const Entry &entry : std::as_const(entries))
        ok = ok && writeEntry(handle.get(), entry);
    ok = ok && archive_write_close(handle.get()) == ARCHIVE_OK;
    if (!ok && error)
        *error = QString::fromLocal8Bit(archive_error_string(handle.get()));
    return ok;
}
