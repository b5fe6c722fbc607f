#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// An update package for the tests, written as a real zip archive with libarchive: files
// with their manifest, and on demand entries that a sound package never has.
class TestPackage
{
public:
    struct Entry
    {
        enum class Kind { File, Folder, Symlink };
        QString name;
        QByteArray data; // a link's target for Symlink
        Kind kind = Kind::File;
        bool executable = false;
    };

    explicit TestPackage(QString version) : m_version(std::move(version)) {}

    // A file listed in the manifest with its true SHA-256.
    void addFile(const QString &name, const QByteArray &data, bool executable = false);
    // An entry written as given, not listed in the manifest.
    void addRawEntry(const Entry &entry);
    // The manifest lists this SHA-256 for name instead of the true one.
    void setListedSha256(const QString &name, const QByteArray &hexSha256) { m_listed.insert(name, hexSha256); }
    void setManifestText(const QByteArray &text) { m_manifestOverride = text; }
    void setWithoutManifest() { m_withoutManifest = true; }

    QByteArray manifestText() const;
    // Writes the archive; false with a message in *error when libarchive refuses.
    bool write(const QString &path, QString *error = nullptr) const;

private:
    QString m_version;
    QList<Entry> m_entries;
    QMap<QString, QByteArray> m_listed;
    QByteArray m_manifestOverride;
    bool m_withoutManifest = false;
};
