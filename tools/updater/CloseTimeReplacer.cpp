/*
 * Swaps the main program for its waiting copy as one guarded sequence. run() turns any exception
 * into a Failed outcome. replaceLocked() takes the update lock and recovers a cut-off file set.
 * replace() checks the names, the copy and the running program before FileSetReplacement renames
 * the copy into place. A missing name, program or copy gives NothingToDo rather than an error.
 */
#include "CloseTimeReplacer.h"

#include "RunningProgram.h"
#include "UpdateError.h"

#include "app/CloseTimeSwap.h"
#include "app/FileSetReplacement.h"
#include "app/PvUpdateFile.h"
#include "app/UpdateLock.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

using CloseTimeReplacer::Outcome;
using CloseTimeReplacer::Result;

// Copies in 64 KiB blocks. An empty block stops the copy only when an error is set; otherwise
// atEnd() ends the loop. The result takes the installed program's permissions and the source's
// modification time, so a 0755 program stays 0755 whatever the copy's mode.
void copyInto(const QString &source, const QString &destination, const QFileInfo &installed)
{
    QFile in(source);
    QFile out(destination);
    if (!in.open(QIODevice::ReadOnly))
        throw UpdateError(QStringLiteral("无法读取 %1：%2").arg(source, in.errorString()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw UpdateError(QStringLiteral("无法写入 %1：%2").arg(destination, out.errorString()));
    while (!in.atEnd()) {
        const QByteArray block = in.read(64 * 1024);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            throw UpdateError(QStringLiteral("无法读取 %1：%2").arg(source, in.errorString()));
        if (out.write(block) != block.size())
            throw UpdateError(QStringLiteral("无法写入 %1：%2").arg(destination, out.errorString()));
    }
    if (!out.flush() || !out.setPermissions(installed.permissions())
        || !out.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime))
        throw UpdateError(QStringLiteral("无法写入 %1：%2").arg(destination, out.errorString()));
}

// Whether the waiting copy is there at all; throws UpdateError for one that is a link or
// no regular file, which is never copied over the program.
bool waitingCopyIsThere(const QString &source, const QString &name)
{
    // lstat so a link is judged as itself, not as its target; any lstat failure, such as a missing
    // file, means there is no waiting copy.
    struct stat info {};
    if (::lstat(QFile::encodeName(source).constData(), &info) != 0)
        return false;
    if (S_ISLNK(info.st_mode))
        throw UpdateError(QStringLiteral("image 中的 %1 是链接，不能用来替换").arg(name));
    if (!S_ISREG(info.st_mode))
        throw UpdateError(QStringLiteral("image 中的 %1 不是普通文件，不能用来替换").arg(name));
    return true;
}

Outcome replace(int waitSeconds)
{
    const QString name = PvUpdateFile::mainProgramName();
    if (name.trimmed().isEmpty())
        return {Result::NothingToDo, QStringLiteral("pvupdate.INI 没有指定主程序")};
    const QString target = ProgramFolder::resolve(name);
    const QString source = ProgramFolder::resolve(PvUpdateFile::waitingCopyName(name));
    // The program file is checked first, and only then the copy, so the copy's link and file-type
    // refusals apply only when there is something to replace.
    if (!QFileInfo(target).isFile() || !waitingCopyIsThere(source, name))
        return {Result::NothingToDo, QStringLiteral("没有等待替换的 %1").arg(name)};
    // The shell starts the replacer only for a newer copy; an older one is never put back.
    if (!isWaitingCopyNewer(name))
        throw UpdateError(QStringLiteral("image 中的 %1 不比程序文件新，不替换").arg(name));
    // waitSeconds is in seconds, so 10 becomes a 10000 ms deadline.
    if (!RunningProgram::waitUntilEnded(target, waitSeconds * 1000))
        throw UpdateError(QStringLiteral("主程序 %1 在 %2 秒内没有退出").arg(name).arg(waitSeconds));

    FileSetReplacement replacement;
    const QString fresh = replacement.prepare(name);
    replacement.begin();
    // copyInto writes the fresh file that replace() then renames over the program in one step.
    try {
        copyInto(source, fresh, QFileInfo(target));
    } catch (const AppError &error) {
        replacement.abandon(error.message());
    }
    replacement.replace();
    replacement.commit();
    return {Result::Replaced, QStringLiteral("已用 image 中的新版本替换 %1").arg(name)};
}

// One updater at a time changes the program folder, and what a killed one left comes first.
Outcome replaceLocked(int waitSeconds)
{
    UpdateLock lock;
    if (!lock.acquire(waitSeconds * 1000))
        throw UpdateError(lock.failure());
    FileSetReplacement::recover();
    return replace(waitSeconds);
}

} // namespace

namespace CloseTimeReplacer {

Outcome run(int waitSeconds)
{
    try {
        return replaceLocked(waitSeconds);
    } catch (const std::exception &error) {
        // An AppError gives its own message; any other exception falls back to what() in the local
        // 8-bit encoding.
        const auto *appError = dynamic_cast<const AppError *>(&error);
        return {Result::Failed, appError ? appError->message() : QString::fromLocal8Bit(error.what())};
    }
}

} // namespace CloseTimeReplacer
