// Launches one form of a plug-in through the plug-in host, with the log and the crash trace
// installed as the shell's entry installs them:
//     pv_crash_launcher <program folder> <library> <form id> <title>
#include "platform/CrashTrace.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellLog.h"
#include "app/LoginContext.h"
#include "shell/PluginHost.h"

#include <QApplication>
#include <QMdiArea>

int main(int argc, char *argv[])
{
    if (argc != 5)
        return 2;
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    ProgramFolder::setPath(folder);
    ShellLog::install(folder);
    CrashTrace::install(folder);

    QMdiArea area;
    const LoginContext login;
    PluginHost host(login, &area, &area);
    LaunchValues values;
    values.formFile = QString::fromLocal8Bit(argv[2]);
    values.formId = QByteArray(argv[3]).toInt();
    values.formName = QString::fromLocal8Bit(argv[4]);
    return host.launch(values, LaunchIdentity{}) == PluginHost::LaunchResult::Called ? 0 : 3;
}
