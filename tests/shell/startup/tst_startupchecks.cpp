/*
 * Exercises the checks the shell runs at start, against a temporary program folder and with the
 * boxes caught by MessageRecorder. The program folder check runs under changed permissions. Crash
 * tracing is tested by starting the crash launcher as a child process, reading the log and marker
 * file it leaves, and letting reportLastCrash show and then delete that marker. One test uses a
 * marker written by hand to check how the notice changes with the working-set setting and the
 * library. Interrupted updates are tested by laying out a journal and its files, optionally
 * holding the update lock, and comparing the folder afterwards. A remembered failed update must be
 * reported exactly once.
 */
#include "shell/StartupChecks.h"

#include "app/FailedUpdate.h"
#include "app/UpdateLock.h"
#include "platform/CrashTrace.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellLog.h"

#include "data/DbQuery.h"
#include "shell/ModuleCatalog.h"
#include "shell/WorkingSet.h"

#include "FakeLauncher.h"
#include "MessageRecorder.h"
#include "PluginTestSupport.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"
#include "WithoutPermissionOverride.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

// The enum has to be a registered metatype before QTest::addColumn can take it as a column type.
Q_DECLARE_METATYPE(StartupChecks::AfterInterruptedUpdate)

namespace {

bool canCreateFileIn(const QString &folder)
{
    QFile probe(folder + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

// Both crash notices use this caption, whether the crash was inside the plug-in call or
// afterwards.
const QString CrashCaption = QStringLiteral("提示信息");

// The crash launcher crashes on purpose: no core file.
void startCrashLauncher(QProcess &launcher, const QStringList &arguments)
{
    // The launcher's path comes from the environment, as the plug-in paths below do.
    launcher.setProgram(qEnvironmentVariable("PV_CRASH_LAUNCHER"));
    launcher.setArguments(arguments);
    // The modifier runs in the child between fork and exec, so the core limit is lowered only for
    // the launcher and not for the test process.
    launcher.setChildProcessModifier([] {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    });
    launcher.start();
}

} // namespace

// The entry's checks before the link dialog, against real folders and a real plug-in that
// crashes in a process of its own.
class tst_StartupChecks : public QObject
{
    Q_OBJECT

private slots:
    void programFolderCheck_data();
    void programFolderCheck();
    void pluginCrashIsTracedAndReportedOnce_data();
    void pluginCrashIsTracedAndReportedOnce();
    void crashInModuleWindowNamesTheActiveTab();
    void crashNoticeSaysWhetherTheModuleComesBack_data();
    void crashNoticeSaysWhetherTheModuleComesBack();
    void interruptedUpdate_data();
    void interruptedUpdate();
    void failedUpdateIsReportedOnce();
};

// "missing" points the program folder at a subfolder that is never created, while the temporary
// folder itself stays.
void tst_StartupChecks::programFolderCheck_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("writable");

    QTest::newRow("writable folder") << "writable" << true;
    QTest::newRow("folder without write permission") << "read-only" << false;
    QTest::newRow("folder that does not exist") << "missing" << false;
}

void tst_StartupChecks::programFolderCheck()
{
    QFETCH(QString, kind);
    QFETCH(bool, writable);

    TempProgramFolder folder;
    QVERIFY(folder.isValid());
    if (kind == u"missing")
        ProgramFolder::setPath(folder.filePath(QStringLiteral("程序")));
    QFile::Permissions permissions = QFile::permissions(folder.path());
    if (kind == u"read-only")
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    bool result = false;
    MessageRecorder messages;
    {
        const WithoutPermissionOverride asTheUser;
        // If the folder can still be written to while its write bit is cleared, the permission
        // bits are not enforced here, so the row would prove nothing and is skipped once the
        // permissions are restored.
        if (kind == u"read-only" && canCreateFileIn(folder.path())) {
            QFile::setPermissions(folder.path(), permissions);
            QSKIP("file permissions do not stop writes of this process (root without a way to drop its override)");
        }
        result = StartupChecks::programFolderIsWritable();
    }
    QFile::setPermissions(folder.path(), permissions);

    QCOMPARE(result, writable);
    // The temporary folder must be empty afterwards: the check removes its own probe, and in the
    // "missing" row it must not have created the missing subfolder.
    QVERIFY(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    if (writable) {
        QCOMPARE(messages.count(), 0);
        return;
    }
    QCOMPARE(messages.count(), 1);
    // The text names ProgramFolder::path(), which in the "missing" row is the subfolder.
    QCOMPARE(messages.last().text, QStringLiteral("程序目录“%1”不能写入，系统无法运行！\n请联系系统管理员开放该目录的写入权限。")
                                       .arg(ProgramFolder::path()));
    QCOMPARE(messages.last().caption, QStringLiteral("错误提示"));
    QCOMPARE(messages.last().icon, MessageIcon::Error);
}

// formId selects what the crasher plug-in does: 1, 2 and 3 each end in the signal named on their
// row, and 0 returns normally.
void tst_StartupChecks::pluginCrashIsTracedAndReportedOnce_data()
{
    QTest::addColumn<int>("formId");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("signalName");

    QTest::newRow("null pointer") << 1 << int(SIGSEGV) << "SIGSEGV";
    QTest::newRow("abort") << 2 << int(SIGABRT) << "SIGABRT";
    QTest::newRow("division by zero") << 3 << int(SIGFPE) << "SIGFPE";
    QTest::newRow("returns normally") << 0 << 0 << "";
}

void tst_StartupChecks::pluginCrashIsTracedAndReportedOnce()
{
    QFETCH(int, formId);
    QFETCH(int, signalNumber);
    QFETCH(QString, signalName);

    TempProgramFolder folder;
    QVERIFY(folder.isValid());
    // Named as a site's catalogue names it; the loader finds the .so beside it.
    QVERIFY(QFile::copy(qEnvironmentVariable("PV_CRASHER_PLUGIN"), folder.filePath(QStringLiteral("Crasher.so"))));
    const QString title = QStringLiteral("销售订单");

    QProcess launcher;
    startCrashLauncher(launcher, {folder.path(), QStringLiteral("Crasher.dll"), QString::number(formId), title});
    // Sixty seconds leaves room for the launcher's own waits before it crashes.
    QVERIFY2(launcher.waitForFinished(60000), qPrintable(launcher.errorString()));
    // The launcher installs the log and the crash trace in this folder, so the test reads what
    // they wrote there.
    const QString log = QString::fromUtf8(folder.readFile(QLatin1String(ShellLog::FileName)));
    const QString marker = folder.filePath(QLatin1String(CrashTrace::MarkerFileName));

    MessageRecorder messages;
    if (signalNumber == 0) {
        // A normal return leaves no fatal line and no marker, so reportLastCrash has nothing to
        // show.
        QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launcher.exitCode(), 0);
        QVERIFY2(!log.contains(QStringLiteral("fatal")), qPrintable(log));
        QVERIFY(!QFile::exists(marker));
        StartupChecks::reportLastCrash();
        QCOMPARE(messages.count(), 0);
        return;
    }

    // The test expects the exit code of a crashed launcher to be the number of the signal that
    // ended it.
    QCOMPARE(launcher.exitStatus(), QProcess::CrashExit);
    QCOMPARE(launcher.exitCode(), signalNumber);
    // For the null pointer row the line reads "fatal palvenor.plugins: SIGSEGV (signal 11) in the
    // plug-in call Crasher.dll, form 1" followed by the quoted title.
    const QString line = QStringLiteral("fatal palvenor.plugins: %1 (signal %2) in the plug-in call Crasher.dll, form %3 \"%4\"\n")
                             .arg(signalName)
                             .arg(signalNumber)
                             .arg(formId)
                             .arg(title);
    QVERIFY2(log.contains(line), qPrintable(log));
    // One line, stamped as the other lines of the log are.
    const qsizetype start = log.indexOf(line) - 24;
    QVERIFY(start >= 0);
    QVERIFY2(QDateTime::fromString(log.mid(start, 23), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).isValid(),
             qPrintable(log));
    QVERIFY(QFile::exists(marker));

    StartupChecks::reportLastCrash();
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().text, QStringLiteral("上次运行时，模块“销售订单”（Crasher.dll）导致系统异常退出！\n"
                                                  "登录后不会自动重新打开该模块。"));
    QCOMPARE(messages.last().caption, CrashCaption);
    QCOMPARE(messages.last().icon, MessageIcon::Warning);
    QVERIFY(!QFile::exists(marker));

