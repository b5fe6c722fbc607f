#include "DistributedFile.h"

#include "CrashTrace.h"
#include "ProgramFolder.h"
#include "ShellLog.h"

#include <QStringList>

#include <algorithm>

namespace {

// Written by the site or by the shell itself and read at every start: a distributed copy
// would change the link server, the password key or what the next start believes.
const QStringList &siteFileNames()
{
    static const QStringList names{QStringLiteral("SYSTEMSET.INI"), QStringLiteral("TiShi.INI"),
                                   QStringLiteral("linkd.ini"),     QStringLiteral("pvupdate.INI"),
                                   QLatin1String(CrashTrace::MarkerFileName)};
    return names;
}

// The log and its older generations (palvenor.log.1, ...).
bool isLogFile(const QString &name)
{
    return name.startsWith(QLatin1String(ShellLog::FileName), Qt::CaseInsensitive);
}

// Where the name lands when it is a file directly in the program folder: its one component
// other than "."; empty for a name inside a sub-folder.
QString topLevelName(const QString &relativeName)
{
    QStringList components = QString(relativeName).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    components.removeAll(QStringLiteral("."));
    return components.size() == 1 ? components.first() : QString();
}

bool isSiteFile(const QString &relativeName)
{
    const QString name = topLevelName(relativeName);
    if (name.isEmpty())
        return false;
    return isLogFile(name) || siteFileNames().contains(name, Qt::CaseInsensitive);
}

bool hasControlCharacter(const QString &name)
{
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

namespace DistributedFile {

Refusal refusalOf(const QString &relativeName)
{
    if (hasControlCharacter(relativeName))
        return Refusal::ControlCharacter;
    if (relativeName.size() > MaxNameLength)
        return Refusal::TooLong;
    if (!ProgramFolder::staysInside(relativeName))
        return Refusal::LeavesFolder;
    if (isSiteFile(relativeName))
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
    return {};
}

QString siteFiles()
{
    return siteFileNames().join(QStringLiteral("、")) + QStringLiteral("、") + QLatin1String(ShellLog::FileName)
        + QStringLiteral("*");
}

} // namespace DistributedFile
