#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The files of a program folder that belong to the site and the workstation rather than
// to the suite's program set: settings, the log, and the updater's own journal, lock and
// record of a failed update. No update package and no published module file may replace
// one of them, in any folder and in any letter case.
namespace SiteFiles {

inline constexpr char UpdateJournalName[] = "PalvenMainUpdate.journal";
inline constexpr char UpdateLockName[] = "PalvenMainUpdate.lock";
inline constexpr char UpdateLogName[] = "PalvenMainUpdate.log";
inline constexpr char FailedUpdateName[] = "PalvenMainUpdate.failed";

// SYSTEMSET.INI, TiShi.INI, linkd.ini, pvupdate.INI, the crash marker and the updater's
// files above; the log (palvenor.log and its rotations) besides.
const QStringList &names();
// True when the last component of relativeName ('\\' or '/' separated) is one of them.
bool isSiteFile(const QString &relativeName);
// U+0000 to U+001F, U+007F and U+0080 to U+009F.
bool isControlCharacter(QChar c);
// True for a name holding a control character: no program file has one, and a line break
// would split the lists that carry names.
bool hasControlCharacter(QStringView name);

} // namespace SiteFiles