    // Once: the next start says nothing more.
    StartupChecks::reportLastCrash();
    QCOMPARE(messages.count(), 1);
}

// Here the crash comes after the plug-in call has returned, from a button in the module's window;
// the log must name the module whose tab is active.
void tst_StartupChecks::crashInModuleWindowNamesTheActiveTab()
{
    TempProgramFolder folder;
    QVERIFY(folder.isValid());
    installFixturePlugin(folder, QStringLiteral("PvTestCrashingForm"), QStringLiteral("Crashform.so"));
    TestDatabase site(DbBackend::Sqlite);
    // These rows give u01 the one module S01 under M01, so the navigation bar shows the caption
    // the launcher looks for. They also give its library and form id, which the fatal line must
    // name.
    for (const QString &statement : {
             QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName, moduleInfo) values ('u01', '', 'Y', '张三', '')"),
             QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M01', '销售管理', 1)"),
             QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                            " values ('M01', 'S01', '崩溃窗口', 'Crashform.dll', 7, 0, 1, 1)"),
             QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('u01', 'M01', 'S01')"),
         })
        DbQuery::execute(site.db(), statement);

    QProcess launcher;
    startCrashLauncher(launcher, {QStringLiteral("--tab"), folder.path(), site.connectionString(), QStringLiteral("崩溃窗口")});
    QVERIFY2(launcher.waitForFinished(60000), qPrintable(launcher.errorString()));
    const QString log = QString::fromUtf8(folder.readFile(QLatin1String(ShellLog::FileName)));
    QCOMPARE(launcher.exitStatus(), QProcess::CrashExit);
    QCOMPARE(launcher.exitCode(), int(SIGSEGV));
    QVERIFY2(log.contains(QStringLiteral("fatal palvenor.plugins: SIGSEGV (signal 11) outside any plug-in call, with the "
                                         "module tab active: Crashform.dll, form 7 \"崩溃窗口\"\n")),
             qPrintable(log));

    MessageRecorder messages;
    const std::optional<CrashTrace::LastCrash> crash = StartupChecks::reportLastCrash();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("上次运行时，模块“崩溃窗口”（Crashform.dll）导致系统异常退出！\n"
                                                          "登录后不会自动重新打开该模块。")});
    QCOMPARE(messages.last().caption, CrashCaption);
    QVERIFY(!QFile::exists(folder.filePath(QLatin1String(CrashTrace::MarkerFileName))));

    // The user's working set held the module: the next login does not open it again.
    FakeLauncher seam(&site.db());
    // The catalogue is filled from the same site rows, so the working set can resolve M01S01 to
    // that module.
    ModuleCatalog::fill(site.db(), QStringLiteral("u01"), seam.catalogue);
    const std::unique_ptr<WorkingSet> workingSet = WorkingSet::ofUser(QStringLiteral("u01"));
    QVERIFY(workingSet);
    workingSet->record({{QStringLiteral("M01S01")}, 0});
    // A fresh working set of the user reopens the one recorded module when no crash is passed,
    // which shows the record was kept.
    QCOMPARE(WorkingSet::ofUser(QStringLiteral("u01"))->reopen(seam, std::nullopt).modules.size(), 1);
    QVERIFY(workingSet->reopen(seam, crash).modules.isEmpty());
}

