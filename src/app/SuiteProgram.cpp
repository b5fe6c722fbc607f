/*
 * Starts a suite program by trying its given name, then that name without a final ".exe" in any
 * case ("pvupdatemain.exe" then "pvupdatemain").
 */
#include "SuiteProgram.h"

#include "platform/ProgramFolder.h"
#include "platform/ProgramStarter.h"

#include <QString>
#include <QStringList>

bool startSuiteProgram(const QString &fileName)
{
    QStringList candidates{fileName};
    if (fileName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        candidates.append(fileName.chopped(4));
    for (const QString &candidate : candidates) {
        // A candidate that exists but fails to start falls through to the next.
        if (ProgramFolder::exists(candidate) && ProgramStarter::startProgram(ProgramFolder::resolve(candidate)))
            return true;
    }
    return false;
}
