#include "SelfUpdate.h"

#include "Downloader.h"
#include "FailedUpdate.h"
#include "SuiteProgram.h"
#include "SystemSettings.h"
#include "UpdateVersionFile.h"

#include "platform/AppError.h"
#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString UpdaterName = QStringLiteral("PalvenMainUpdate.exe");
const QString PackageFolderName = QStringLiteral("updateFile");
// A fixed query string appended to both downloads, as the update server has always had it.
const QString DownloadSuffix = QStringLiteral("?123");

// The updater runs what the package holds: it comes over HTTPS or not at all.
bool isHttps(const QString &baseUrl)
{
    return QUrl(baseUrl).scheme() == QLatin1String("https");
}

QString runningProgramName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

bool checkSelfUpdate(const QString &baseUrl)
{
    // A build made without the site's update address: nothing to ask.
    if (baseUrl.isEmpty()) {
        qCDebug(lcUpdate) << "No update check: the build names no update address";
        return false;
    }
    if (!isHttps(baseUrl)) {
        qCWarning(lcUpdate).noquote() << "No update check: the update address" << baseUrl << "is not HTTPS";
        return false;
    }
    const QString installedVersion = SystemSettings::installedVersion();
    const QString versionFile = UpdateVersionFile::filePath();
    if (!DownloadFile(baseUrl + UpdateVersionFile::fileName() + DownloadSuffix, versionFile))
        return false;
    const UpdateVersionFile::Offer offer = UpdateVersionFile::read();
    if (!UpdateVersionFile::isAcceptedPackageName(offer.packageName)) {
        qCWarning(lcUpdate).noquote() << "The version file names a package that is refused:" << offer.packageName;
        return false;
    }
    // The updater reads from here which program to start again.
    SystemSettings::setMainProgramName(runningProgramName());
    if (!UpdateVersionFile::isSwitchedOn(offer.updateSwitch))
        return false;
    if (!isNewerVersion(offer.serverVersion.trimmed(), installedVersion))
        return false;
    // The updater failed on this very offer: trying again would fail again at every start.
    if (const std::optional<FailedUpdate::Record> failed = FailedUpdate::read();
        failed && FailedUpdate::isSameOffer(*failed, offer)) {
        qCDebug(lcUpdate).noquote() << "Version" << failed->version << "failed before and is not tried again";
        return false;
    }

    const QString packageFolder = ProgramFolder::resolve(PackageFolderName);
    if (!QDir().mkpath(packageFolder)) {
        qCWarning(lcUpdate).noquote() << "The package folder" << packageFolder << "cannot be made";
        return false;
    }
    // An accepted name differs from "palvenor.zip" or "palvenor" only in letter case, so
    // the name as read is safe in the URL and the path.
    const QString package = ProgramFolder::resolveIn(packageFolder, offer.packageName);
    if (!DownloadFile(baseUrl + offer.packageName + DownloadSuffix, package))
        return false;
    if (!UpdateVersionFile::packageMatches(offer, package)) {
        qCWarning(lcUpdate).noquote() << "The package" << package << "does not match the SHA-256 of the version file";
        QFile::remove(package);
        return false;
    }
    qCInfo(lcUpdate).noquote() << "Version" << offer.serverVersion.trimmed() << "is offered; starting" << UpdaterName;
    if (startSuiteProgram(UpdaterName))
        return true;
    qCWarning(lcUpdate).noquote() << "The updater" << UpdaterName << "could not be started";
    return false;
}

} // namespace

QString updateBaseUrl()
{
    return QStringLiteral(PALVENOR_UPDATE_BASE_URL);
}

bool CheckSelfUpdate(const QString &baseUrl)
{
    try {
        return checkSelfUpdate(baseUrl);
    } catch (...) {
        // Silent for the user by design: any failure means "start normally".
        qCWarning(lcUpdate).noquote() << "The update check failed:" << errorText(std::current_exception());
        return false;
    }
}

bool isNewerVersion(const QString &offered, const QString &installed)
{
    // QString compares UTF-16 code units: not numbers, not code points.
    return QString::compare(installed, offered, Qt::CaseSensitive) < 0;
}
