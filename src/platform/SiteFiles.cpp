#include "SiteFiles.h"

#include "CrashTrace.h"
#include "ShellLog.h"

#include <algorithm>

namespace SiteFiles {

const QStringList &names()
{
    // Written by the site or by the shell and its updater and read at every start: a
    // distributed copy would change the link server, the password key or what the next
    // start believes.
    static const QStringList names{QStringLiteral("SYSTEMSET.INI"),          QStringLiteral("TiShi.INI"),
                                   QStringLiteral("linkd.ini"),              QStringLiteral("pvupdate.INI"),
                                   QLatin1String(CrashTrace::MarkerFileName), QLatin1String(UpdateJournalName),
                                   QLatin1String(UpdateLockName),            QLatin1String(UpdateLogName),
                                   QLatin1String(FailedUpdateName)};
    return names;
}

bool isSiteFile(const QString &relativeName)
{
    QString separated = relativeName;
    separated.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString fileName = separated.section(QLatin1Char('/'), -1);
    // palvenor.log, palvenor.log.1 and whatever rotation or copy a site keeps beside them.
    if (fileName.startsWith(QLatin1String(ShellLog::FileName), Qt::CaseInsensitive))
        return true;
    return names().contains(fileName, Qt::CaseInsensitive);
}

bool isControlCharacter(QChar c)
{
    return c.category() == QChar::Other_Control;
}

bool hasControlCharacter(QStringView name)
{
    return std::any_of(name.begin(), name.end(), isControlCharacter);
}

} // namespace SiteFiles
