#pragma once

#include <QString>

class ProfileFile;

// SYSTEMSET.INI in the program folder: the workstation's settings as the site installs
// them. Every function opens the file, reads or writes one moment, and closes it again;
// a missing file gives the defaults. Writes throw AppError naming the file when refused.
namespace SystemSettings {

// Path of the file (its name matched to the folder without regard to case).
QString filePath();
// The file itself, for the readers of other sections.
ProfileFile file();
bool exists();

// SERVER/服务器地址, default "127.0.0.1": host of the link server, trimmed.
QString serverAddress();
// SERVER/服务器地址类型, default "0": the address type code as the file holds it.
QString serverAddressType();
// An address type (serverAddressType()) as the link request code: its integer, or -1
// when it is not one.
qint32 linkRequestCode(const QString &addressType);
// SERVER/服务器端口, default 47936: TCP port of the link server.
qint32 serverPort();
// SERVER/软件名称, default "企业管理软件": caption of the main window.
QString softwareName();
// SERVER/恢复上次模块, default true: whether a user's module tabs come back at the next login.
bool restoreLastModules();
// SERVER/CodePage, default 936: the workstation code page, as a Windows code page number
// (936 GBK, 950 Big5, 1252 Western, ...). Profile files without BOM that are not UTF-8,
// link replies and the cipher's input are texts in it. Makes it the process's code page
// (CodePage); throws AppError naming the file and key when the platform does not know it,
// and the code page stays as it was.
void applyCodePage();
// SERVER/是否自动更新, default true: whether the module files are updated after login.
bool autoUpdate();
// SERVER/是否消息提醒, default true: whether the reminder check runs after login.
bool reminderCheck();
// SERVER/桌面消息提醒, default true: whether the reminder check also tells the desktop
// (a notification per new reminder, a tray icon with the pending count).
bool desktopReminders();
// SERVER/版本号, default empty: the installed version, not trimmed.
QString installedVersion();
// SERVER/版本号 := version; written by the updater only.
void setInstalledVersion(const QString &version);
// SERVER/主程序名称 := fileName (name of the running program, without folder).
// Creates the file when it is missing.
void setMainProgramName(const QString &fileName);

// 窗口设置/skin, default true.
bool skin();
// 窗口设置/grid, default false.
bool grid();
// 窗口设置/字体大小 when the file exists, with currentSize as the default; currentSize
// when the file is missing.
qint32 fontSize(qint32 currentSize);

struct WindowSettings
{
    bool design = false;
    bool skin = true;
    bool grid = false;
    qint32 fontSize = 0;
};
// Only when the file exists (it is never created here): writes 窗口设置/design, skin and
// grid as "1"/"0", and 字体大小 only when above 8, in one replacement of the file.
// Returns whether the file was written.
bool saveWindowSettings(const WindowSettings &settings);

} // namespace SystemSettings
