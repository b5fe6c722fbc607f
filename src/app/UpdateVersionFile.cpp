/*
 * Reads the four keys of section 更新配置 from updatevert.ini and judges the offer: whether the
 * package name is accepted, whether the switch is on, and whether a downloaded package has the
 * SHA-256 the offer names.
 */
#include "UpdateVersionFile.h"

#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"

#include <QCryptographicHash>
#include <QFile>

namespace UpdateVersionFile {

QString fileName()
{
    return QStringLiteral("updatevert.ini");
}

QString filePath()
{
    return ProgramFolder::resolve(fileName());
}

Offer read()
{
    const ProfileFile file(filePath());
    const QString section = QStringLiteral("更新配置");
    return {file.readString(section, QStringLiteral("更新程序名称")),
            file.readString(section, QStringLiteral("开启更新")),
            file.readString(section, QStringLiteral("版本号")),
            file.readString(section, QStringLiteral("SHA256"))};
}

bool isAcceptedPackageName(const QString &packageName)
{
    const QString lower = packageName.toLower();
    // Compared in lower case, so "Palvenor.ZIP" is accepted and "palvenor.exe" is not.
    return lower == QLatin1String("palvenor.zip") || lower == QLatin1String("palvenor");
}

bool isSwitchedOn(const QString &updateSwitch)
{
    // " 1 " switches the update on; "01" or "true" do not.
    return updateSwitch.trimmed() == QLatin1String("1");
}

bool packageMatches(const Offer &offer, const QString &packagePath)
{
    const QString expected = offer.sha256.trimmed();
    // An empty or blank hash means no check, so the package passes.
    if (expected.isEmpty())
        return true;
    QFile file(packagePath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A file that cannot be opened or read counts as a mismatch.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return false;
    // The digest is written as hex and compared with the offer's hex without regard to case.
    return QString::fromLatin1(hash.result().toHex()).compare(expected, Qt::CaseInsensitive) == 0;
}

} // namespace UpdateVersionFile
