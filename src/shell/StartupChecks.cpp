#include "StartupChecks.h"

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
    if (failure.isEmpty())
        return true;
    qCCritical(lcStartup).noquote() << "The program folder" << folder << "cannot be written:" << failure;
    MessageBoxes::show(parent,
                       QStringLiteral("程序目录“%1”不能写入，系统无法运行！\n请联系系统管理员开放该目录的写入权限。")
                           .arg(QDir::toNativeSeparators(folder)),
                       QStringLiteral("错误提示"), MessageIcon::Error);
    return false;
}

void reportLastCrash(QWidget *parent)
{
    const std::optional<CrashTrace::LastCrash> crash = CrashTrace::takeLastCrash(ProgramFolder::path());
    if (!crash)
        return;
    qCWarning(lcStartup).noquote() << (crash->inPluginCall ? "The last run ended in the plug-in call"
                                                           : "The last run ended with the module tab active of")
                                   << crash->library << "form" << crash->formId << crash->formName;
    const QString module = crash->formName.isEmpty() ? crash->library : crash->formName;
    MessageBoxes::show(parent,
                       QStringLiteral("上次运行时，模块“%1”（%2）导致系统异常退出！").arg(module, crash->library),
                       QStringLiteral("提示信息"), MessageIcon::Warning);
}

} // namespace StartupChecks
