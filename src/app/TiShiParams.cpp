/*
 * Keeps one TiShiParams record per process and moves it to and from TiShi.INI in the program
 * folder. Read and Save cover all seven keys together; the last-user pair touches only 配置参数/登陆用户,
 * so the login can read or save it without the other fields.
 */
#include "TiShiParams.h"

#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"

namespace {

const QString settingsSection = QStringLiteral("配置参数");
const QString systemSection = QStringLiteral("系统配置");
const QString imageSection = QStringLiteral("Image1");
const QString lastUserKey = QStringLiteral("登陆用户");

QString tiShiPath()
{
    return ProgramFolder::resolve(QStringLiteral("TiShi.INI"));
}

} // namespace

TiShiParams &tiShiParams()
{
    // A function-local static: made on the first call, and every caller after it gets the same
    // object.
    static TiShiParams record;
    return record;
}

bool TiShiParamExists()
{
    TiShiParams &record = tiShiParams();
    // The window position is reset before the check, so a missing file leaves left and top at 0,
    // the default place.
    record.windowLeft = 0;
    record.windowTop = 0;
    record.filePath = tiShiPath();
    return ProfileFile(record.filePath).exists();
}

void ReadTiShiParam()
{
    TiShiParams &record = tiShiParams();
    record.filePath = tiShiPath();
    const ProfileFile file(record.filePath);
    record.moduleFile = file.readString(systemSection, QStringLiteral("dllName"), QStringLiteral("XXX.dll"));
    record.moduleFormId = file.readInteger(systemSection, QStringLiteral("dllId"), 100000);
    record.lastUser = file.readString(settingsSection, lastUserKey);
    record.windowLeft = file.readInteger(imageSection, QStringLiteral("左边距离"), 0);
    record.windowTop = file.readInteger(imageSection, QStringLiteral("高度距离"), 0);
    record.showMainMenu = file.readInteger(settingsSection, QStringLiteral("显示主菜单"), 1);
    record.windowMode = file.readString(settingsSection, QStringLiteral("窗口模式"));
}

void SaveTiShiParam()
{
    TiShiParams &record = tiShiParams();
    const QString path = tiShiPath();
    // The seven values go out in one writeValues call.
    ProfileFile(path).writeValues({
        {systemSection, QStringLiteral("dllName"), record.moduleFile},
        {systemSection, QStringLiteral("dllId"), QString::number(record.moduleFormId)},
        {settingsSection, lastUserKey, record.lastUser},
        {imageSection, QStringLiteral("左边距离"), QString::number(record.windowLeft)},
        {imageSection, QStringLiteral("高度距离"), QString::number(record.windowTop)},
        {settingsSection, QStringLiteral("显示主菜单"), QString::number(record.showMainMenu)},
        {settingsSection, QStringLiteral("窗口模式"), record.windowMode},
    });
    // Assigned only after writeValues has returned, so a refused write leaves filePath as it was.
    record.filePath = path;
}

QString readTiShiLastUser()
{
    TiShiParams &record = tiShiParams();
    // Stored in the shared record as well as returned.
    record.lastUser = ProfileFile(tiShiPath()).readString(settingsSection, lastUserKey);
    return record.lastUser;
}

void saveTiShiLastUser(const QString &userId)
{
    ProfileFile(tiShiPath()).writeString(settingsSection, lastUserKey, userId);
}
