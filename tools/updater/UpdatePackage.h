#pragma once

#include "PackageManifest.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <limits>

// An update package: a zip archive, read with libarchive. Its entries must be plain
// files and folders with relative names that stay inside the program folder; one of
// them is the manifest, which lists every other file with its SHA-256.
class UpdatePackage
{
public:
    explicit UpdatePackage(QString archivePath);

    // Reads the whole archive without writing anything: refuses absolute names, names
    // that climb out, names with control characters, the site's own files (SiteFiles),
    // links and other special entries, files that take more than spaceAvailable bytes
    // together, and checks every file against the manifest. Returns the manifest; throws
    // UpdateError saying what is wrong.
    PackageManifest verify(qint64 spaceAvailable = std::numeric_limits<qint64>::max()) const;

    // Where a file of the package goes, by its path in the package.
    using Destination = std::function<QString(const QString &path)>;
    // Writes each file listed in the manifest to its destination (mode 0755 when the
    // entry is executable, else 0644), checking its SHA-256 again as it is written, so
    // that a package changed after verify() is refused. Throws UpdateError.
    void extract(const PackageManifest &manifest, const Destination &destination) const;

    // The normalised relative name of an entry ('\' read as '/', "." dropped); throws
    // UpdateError for an absolute name, one with a ".." component or a control character,
    // or a site file.
    static QString entryPath(const QString &name);

private:
    QString m_archivePath;
};