void tst_StartupChecks::crashNoticeSaysWhetherTheModuleComesBack_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QByteArray>("systemSet");
    QTest::addColumn<bool>("notReopened");
    // The third column says whether the notice adds the line saying the module will not be
    // reopened at login.
    QTest::newRow("module, working set on") << QStringLiteral("Crasher.dll") << QByteArray() << true;
    // The SYSTEMSET.INI entry written in this row turns the working set off, so nothing would be
    // reopened and the line is left out.
    QTest::newRow("module, working set off") << QStringLiteral("Crasher.dll") << QByteArray("[SERVER]\n恢复上次模块=0\n")
                                             << false;
    // The home page opens at every login, crash or not.
    QTest::newRow("home page") << QStringLiteral("talbrook.DLL") << QByteArray() << false;
}

void tst_StartupChecks::crashNoticeSaysWhetherTheModuleComesBack()
{
    QFETCH(QString, library);
    QFETCH(QByteArray, systemSet);
    QFETCH(bool, notReopened);
    const TempProgramFolder folder;
    if (!systemSet.isEmpty())
        folder.writeFile(QStringLiteral("SYSTEMSET.INI"), systemSet);
    // The marker is written as the crash trace would leave it: library, form id, title and "tab",
    // one per line.
    folder.writeFile(QLatin1String(CrashTrace::MarkerFileName), (library + QStringLiteral("\n3\n销售订单\ntab\n")).toUtf8());

    MessageRecorder messages;
    const std::optional<CrashTrace::LastCrash> crash = StartupChecks::reportLastCrash();
    QVERIFY(crash);
    QCOMPARE(crash->library, library);
    QCOMPARE(crash->formId, 3);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("上次运行时，模块“销售订单”（%1）导致系统异常退出！").arg(library)
                                           + (notReopened ? QStringLiteral("\n登录后不会自动重新打开该模块。") : QString())});
}

