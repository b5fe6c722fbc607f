/*
 * Each call opens pvupdate.INI anew, so nothing is cached between calls.
 */
#include "PvUpdateFile.h"

#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"

namespace PvUpdateFile {

QString filePath()
{
    return ProgramFolder::resolve(QStringLiteral("pvupdate.INI"));
}

bool exists()
{
    return ProfileFile(filePath()).exists();
}

QString mainProgramName()
{
    return ProfileFile(filePath()).readString(QStringLiteral("SERVER"), QStringLiteral("main"));
}

QString waitingCopyName(const QString &mainName)
{
    // One backslash joins folder and name: "main.exe" gives image\main.exe.
    return QStringLiteral("image\\") + mainName;
}

} // namespace PvUpdateFile
