// Ends the process in a plug-in, with the log and the crash trace installed as the shell's
// entry installs them:
//     pv_crash_launcher <program folder> <library> <form id> <title>
//         launches the form through the plug-in host (a crash inside GetDllForm);
//     pv_crash_launcher --tab <program folder> <connection string> <caption>
//         logs u01 in to a main window, opens the module of that caption from the navigation
//         bar and, once its tab is active, clicks the button "crash" of its window (a crash
//         after GetDllForm returned).
#include "platform/CrashTrace.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellLog.h"
#include "app/LoginContext.h"
#include "shell/ModuleTabBar.h"
#include "shell/NavBar.h"
#include "shell/PluginHost.h"
#include "shell/U_Main.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMdiArea>
#include <QPushButton>

#include <functional>

namespace {

void installTraces(const QString &folder)
{
    ProgramFolder::setPath(folder);
    ShellLog::install(folder);
    CrashTrace::install(folder);
}

bool waitFor(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(30000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

int crashInGetDllForm(const QString &library, int formId, const QString &title)
{
    QMdiArea area;
    const LoginContext login;
    PluginHost host(login, &area, &area);
    LaunchValues values;
    values.formFile = library;
    values.formId = formId;
    values.formName = title;
    const PluginHost::LaunchResult result = host.launch(values, LaunchIdentity{});
    return result == PluginHost::LaunchResult::Called || result == PluginHost::LaunchResult::NoForm ? 0 : 3;
}

int crashInModuleWindow(const QString &connectionString, const QString &caption)
{
    TfrmMain window;
    window.ADOConnString = connectionString;
    if (!window.ConnectDatabase())
        return 4;
    window.LoginSucceeded(QStringLiteral("u01"), QStringLiteral("张三"));
    window.show();
    NavBar *navBar = window.navBar();
    int item = -1;
    if (!waitFor([&] {
            for (int i = 0; i < navBar->content().itemCount() && item < 0; ++i) {
                if (navBar->content().item(i).caption == caption)
                    item = i;
            }
            return item >= 0;
        }))
        return 5;
    emit navBar->itemClicked(item);
    const ModuleTabBar *tabs = window.cxTabControl1();
    QPushButton *crash = nullptr;
    if (!waitFor([&] {
            crash = window.findChild<QPushButton *>(QStringLiteral("crash"));
            return crash && tabs->tabText(tabs->currentIndex()) == caption;
        }))
        return 6;
    crash->click();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 4 && arguments.at(0) == QLatin1String("--tab")) {
        installTraces(arguments.at(1));
        return crashInModuleWindow(arguments.at(2), arguments.at(3));
    }
    if (arguments.size() == 4) {
        installTraces(arguments.at(0));
        return crashInGetDllForm(arguments.at(1), arguments.at(2).toInt(), arguments.at(3));
    }
    return 2;
}