// The shell column holds the content expected in program/palvenor afterwards.
void tst_StartupChecks::interruptedUpdate_data()
{
    QTest::addColumn<QByteArray>("journal"); // empty: none
    QTest::addColumn<bool>("lockHeld");
    QTest::addColumn<StartupChecks::AfterInterruptedUpdate>("next");
    QTest::addColumn<QByteArray>("shell"); // the program file afterwards
    QTest::addColumn<QString>("box");      // the beginning of its text; empty: no box

    const QByteArray head = "palvenor-update-journal 1\n";
    using Next = StartupChecks::AfterInterruptedUpdate;
    QTest::newRow("nothing to take up") << QByteArray() << false << Next::GoOn << QByteArray("old") << "";
    // A journal still in the "replacing" state is rolled back: the kept old copy goes back in
    // place as palvenor.
    QTest::newRow("cut off while renaming: the old set is put back")
        << head + "state replacing\nreplace kept palvenor\nreplace new Addins/new.so\nfolder Addins\n" << false
        << Next::StartAgain << QByteArray("old") << "";
    // In the "complete" state the update is finished instead, so the new shell stays.
    QTest::newRow("cut off once the new set was complete: it is finished")
        << head + "state complete\nreplace kept palvenor\nreplace new Addins/new.so\nfolder Addins\n" << false
        << Next::StartAgain << QByteArray("new") << "";
    // While the update lock is held, the folder is left as it is and the box says an update is
    // running.
    QTest::newRow("an updater at work") << head + "state replacing\nreplace kept palvenor\n" << true << Next::End
                                        << QByteArray("new") << "系统正在更新程序文件";
    // A journal naming a path that leaves the program folder, or naming the site's settings, is
    // not acted on; the shell ends with a box instead.
    QTest::newRow("a journal naming a file outside the folder")
        << head + "state replacing\nreplace new ../outside\n" << false << Next::End << QByteArray("new") << "上次更新中断";
    QTest::newRow("a journal naming the site's settings")
        << head + "state replacing\nreplace new SYSTEMSET.INI\n" << false << Next::End << QByteArray("new") << "上次更新中断";
}

