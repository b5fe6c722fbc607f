#include "CloseTimeSwap.h"

#include "PvUpdateFile.h"
#include "SuiteProgram.h"

#include "platform/ProgramFolder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>

namespace {

const QString ReplacerName = QStringLiteral("pvupdatemain.exe");
const QString WaitingFolder = QStringLiteral("image\\");
// Seconds are dropped on purpose: the distribution's dates have minute precision.
const QString MinuteFormat = QStringLiteral("yyyy-MM-dd hh:mm");

bool isFileInProgramFolder(const QString &relativeName)
{
    return QFileInfo(ProgramFolder::resolve(relativeName)).isFile();
}

QString lastWriteMinute(const QString &relativeName)
{
    return GetFileLastWrite(ProgramFolder::resolve(relativeName)).toString(MinuteFormat);
}

bool runCloseTimeSwap()
{
    const QString mainName = PvUpdateFile::exists() ? PvUpdateFile::mainProgramName() : QString();
    if (mainName.trimmed().isEmpty())
        return false;
    const QString waitingCopy = WaitingFolder + mainName;
    if (!isFileInProgramFolder(mainName) || !isFileInProgramFolder(waitingCopy))
        return false;
    if (!(lastWriteMinute(mainName) < lastWriteMinute(waitingCopy)))
        return false;
    return startSuiteProgram(ReplacerName);
}

} // namespace

QDateTime GetFileLastWrite(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() ? file.lastModified().toLocalTime() : QDateTime();
}

bool RunCloseTimeSwap()
{
    try {
        return runCloseTimeSwap();
    } catch (...) {
        // Silent by design: the window is closing and nothing may stop it.
        return false;
    }
}
