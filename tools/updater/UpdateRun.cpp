#include "UpdateRun.h"

#include "RunningProgram.h"
#include "UpdateError.h"
#include "UpdatePackage.h"

#include "app/FailedUpdate.h"
#include "app/SelfUpdate.h"
#include "app/SystemSettings.h"
#include "app/UpdateLock.h"
#include "platform/LogCategories.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramStarter.h"

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

const QString PackageFolder = QStringLiteral("updateFile/");
const QString DefaultMainProgram = QStringLiteral("palvenor");
// A second updater started by mistake waits this long for the first one, then says so.
constexpr int LockWaitMs = 5000;
// Room for the journal and the profile files beside the new files.
constexpr qint64 SpaceReserve = 1024 * 1024;

void checkOfferedVersion(const QString &offered, const QString &packageVersion)
{
    // A package of another version than the one offered would be fetched again at every start.
    if (!offered.isEmpty() && offered != packageVersion)
        throw UpdateError(QStringLiteral("更新包的版本 %1 与服务器提供的版本 %2 不符").arg(packageVersion, offered));
}

// What the new files may take of the disk of the program folder.
qint64 spaceAvailable()
{
    const QStorageInfo storage(ProgramFolder::path());
    if (!storage.isValid() || storage.bytesAvailable() < 0)
        return std::numeric_limits<qint64>::max();
    return std::max<qint64>(0, storage.bytesAvailable() - SpaceReserve);
}

} // namespace

UpdateRun::UpdateRun(int waitSeconds, FileSetReplacement::StepHook afterStep)
    : m_waitSeconds(waitSeconds)
    , m_afterStep(std::move(afterStep))
{
}

QString UpdateRun::packagePath()
{
    const QString offered = UpdateVersionFile::read().packageName;
    QStringList names{QStringLiteral("palvenor.zip"), QStringLiteral("palvenor")};
    if (UpdateVersionFile::isAcceptedPackageName(offered))
        names.prepend(offered);
    for (const QString &name : std::as_const(names)) {
        if (ProgramFolder::exists(PackageFolder + name))
            return ProgramFolder::resolve(PackageFolder + name);
    }
    return ProgramFolder::resolve(PackageFolder + names.constFirst());
}

QString UpdateRun::mainProgramName()
{
    const QString name = SystemSettings::file().readString(QStringLiteral("SERVER"), QStringLiteral("主程序名称")).trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..")
        || name == QLatin1String("."))
        return DefaultMainProgram;
    return name;
}

void UpdateRun::recoverInterrupted(const Progress &progress) const
{
    switch (FileSetReplacement::recover(m_afterStep)) {
    case FileSetReplacement::Recovery::NothingFound:
        break;
    case FileSetReplacement::Recovery::RolledBack:
        progress(0, QStringLiteral("上次中断的更新已撤回，原来的程序文件已恢复。"));
        break;
    case FileSetReplacement::Recovery::Finished:
        progress(0, QStringLiteral("上次中断的更新已完成。"));
        break;
    }
}

void UpdateRun::waitForShell(const Progress &progress, const QString &mainProgram) const
{
    progress(0, QStringLiteral("正在等待主程序退出……"));
    if (!RunningProgram::waitUntilEnded(mainProgram, m_waitSeconds * 1000))
        throw UpdateError(QStringLiteral("主程序 %1 在 %2 秒内没有退出").arg(mainProgramName()).arg(m_waitSeconds));
}

// All files of the package in place with its version recorded, or the old set as it was.
void UpdateRun::install(const Progress &progress, const UpdatePackage &package, const PackageManifest &manifest) const
{
    progress(30, QStringLiteral("正在写入新文件……"));
    FileSetReplacement replacement(m_afterStep);
    QHash<QString, QString> destinations;
    for (auto it = manifest.files.cbegin(); it != manifest.files.cend(); ++it)
        destinations.insert(it.key(), replacement.prepare(it.key()));
    replacement.setVersion(manifest.version);
    try {
        replacement.begin();
        int written = 0;
        package.extract(manifest, [&](const QString &path) {
            if (m_afterStep)
                m_afterStep(QStringLiteral("writing the new ") + path);
            progress(30 + 40 * written++ / std::max(1, replacement.count()), QStringLiteral("正在写入 %1……").arg(path));
            return destinations.value(path);
        });
    } catch (const AppError &error) {
        replacement.abandon(error.message());
    }

    progress(70, QStringLiteral("正在替换文件……"));
    replacement.replace();
    progress(85, QStringLiteral("正在记录版本号 %1……").arg(manifest.version));
    replacement.commit();
}

