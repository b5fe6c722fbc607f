#include "CloseTimeReplacer.h"

#include "FileSetReplacement.h"
#include "RunningProgram.h"
#include "UpdateError.h"

#include "app/PvUpdateFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

namespace {

using CloseTimeReplacer::Outcome;
using CloseTimeReplacer::Result;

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

Outcome replace(int waitSeconds)
{
    const QString name = PvUpdateFile::mainProgramName();
    if (name.trimmed().isEmpty())
        return {Result::NothingToDo, QStringLiteral("pvupdate.INI 没有指定主程序")};
    const QString target = ProgramFolder::resolve(name);
    const QString source = ProgramFolder::resolve(PvUpdateFile::waitingCopyName(name));
    if (!QFileInfo(target).isFile() || !QFileInfo(source).isFile())
        return {Result::NothingToDo, QStringLiteral("没有等待替换的 %1").arg(name)};
    if (!RunningProgram::waitUntilEnded(target, waitSeconds * 1000))
        throw UpdateError(QStringLiteral("主程序 %1 在 %2 秒内没有退出").arg(name).arg(waitSeconds));

    FileSetReplacement replacement(ProgramFolder::path());
    copyInto(source, replacement.prepare(name), QFileInfo(target));
    replacement.replace();
    replacement.commit();
    return {Result::Replaced, QStringLiteral("已用 image 中的新版本替换 %1").arg(name)};
}

} // namespace

namespace CloseTimeReplacer {

Outcome run(int waitSeconds)
{
    try {
        return replace(waitSeconds);
    } catch (const std::exception &error) {
        const auto *appError = dynamic_cast<const AppError *>(&error);
        return {Result::Failed, appError ? appError->message() : QString::fromLocal8Bit(error.what())};
    }
}

} // namespace CloseTimeReplacer
