#include "MainProgramFiles.h"

#include "app/PvUpdateFile.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace MainProgramFiles {

QStringList paths()
{
    QStringList names{QFileInfo(QCoreApplication::applicationFilePath()).fileName()};
    // Untrimmed, as the close-time swap takes it.
    const QString configured = PvUpdateFile::mainProgramName();
    if (!configured.trimmed().isEmpty())
        names.append(configured);
    QStringList result;
    for (const QString &name : std::as_const(names)) {
        for (const QString &relative : {name, PvUpdateFile::waitingCopyName(name)}) {
            try {
                result.append(ProgramFolder::resolve(relative));
            } catch (const AppError &) {
                // A name that leaves the program folder was never written by the update.
            }
        }
    }
    result.removeDuplicates();
    return result;
}

} // namespace MainProgramFiles
