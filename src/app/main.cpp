// palvenor: the shell. Reads no arguments and no environment of its own; everything comes
// from the files in its program folder.
#include "app/SelfUpdate.h"
#include "app/SystemSettings.h"
#include "desks/DeskCommands.h"
#include "messages/MessageCommands.h"
#include "platform/CrashTrace.h"
#include "platform/EventGuard.h"
#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramStarter.h"
#include "platform/ShellLog.h"
#include "shell/LookAndFeel.h"
#include "shell/StartupChecks.h"
#include "shell/U_Main.h"

#include <QLibraryInfo>

int main(int, char *argv[])
{
    // Only the program's name reaches Qt: the shell takes no command-line options.
    static int argumentCount = 1;
    GuardedApplication app(argumentCount, argv);
    ShellLog::install(ProgramFolder::path());
    CrashTrace::install(ProgramFolder::path());
    guarded(nullptr, [] { SystemSettings::applyCodePage(); }); // before any file of the site is read
    // Before the first box: a box of the start-up checks looks and reads as the windows after it.
    ApplyLookAndFeel(app);
    if (!InstallChineseQtTranslations())
        qCWarning(lcStartup) << "Qt's Chinese translation qtbase_zh_CN was not found in"
                             << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Before anything reads the program files: a killed updater may have left them half
    // replaced. The path is taken first: the file this process runs may be replaced.
    const QString programFile = QCoreApplication::applicationFilePath();
    switch (StartupChecks::takeUpInterruptedUpdate()) {
    case StartupChecks::AfterInterruptedUpdate::GoOn:
        break;
    case StartupChecks::AfterInterruptedUpdate::StartAgain:
        return ProgramStarter::startProgram(programFile) ? 0 : 1;
    case StartupChecks::AfterInterruptedUpdate::End:
        return 1;
    }
    if (!StartupChecks::programFolderIsWritable())
        return 1;
    if (CheckSelfUpdate())
        return 0;
    QApplication::setApplicationName(QStringLiteral("Palvenor"));
    const std::optional<CrashTrace::LastCrash> lastCrash = StartupChecks::reportLastCrash();
    StartupChecks::reportFailedUpdate();

    TfrmMain frmMain;
    frmMain.setLastCrash(lastCrash);
    installDeskCommands(frmMain);
    installMessageCommands(frmMain);
    frmMain.FormCreate();
    if (frmMain.isTerminated())
        return 0;
    frmMain.showMaximized();
    return QApplication::exec();
}
