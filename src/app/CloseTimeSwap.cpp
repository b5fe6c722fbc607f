#include "CloseTimeSwap.h"

#include "FileTimes.h"
#include "PvUpdateFile.h"
#include "SuiteProgram.h"

#include "platform/AppError.h"
#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"

#include <QDateTime>
#include <QString>

namespace {

const QString ReplacerName = QStringLiteral("pvupdatemain.exe");
// Seconds are dropped on purpose: the distribution's dates have minute precision.
const QString MinuteFormat = QStringLiteral("yyyy-MM-dd hh:mm");

// The last write of a file of the program folder, to the minute; empty when it is no file.
QString lastWriteMinute(const QString &relativeName)
{
    const QDateTime lastWrite = GetFileLastWrite(ProgramFolder::resolve(relativeName));
    return lastWrite.isValid() ? lastWrite.toString(MinuteFormat) : QString();
}

bool runCloseTimeSwap()
{
    const QString mainName = PvUpdateFile::mainProgramName();
    if (mainName.trimmed().isEmpty() || !isWaitingCopyNewer(mainName))
        return false;
    qCInfo(lcUpdate).noquote() << "A newer" << mainName << "waits as" << PvUpdateFile::waitingCopyName(mainName)
                               << "; starting" << ReplacerName;
    if (startSuiteProgram(ReplacerName))
        return true;
    qCWarning(lcUpdate).noquote() << "The replacer" << ReplacerName << "could not be started";
    return false;
}

} // namespace

QDateTime GetFileLastWrite(const QString &path)
{
    return GetFileTimes(path).lastWrite;
}

bool isWaitingCopyNewer(const QString &mainName)
{
    const QString installed = lastWriteMinute(mainName);
    const QString waiting = lastWriteMinute(PvUpdateFile::waitingCopyName(mainName));
    return !installed.isEmpty() && !waiting.isEmpty() && installed < waiting;
}

bool RunCloseTimeSwap()
{
    try {
        return runCloseTimeSwap();
    } catch (...) {
        // Silent for the user by design: the window is closing and nothing may stop it.
        qCWarning(lcUpdate).noquote() << "The close-time swap check failed:" << errorText(std::current_exception());
        return false;
    }
}