void UpdateRun::apply(const Progress &progress, Outcome &outcome)
{
    recoverInterrupted(progress);
    waitForShell(progress, ProgramFolder::resolve(mainProgramName()));

    const QString offered = m_offer.serverVersion.trimmed();
    const QString packageFile = packagePath();
    // A run cut off after the new set was complete: the shell is all that is left to start.
    if (!offered.isEmpty() && !isNewerVersion(offered, SystemSettings::installedVersion())) {
        QFile::remove(packageFile);
        outcome.current = true;
        outcome.version = offered;
        outcome.message = QStringLiteral("版本 %1 已经安装，无需更新。").arg(offered);
        return;
    }

    progress(10, QStringLiteral("正在检查更新包……"));
    if (QFileInfo::exists(packageFile) && !UpdateVersionFile::packageMatches(m_offer, packageFile))
        throw UpdateError(QStringLiteral("更新包与 updatevert.ini 中的 SHA256 不符"));
    const UpdatePackage package(packageFile);
    const PackageManifest manifest = package.verify(spaceAvailable());
    outcome.version = manifest.version;
    checkOfferedVersion(offered, manifest.version);

    install(progress, package, manifest);
    outcome.updated = true;
    outcome.message = QStringLiteral("已更新到版本 %1。").arg(outcome.version);
    qCInfo(lcUpdate) << "updated to version" << outcome.version;
    FailedUpdate::forget();

    progress(90, QStringLiteral("正在删除更新包……"));
    if (!QFile::remove(packageFile))
        qCWarning(lcUpdate) << "cannot remove the package" << packageFile;
    if (m_afterStep)
        m_afterStep(QStringLiteral("package removed"));
}

// The old set stays; the offer is remembered so that the shell does not fetch it again.
void UpdateRun::fail(Outcome &outcome, const QString &message, const QString &reason) const
{
    outcome.message = message.arg(reason);
    qCWarning(lcUpdate).noquote() << "update failed:" << reason;
    try {
        FailedUpdate::remember({m_offer.serverVersion, m_offer.sha256, reason});
    } catch (const AppError &error) {
        qCWarning(lcUpdate).noquote() << "The failed update cannot be remembered:" << error.message();
    }
}

void UpdateRun::restartShell(const Progress &progress, Outcome &outcome) const
{
    const QString mainProgram = ProgramFolder::resolve(mainProgramName());
    progress(95, QStringLiteral("正在启动主程序……"));
    outcome.restarted = ProgramStarter::startProgram(mainProgram);
    if (!outcome.restarted) {
        outcome.message += QStringLiteral("\n无法启动主程序 %1。").arg(mainProgram);
        qCWarning(lcUpdate).noquote() << "cannot start" << mainProgram;
    } else if (outcome.updated || outcome.current) {
        progress(100, QStringLiteral("更新完成，版本 %1").arg(outcome.version));
    }
}

UpdateRun::Outcome UpdateRun::run(const Progress &progress)
{
    Outcome outcome;
    UpdateLock lock;
    if (!lock.acquire(LockWaitMs)) {
        // The updater at work starts the shell when it is done.
        outcome.message = QStringLiteral("更新没有开始：%1。").arg(lock.failure());
        qCWarning(lcUpdate).noquote() << "update not begun:" << lock.failure();
        return outcome;
    }
    m_offer = UpdateVersionFile::read();
    try {
        apply(progress, outcome);
    } catch (const RollBackIncomplete &error) {
        fail(outcome, QStringLiteral("更新没有完成，部分程序文件未能恢复，下次启动时再恢复。\n原因：%1。"), error.message());
    } catch (...) {
        // An AppError from the folder's own checks (a refused name) ends the run as well.
        fail(outcome, QStringLiteral("更新没有完成，程序文件保持原样。\n原因：%1。"), errorText(std::current_exception()));
    }
    // The shell recovers nothing while an updater holds the lock: release it before.
    lock.release();
    restartShell(progress, outcome);
    return outcome;
}
