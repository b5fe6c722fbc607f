/*
 * Applies the naming rules for files that a distribution writes into the program folder. It also
 * turns a refusal into English text and lists the workstation's own files for the user.
 */
#include "DistributedFile.h"

#include "ProgramFolder.h"
#include "ShellLog.h"
#include "SiteFiles.h"

namespace DistributedFile {

// The checks run in this order and the first one that fails is reported. So a name that is too
// long and also holds a tab is refused as ControlCharacter.
Refusal refusalOf(const QString &relativeName)
{
    if (SiteFiles::hasControlCharacter(relativeName))
        return Refusal::ControlCharacter;
    if (relativeName.size() > MaxNameLength)
        return Refusal::TooLong;
    if (!ProgramFolder::staysInside(relativeName))
        return Refusal::LeavesFolder;
    if (SiteFiles::isSiteFile(relativeName))
        return Refusal::SiteFile;
    return Refusal::None;
}

QString describe(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None: break;
    case Refusal::LeavesFolder: return QStringLiteral("the name leaves the program folder");
    case Refusal::ControlCharacter: return QStringLiteral("the name holds a control character");
    case Refusal::TooLong:
        return QStringLiteral("the name is longer than %1 characters").arg(MaxNameLength);
    case Refusal::SiteFile: return QStringLiteral("the name is one of the workstation's own settings or data files");
    }
    // Refusal::None gives empty text.
    return {};
}

QString siteFiles()
{
    // The names are joined by the same separator, and the log file's name comes last with an
    // asterisk after it.
    return SiteFiles::names().join(QStringLiteral("、")) + QStringLiteral("、") + QLatin1String(ShellLog::FileName)
        + QStringLiteral("*");
}

} // namespace DistributedFile
