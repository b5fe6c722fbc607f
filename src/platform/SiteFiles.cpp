#include "SiteFiles.h"

#include <QStringList>

#include <algorithm>

namespace SiteFiles {

bool isSiteFile(const QString &relativeName)
{
    static const QStringList names{QStringLiteral("SYSTEMSET.INI"), QStringLiteral("TiShi.INI"),
                                   QStringLiteral("linkd.ini"),     QStringLiteral("pvupdate.INI"),
                                   QLatin1String(UpdateJournalName), QLatin1String(UpdateLockName),
                                   QLatin1String(UpdateLogName),     QLatin1String(FailedUpdateName)};
    QString separated = relativeName;
    separated.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString fileName = separated.section(QLatin1Char('/'), -1);
    // palvenor.log, palvenor.log.1 and whatever rotation or copy a site keeps beside them.
    if (fileName.startsWith(QLatin1String("palvenor.log"), Qt::CaseInsensitive))
        return true;
    return names.contains(fileName, Qt::CaseInsensitive);
}

bool isControlCharacter(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool hasControlCharacter(QStringView name)
{
    return std::any_of(name.begin(), name.end(), isControlCharacter);
}

} // namespace SiteFiles
