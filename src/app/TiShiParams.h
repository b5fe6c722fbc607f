#pragma once

#include <QString>

// The process-wide record of TiShi.INI, shared by the login, the main window and the
// notification window. All fields start empty or 0.
struct TiShiParams
{
    QString filePath;        // program folder + "TiShi.INI", set by the operations below
    QString lastUser;        // 配置参数/登陆用户: user id of the last successful login
    QString moduleFile;      // 系统配置/dllName: plug-in opened from the notification window
    qint32 moduleFormId = 0; // 系统配置/dllId: form id of that module
    qint32 windowLeft = 0;   // Image1/左边距离: left of the notification window; < 1 is the default place
    qint32 windowTop = 0;    // Image1/高度距离: top of the notification window; < 1 is the default place
    qint32 showMainMenu = 0; // 配置参数/显示主菜单: carried, read and written back
    QString windowMode;      // 配置参数/窗口模式: carried, read and written back
};

TiShiParams &tiShiParams();

// Sets window left and top to 0 and the file path; returns whether the file exists.
bool TiShiParamExists();
// Sets the file path and reads the seven keys, in this order and with these defaults:
// dllName "XXX.dll", dllId 100000, 登陆用户 empty, 左边距离 0, 高度距离 0, 显示主菜单 1,
// 窗口模式 empty.
void ReadTiShiParam();
// Sets the file path and writes the seven fields in the order of ReadTiShiParam, in one
// replacement of the file (created when missing). Throws AppError naming the file when
// refused; the record then stays as it was.
void SaveTiShiParam();

// The login dialog at its creation: 配置参数/登陆用户 (empty when absent) into the
// record's last user; returns it.
QString readTiShiLastUser();
// After a successful login with a user account: 配置参数/登陆用户 := userId in the file;
// the record is left alone. Throws AppError naming the file when refused.
void saveTiShiLastUser(const QString &userId);
