/*
 * Runs the start-up checks the entry makes before the link dialog. Each check logs to the start-up
 * category and shows its own message box, so the caller only acts on the returned value. The
 * checks cover the program folder's write access, a crash record left by the last run, an update
 * the updater left half done, and a failed update not yet reported. reportLastCrash hands the
 * crash record back so the working set can leave that module out.
 */
#include "StartupChecks.h"

#include "ModuleTabs.h"
#include "app/FailedUpdate.h"
#include "app/SystemSettings.h"
#include "app/UpdateLock.h"

#include "platform/AppError.h"
#include "platform/CrashTrace.h"
#include "platform/LogCategories.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"

#include <QDir>

namespace StartupChecks {

bool programFolderIsWritable(QWidget *parent)
{
    const QString folder = ProgramFolder::path();
    const QString failure = ProgramFolder::writeCheckFailure(folder);
    // An empty failure text means a new file could be written to the folder.
    if (failure.isEmpty())
        return true;
    qCCritical(lcStartup).noquote() << "The program folder" << folder << "cannot be written:" << failure;
    MessageBoxes::show(parent,
                       QStringLiteral("程序目录“%1”不能写入，系统无法运行！\n请联系系统管理员开放该目录的写入权限。")
                           .arg(QDir::toNativeSeparators(folder)),
                       QStringLiteral("错误提示"), MessageIcon::Error);
    return false;
}

std::optional<CrashTrace::LastCrash> reportLastCrash(QWidget *parent)
{
    const std::optional<CrashTrace::LastCrash> crash = CrashTrace::takeLastCrash(ProgramFolder::path());
    // With no crash recorded, the empty optional is returned as it is and no box is shown.
    if (!crash)
        return crash;
    qCWarning(lcStartup).noquote() << (crash->inPluginCall ? "The last run ended in the plug-in call"
                                                           : "The last run ended with the module tab active of")
                                   << crash->library << "form" << crash->formId << crash->formName;
    // A crash with no form name, for instance one in the plug-in call before a form existed, is
    // named by its library.
    const QString module = crash->formName.isEmpty() ? crash->library : crash->formName;
    QString text = QStringLiteral("上次运行时，模块“%1”（%2）导致系统异常退出！").arg(module, crash->library);
    // The home page opens at every login; other modules come back only with the working set.
    if (SystemSettings::restoreLastModules()
        && crash->library.compare(ModuleTabs::HomePageLibrary, Qt::CaseInsensitive) != 0)
        text += QStringLiteral("\n登录后不会自动重新打开该模块。");
    MessageBoxes::show(parent, text, QStringLiteral("提示信息"), MessageIcon::Warning);
    return crash;
}

AfterInterruptedUpdate takeUpInterruptedUpdate(QWidget *parent)
{
    QString text;
    try {
        // RolledBack and Finished both changed the program files, so the caller restarts. Settling
        // may throw AppError, which ends the program with the reason shown.
        switch (::settleInterruptedUpdate()) {
        case InterruptedUpdate::NoneFound:
            return AfterInterruptedUpdate::GoOn;
        case InterruptedUpdate::RolledBack:
        case InterruptedUpdate::Finished:
            return AfterInterruptedUpdate::StartAgain;
        case InterruptedUpdate::UpdaterAtWork:
            text = QStringLiteral("系统正在更新程序文件，更新完成后会自动启动，请稍候。");
            break;
        }
    } catch (const AppError &error) {
        qCCritical(lcStartup).noquote() << "An interrupted update cannot be taken up:" << error.message();
        text = QStringLiteral("上次更新中断，程序文件无法恢复，系统无法运行！\n原因：%1\n请联系系统管理员。").arg(error.message());
    }
    // Reached only for UpdaterAtWork or a thrown AppError, and both of these end the program.
    MessageBoxes::show(parent, text, QStringLiteral("提示信息"), MessageIcon::Warning);
    return AfterInterruptedUpdate::End;
}

void reportFailedUpdate(QWidget *parent)
{
    const std::optional<FailedUpdate::Record> failed = FailedUpdate::read();
    // An already reported record produces nothing, which keeps the box to one showing.
    if (!failed || failed->reported)
        return;
    qCWarning(lcStartup).noquote() << "The update to version" << failed->version << "failed (" << failed->reason
                                   << "); it is not tried again until another update is offered";
    // A failure to mark the record is only logged and the box is still shown, so the next start
    // can show it again.
    try {
        FailedUpdate::markReported();
    } catch (const AppError &error) {
        qCWarning(lcStartup).noquote() << error.message();
    }
    MessageBoxes::show(parent,
                       QStringLiteral("更新到版本 %1 没有成功，程序仍是原来的版本。\n原因：%2\n"
                                      "在更新服务器提供新的更新之前，不再尝试这个版本。")
                           .arg(failed->version, failed->reason),
                       QStringLiteral("提示信息"), MessageIcon::Warning);
}

} // namespace StartupChecks
