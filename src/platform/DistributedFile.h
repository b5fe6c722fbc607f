#pragma once

#include <QString>

// The rule for the name of a file that a distribution writes into the program folder: the
// module-file update (at login and in 自动更新) and the publishing that feeds it, which
// refuses what the update would refuse. The name is relative to the program folder, with
// '\' or '/' between folders (PV_FileUpdate's FilePath and FileName joined by '\').
namespace DistributedFile {

inline constexpr qsizetype MaxNameLength = 200;

enum class Refusal {
    None,
    LeavesFolder,     // absolute, on a drive or climbing out with ".."
    ControlCharacter, // tab, line break, DEL or another control character
    TooLong,          // more than MaxNameLength characters
    SiteFile,         // the workstation's own settings or data (siteFiles())
};

Refusal refusalOf(const QString &relativeName);
// Why, in English, for the log and the update's list of files not written.
QString describe(Refusal refusal);
// The files of the program folder that belong to the workstation, as a user reads them:
// "SYSTEMSET.INI、TiShi.INI、…".
QString siteFiles();

} // namespace DistributedFile
