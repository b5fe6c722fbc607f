#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Small lists the shell keeps per user and workstation in a folder of the program folder
// (<folder>/<user>@<host>.txt, both hex-encoded so that no user id can change the path):
// the program folder is this workstation's own, and such a list needs no schema on any
// backend. Every write replaces the file atomically.
namespace UserWorkstationFile {

// A module key is a module id and a sub-module id; anything longer is not one of ours.
inline constexpr int maxKeyLength = 100;

// The file of the user (trimmed, any letter case) on this workstation under folder.
QString path(const QString &folder, const QString &userId);
// The non-empty lines of the file's first maxBytes, without surrounding blanks; an empty
// list when the file does not exist, none (logged) when it cannot be read.
std::optional<QStringList> readLines(const QString &filePath, qint64 maxBytes);
// Replaces the file with the lines, creating its folder; false (logged with what) when the
// file cannot be written.
bool writeLines(const QString &filePath, const QStringList &lines, const char *what);

} // namespace UserWorkstationFile
