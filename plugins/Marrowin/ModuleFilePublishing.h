#pragma once

#include "ModuleSettingsQueries.h"

#include <QDateTime>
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
// administrator: an empty name, or one the workstations' update refuses (DistributedFile).
QString refusalOf(const QString &fileName, const QString &filePath);

// A time without its fraction of a second: the servers round fractions, which could carry
// a time into a later minute than the file's and make every workstation fetch it again.
QDateTime wholeSeconds(const QDateTime &time);
// The edit date a file dated fileDate is stored with when the row it replaces has the
// edit date previous (invalid: no such row). Workstations fetch a file only when its edit
// date falls in a later minute than their copy's, which carries the previous edit date: a
// replacement dated no later (an older build put back) is dated now, or a minute after
// the previous date when that is later still.
QDateTime editDateAfter(const QDateTime &fileDate, const QDateTime &previous);

// Reads the local file and gives the row to publish. Throws SettingsRefusal when the
// names are refused (refusalOf), the file cannot be read, or a module file has no owner.
FileToPublish prepare(const QString &localPath, const QString &fileName, const QString &filePath,
                      const QString &fileType, const QList<FormRow> &owners);

} // namespace ModuleFilePublishing
