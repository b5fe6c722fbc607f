#include "UpdateRun.h"

#include "FileSetReplacement.h"
#include "RunningProgram.h"
#include "UpdateError.h"
#include "UpdatePackage.h"

#include "app/SystemSettings.h"
#include "app/UpdateVersionFile.h"
#include "platform/LogCategories.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramStarter.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString PackageFolder = QStringLiteral("updateFile/");
const QString DefaultMainProgram = QStringLiteral("palvenor");
const QString Server = QStringLiteral("SERVER");

void checkOfferedVersion(const QString &packageVersion)
{
    const QString offered = UpdateVersionFile::read().serverVersion.trimmed();
    // A package of another version than the one offered would be fetched again at every start.
    if (!offered.isEmpty() && offered != packageVersion)
        throw UpdateError(QStringLiteral("更新包的版本 %1 与服务器提供的版本 %2 不符").arg(packageVersion, offered));
}

} // namespace

UpdateRun::UpdateRun(int waitSeconds)
    : m_waitSeconds(waitSeconds)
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
    const QString name = SystemSettings::file().readString(Server, QStringLiteral("主程序名称")).trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..")
        || name == QLatin1String("."))
        return DefaultMainProgram;
    return name;
}

void UpdateRun::waitForShell(const Progress &progress, const QString &mainProgram) const
{
    progress(0, QStringLiteral("正在等待主程序退出……"));
    if (!RunningProgram::waitUntilEnded(mainProgram, m_waitSeconds * 1000))
        throw UpdateError(QStringLiteral("主程序 %1 在 %2 秒内没有退出").arg(mainProgramName()).arg(m_waitSeconds));
}

// All files of the package in place and its version recorded, or the old set as it was.
void UpdateRun::install(const Progress &progress, const UpdatePackage &package, const PackageManifest &manifest) const
{
    progress(30, QStringLiteral("正在写入新文件……"));
    FileSetReplacement replacement(ProgramFolder::path());
    QHash<QString, QString> destinations;
    for (auto it = manifest.files.cbegin(); it != manifest.files.cend(); ++it)
        destinations.insert(it.key(), replacement.prepare(it.key()));
    int written = 0;
    package.extract(manifest, [&](const QString &path) {
        progress(30 + 40 * written++ / std::max(1, replacement.count()), QStringLiteral("正在写入 %1……").arg(path));
        return destinations.value(path);
    });

    progress(70, QStringLiteral("正在替换文件……"));
    replacement.replace();
    progress(85, QStringLiteral("正在记录版本号 %1……").arg(manifest.version));
    try {
        SystemSettings::file().writeString(Server, QStringLiteral("版本号"), manifest.version);
    } catch (const AppError &error) {
        replacement.rollBack();
        throw UpdateError(error.message());
    }
    replacement.commit();
}

void UpdateRun::apply(const Progress &progress, Outcome &outcome)
{
    const QString mainProgram = ProgramFolder::resolve(mainProgramName());
    waitForShell(progress, mainProgram);

    progress(10, QStringLiteral("正在检查更新包……"));
    const QString packageFile = packagePath();
    const UpdatePackage package(packageFile);
    const PackageManifest manifest = package.verify();
    outcome.version = manifest.version;
    checkOfferedVersion(manifest.version);

    install(progress, package, manifest);
    outcome.updated = true;

    progress(90, QStringLiteral("正在删除更新包……"));
    if (!QFile::remove(packageFile))
        qCWarning(lcUpdate) << "cannot remove the package" << packageFile;

    progress(95, QStringLiteral("正在启动主程序……"));
    outcome.restarted = ProgramStarter::startProgram(mainProgram);
    if (!outcome.restarted)
        throw UpdateError(QStringLiteral("无法启动主程序 %1").arg(mainProgram));
    progress(100, QStringLiteral("更新完成，版本 %1").arg(manifest.version));
}

UpdateRun::Outcome UpdateRun::run(const Progress &progress)
{
    Outcome outcome;
    try {
        apply(progress, outcome);
        outcome.message = QStringLiteral("已更新到版本 %1。").arg(outcome.version);
        qCInfo(lcUpdate) << "updated to version" << outcome.version;
    } catch (const AppError &error) {
        // An AppError from the folder's own checks (a refused name) ends the run as well.
        outcome.message = outcome.updated
                              ? QStringLiteral("已更新到版本 %1，但%2。").arg(outcome.version, error.message())
                              : QStringLiteral("更新没有完成，程序文件保持原样。\n原因：%1。").arg(error.message());
        qCWarning(lcUpdate).noquote() << "update failed:" << error.message();
    } catch (const std::exception &error) {
        outcome.message = QStringLiteral("更新没有完成，程序文件保持原样。\n原因：%1。").arg(QString::fromLocal8Bit(error.what()));
        qCWarning(lcUpdate) << "update failed:" << error.what();
    }
    return outcome;
}
