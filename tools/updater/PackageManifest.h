#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The list of an update package's files with their SHA-256 and the version the package
// brings, stored in the package as palvenor-manifest.txt:
//
//   version 1.1
//   <sha256 in hex>  <path with '/'>
//   ...
//
// The file lines have the form sha256sum writes, so that a package can be checked by hand.
class PackageManifest
{
public:
    static QString fileName();

    // Throws UpdateError on a malformed text, a missing version or a path listed twice.
    static PackageManifest parse(const QByteArray &text);
    // The text of a manifest (used by the tests' packages and matching what
    // scripts/make-update-package writes).
    QByteArray toText() const;

    QString version;
    // Path -> lower-case hex SHA-256.
    QMap<QString, QByteArray> files;
};
