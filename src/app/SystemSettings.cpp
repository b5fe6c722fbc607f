/*
 * Reads and writes single keys of SYSTEMSET.INI, each call through a new ProfileFile, so every
 * function sees the file as it is at that moment and nothing is kept between calls. Most keys sit
 * in section SERVER; the window keys sit in 窗口设置.
 */
#include "SystemSettings.h"

#include "data/LinkRecord.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"

namespace {

const QString server = QStringLiteral("SERVER");
const QString windowSection = QStringLiteral("窗口设置");

// The "1"/"0" form in which saveWindowSettings stores its flags.
QString boolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

namespace SystemSettings {

QString filePath()
{
    return ProgramFolder::resolve(QStringLiteral("SYSTEMSET.INI"));
}

ProfileFile file()
{
    return ProfileFile(filePath());
}

bool exists()
{
    return file().exists();
}

QString serverAddress()
{
    // Only the address is trimmed; the other strings come back exactly as the file holds them.
    return file().readString(server, QStringLiteral("服务器地址"), QStringLiteral("127.0.0.1")).trimmed();
}

QString serverAddressType()
{
    return file().readString(server, QStringLiteral("服务器地址类型"), QStringLiteral("0"));
}

qint32 linkRequestCode(const QString &addressType)
{
    // Whatever parseInteger gives no value for becomes -1; for example "2" gives 2 and "abc" gives
    // -1.
    return ProfileFile::parseInteger(addressType).value_or(-1);
}

qint32 serverPort()
{
    return file().readInteger(server, QStringLiteral("服务器端口"), LinkRecord::DefaultPort);
}

QString softwareName()
{
    return file().readString(server, QStringLiteral("软件名称"), QStringLiteral("企业管理软件"));
}

bool restoreLastModules()
{
    return file().readBool(server, QStringLiteral("恢复上次模块"), true);
}

void applyCodePage()
{
    const QString key = QStringLiteral("CodePage");
    // The number becomes the code page name "CP" plus its digits, so the default 936 gives
    // "CP936".
    const qint32 number = file().readInteger(server, key, 936);
    try {
        CodePage::setName(QByteArrayLiteral("CP").append(QByteArray::number(number)));
    } catch (const AppError &) {
        throw AppError(QStringLiteral("%1 [%2] %3: the code page %4 is not known on this workstation")
                           .arg(filePath(), server, key)
                           .arg(number));
    }
}

bool autoUpdate()
{
    return file().readBool(server, QStringLiteral("是否自动更新"), true);
}

bool reminderCheck()
{
    return file().readBool(server, QStringLiteral("是否消息提醒"), true);
}

bool desktopReminders()
{
    return file().readBool(server, QStringLiteral("桌面消息提醒"), true);
}

QString installedVersion()
{
    return file().readString(server, QStringLiteral("版本号"));
}

void setInstalledVersion(const QString &version)
{
    file().writeString(server, QStringLiteral("版本号"), version);
}

void setMainProgramName(const QString &fileName)
{
    file().writeString(server, QStringLiteral("主程序名称"), fileName);
}

bool skin()
{
    return file().readBool(windowSection, QStringLiteral("skin"), true);
}

bool grid()
{
    return file().readBool(windowSection, QStringLiteral("grid"), false);
}

// The caller's current size is the default, so a missing key or file leaves the size unchanged.
qint32 fontSize(qint32 currentSize)
{
    return file().readInteger(windowSection, QStringLiteral("字体大小"), currentSize);
}

bool saveWindowSettings(const WindowSettings &settings)
{
    ProfileFile settingsFile = file();
    // A missing file gives false before anything is written, so this function never creates it.
    if (!settingsFile.exists())
        return false;
    QList<ProfileValue> values{
        {windowSection, QStringLiteral("design"), boolText(settings.design)},
        {windowSection, QStringLiteral("skin"), boolText(settings.skin)},
        {windowSection, QStringLiteral("grid"), boolText(settings.grid)},
    };
    // A fontSize of 8 or less, including the default 0, leaves 字体大小 in the file as it is; 12
    // writes "12".
    if (settings.fontSize > 8)
        values.append({windowSection, QStringLiteral("字体大小"), QString::number(settings.fontSize)});
    // All keys go out in one writeValues call, so the file gets them together.
    settingsFile.writeValues(values);
    return true;
}

} // namespace SystemSettings