// The shell's first step: a journal left by a killed updater is finished or rolled back
// before anything reads the program files; the folder of an updater at work is left alone.
void tst_StartupChecks::interruptedUpdate()
{
    QFETCH(QByteArray, journal);
    QFETCH(bool, lockHeld);
    QFETCH(StartupChecks::AfterInterruptedUpdate, next);
    QFETCH(QByteArray, shell);
    QFETCH(QString, box);

    // The program folder is a subfolder, so "../outside" points at a real file that must stay
    // untouched.
    TempProgramFolder folder;
    QVERIFY(QDir().mkdir(folder.filePath(QStringLiteral("program"))));
    ProgramFolder::setPath(folder.filePath(QStringLiteral("program")));
    folder.writeFile(QStringLiteral("outside"), "not the updater's");
    folder.writeFile(QStringLiteral("program/SYSTEMSET.INI"), "[SERVER]\r\n版本号=1.0\r\n");
    // The state of the journal's rows: the new shell renamed into place, its old copy kept,
    // the new plug-in in its new folder.
    if (journal.isEmpty()) {
        folder.writeFile(QStringLiteral("program/palvenor"), "old");
    } else {
        folder.writeFile(QStringLiteral("program/palvenor"), "new");
        folder.writeFile(QStringLiteral("program/palvenor.pvupdate-old"), "old");
        folder.writeFile(QStringLiteral("program/Addins/new.so"), "new plug-in");
        folder.writeFile(QStringLiteral("program/PalvenMainUpdate.journal"), journal);
    }
    // Acquiring the lock in this process stands for an updater at work.
    UpdateLock updaterAtWork;
    if (lockHeld)
        QVERIFY(updaterAtWork.acquire(0));

    MessageRecorder messages;
    QCOMPARE(StartupChecks::takeUpInterruptedUpdate(), next);

    QCOMPARE(folder.readFile(QStringLiteral("program/palvenor")), shell);
    QCOMPARE(folder.readFile(QStringLiteral("outside")), QByteArray("not the updater's"));
    QCOMPARE(folder.readFile(QStringLiteral("program/SYSTEMSET.INI")), QByteArray("[SERVER]\r\n版本号=1.0\r\n"));
    QCOMPARE(messages.count(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QVERIFY2(messages.last().text.startsWith(box), qPrintable(messages.last().text));
        QCOMPARE(messages.last().caption, QStringLiteral("提示信息"));
        return;
    }
    // After a rollback only palvenor and SYSTEMSET.INI remain, because Addins was named as a
    // folder of the update and is removed. After finishing, Addins stays. In both cases the old
    // copy and the journal are gone.
    const QStringList left = QDir(folder.filePath(QStringLiteral("program"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(left, shell == "new" ? QStringList({QStringLiteral("Addins"), QStringLiteral("palvenor"), QStringLiteral("SYSTEMSET.INI")})
                                  : QStringList({QStringLiteral("palvenor"), QStringLiteral("SYSTEMSET.INI")}));
}

void tst_StartupChecks::failedUpdateIsReportedOnce()
{
    TempProgramFolder folder;
    QVERIFY(folder.isValid());
    MessageRecorder messages;
    // With nothing remembered, reportFailedUpdate shows nothing.
    StartupChecks::reportFailedUpdate();
    QCOMPARE(messages.count(), 0);

    // The record holds the version, the package hash and the reason, and each of them appears in
    // the box or in the stored record.
    FailedUpdate::remember({QStringLiteral("1.1"), QStringLiteral("AB12"), QStringLiteral("更新包中的 a 与清单的校验值不符\n")});
    StartupChecks::reportFailedUpdate();
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().text, QStringLiteral("更新到版本 1.1 没有成功，程序仍是原来的版本。\n原因：更新包中的 a 与清单的校验值不符\n"
                                                  "在更新服务器提供新的更新之前，不再尝试这个版本。"));
    QCOMPARE(messages.last().caption, QStringLiteral("提示信息"));
    QCOMPARE(messages.last().icon, MessageIcon::Warning);

    // Once: the next start says nothing more, and the offer stays refused.
    StartupChecks::reportFailedUpdate();
    QCOMPARE(messages.count(), 1);
    const std::optional<FailedUpdate::Record> record = FailedUpdate::read();
    QVERIFY(record);
    // The hash was remembered as "AB12" and is read back as "ab12", so it is stored in lower case.
    QCOMPARE(record->sha256, QStringLiteral("ab12"));
    QVERIFY(record->reported);
}

QTEST_MAIN(tst_StartupChecks)
#include "tst_startupchecks.moc"
