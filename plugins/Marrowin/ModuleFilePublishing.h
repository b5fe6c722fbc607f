#pragma once

#include "ModuleSettingsQueries.h"

#include <QList>
#include <QString>

// Turns a file the administrator chose into a row of PV_FileUpdate as the login's
// module-file update reads it: FileName and FilePath relative to the program folder with
// '\' between folders, the file's last-write time (whole seconds, local) as edit date.
namespace ModuleFilePublishing {

// The values of PV_FileUpdate.FileType.
inline const QString CommonType = QStringLiteral("公用"); // every workstation
inline const QString ModuleType = QStringLiteral("模块"); // workstations of users holding an owner

// The name a file is stored under: trimmed, '\' between folders, no separator at the end.
QString storedName(const QString &typed);
// The stored name suggested for a chosen file: its name, a library "X.so" as "X.dll",
// the name the catalogue's FormFile uses (the shell loads X.dll, or else X.so).
QString suggestedName(const QString &localPath);
// Empty when the stored name and sub-folder may be published; otherwise why not, for the
// administrator: a name that is empty, absolute, on a drive or climbing out with "..".
QString refusalOf(const QString &fileName, const QString &filePath);

// Reads the local file and gives the row to publish. Throws SettingsRefusal when the
// names are refused (refusalOf), the file cannot be read, or a module file has no owner.
FileToPublish prepare(const QString &localPath, const QString &fileName, const QString &filePath,
                      const QString &fileType, const QList<FormRow> &owners);

} // namespace ModuleFilePublishing
