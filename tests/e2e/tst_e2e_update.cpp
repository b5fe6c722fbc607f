/*
 * Drives the shell's self-update from end to end on a freshly made SQLite site. Each update case
 * first replaces the site's shell with a 1.0 build. It then publishes a 1.1 package and its
 * version file through a local HTTP server on a fixed port and starts the shell in an E2eSession.
 * The outcome is judged by the windows on the session's desktop, the updater's and shell's logs,
 * the version in SYSTEMSET.INI and the bytes of the shell file. update() runs once for a sound
 * package and once for each of three faults that must leave the 1.0 files in place; two further
 * tests cover an updater killed midway and the replacer that swaps in a newer copy after the shell
 * closed.
 */
#include "E2eSession.h"
#include "E2eSite.h"
#include "FileContents.h"
#include "TestHttpServer.h"
#include "TestPackage.h"
#include "WindowManager.h"

#include "platform/ProfileFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Window titles are anchored patterns, so this one and the failed-update notice, which differ only
// in the final mark, never match each other's window.
const QString ExitQuestion = QStringLiteral("^提示信息!$");
const QString UpdaterWindow = QStringLiteral("^软件更新$");
const QString FailedUpdateNotice = QStringLiteral("^提示信息$");
// Served targets are this path plus the file name and the query "?123"; the request counts below
// compare against the same full targets.
const QString UpdatePath = QStringLiteral("/PalvenorUpgrade/");
const QString Server = QStringLiteral("SERVER");
const QString VersionKey = QStringLiteral("版本号");

// Build outputs are found under PV_BINARY_DIR; with the variable unset the result is just "/"
// followed by the relative path.
QString binary(const QString &relative)
{
    return qEnvironmentVariable("PV_BINARY_DIR") + QLatin1Char('/') + relative;
}

// The site's shell becomes the 1.0 build, and its SYSTEMSET.INI says so.
bool installShellAt10(const E2eSite &site)
{
    // QFile::copy does not overwrite an existing file, so the site's shell is removed first; a
    // failed removal or copy returns false before the INI is touched.
    if (!QFile::remove(site.program())
        || !QFile::copy(binary(QStringLiteral("tests/update-shell/palvenor")), site.program()))
        return false;
    // The tests read this key back to see whether an update took: 1.1 after success, still 1.0
    // after a refused package.
    ProfileFile(site.path() + QStringLiteral("/SYSTEMSET.INI")).writeString(Server, VersionKey, QStringLiteral("1.0"));
    return true;
}

// The version file the update server offers for a package made by the test itself.
QByteArray offer(const QString &version)
{
    // CRLF-separated lines in UTF-8; the version sits under the same key name that VersionKey
    // reads from SYSTEMSET.INI, and the package is named palvenor.zip.
    return QStringLiteral("[更新配置]\r\n更新程序名称=palvenor.zip\r\n开启更新=1\r\n版本号=%1\r\n").arg(version).toUtf8();
}

} // namespace

class tst_E2eUpdate : public QObject
{
    Q_OBJECT

private slots:
    void update_data();
    void update();
    void shellTakesUpAKilledUpdate();
    void replacerSwapsTheNewerCopyAfterTheShellClosed();

private:
    static QString makePackage(const QString &fault, const QString &outFolder);
};

// The files the server publishes, in outFolder: the package that scripts/make-update-package
// makes from this build, or a package of the test's own with the fault. Empty, or what failed.
QString tst_E2eUpdate::makePackage(const QString &fault, const QString &outFolder)
{
    // The read-only fault needs a sound package, because its failure comes from the permissions
    // that update() sets on the shell file, not from the package.
    if (fault.isEmpty() || fault == QLatin1String("read-only")) {
        QProcess make;
        // Merged channels let readAll return both output streams when the script fails.
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(qEnvironmentVariable("PV_SOURCE_DIR") + QStringLiteral("/scripts/make-update-package"),
                   {QStringLiteral("1.1"), qEnvironmentVariable("PV_BINARY_DIR"), outFolder});
        // The script gets 300000 ms, five minutes; a time-out, crash or non-zero exit returns the
        // script's output as the error text.
        if (!make.waitForFinished(300000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0)
            return QStringLiteral("make-update-package failed: ") + QString::fromUtf8(make.readAll());
        return {};
    }
    TestPackage package(QStringLiteral("1.1"));
    package.addFile(QStringLiteral("palvenor"), "not a shell", true);
    if (fault == QLatin1String("mismatch"))
        package.setListedSha256(QStringLiteral("palvenor"), QByteArray(64, '0'));
    else if (fault == QLatin1String("climb"))
        package.addFile(QStringLiteral("../escaped"), "outside");
    QString error;
    if (!package.write(outFolder + QStringLiteral("/palvenor.zip"), &error))
        return error;
    // For the test's own packages the version file is written here with the same 1.1 offer.
    QFile version(outFolder + QStringLiteral("/updatevert.ini"));
    if (!version.open(QIODevice::WriteOnly) || version.write(offer(QStringLiteral("1.1"))) < 0)
        return version.errorString();
    return {};
}

void tst_E2eUpdate::update_data()
{
    QTest::addColumn<QString>("fault"); // empty: a sound package
    // A fragment the updater log must contain, checked only for fault rows.
    QTest::addColumn<QString>("reason");

    QTest::newRow("update applied, shell started again") << "" << "";
    QTest::newRow("manifest does not match") << "mismatch" << "与清单的校验值不符";
    QTest::newRow("entry climbs out") << "climb" << "指向程序文件夹之外";
    QTest::newRow("shell file read-only") << "read-only" << "是只读文件";
}

void tst_E2eUpdate::update()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);

    E2eSite site(DbBackend::Sqlite);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    const QString shellFile = site.program();
    const QString shellAt10 = binary(QStringLiteral("tests/update-shell/palvenor"));
    QVERIFY(installShellAt10(site));
    // Owner read and execute only, no write bit for anyone; the updater is expected to refuse and
    // report the file as read-only.
    if (fault == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(shellFile, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    QTemporaryDir published;
    const QString made = makePackage(fault, published.path());
    QVERIFY2(made.isEmpty(), qPrintable(made));
    TestHttpServer http;
    // A fixed port: if something already holds it, the test fails here instead of timing out
    // later.
    QVERIFY2(http.listen(PV_TEST_UPDATE_PORT), "the update test's port is taken");
    // Both files are served with exactly the bytes makePackage left in the published folder.
    http.addFile(UpdatePath + QStringLiteral("updatevert.ini?123"), fileContents(published.filePath(QStringLiteral("updatevert.ini"))));
    const QString packageTarget = UpdatePath + QStringLiteral("palvenor.zip?123");
    http.addFile(packageTarget, fileContents(published.filePath(QStringLiteral("palvenor.zip"))));

    E2eSession session;
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    QVERIFY2(session.startShell(shellFile), qPrintable(session.errorText()));
    ShellProcess &shell = session.shell();
    const Desktop &desktop = session.desktop();
    // The shell at 1.0 downloads the package, starts the updater and ends.
    QVERIFY2(ShellProcess::waitUntilEnded(shell.pid(), 120000), qPrintable(shell.output()));
    QCOMPARE(shell.waitForExit(5000), 0);
    // Every row must have downloaded the package, so a failure comes from the updater and not from
    // the download.
    QVERIFY(http.requests().contains(packageTarget));

    const ProfileFile systemSet(site.path() + QStringLiteral("/SYSTEMSET.INI"));
    const QString updaterLog = site.path() + QStringLiteral("/PalvenMainUpdate.log");
    if (fault.isEmpty()) {
        // The updater put 1.1 in place and started the shell, which now starts as usual.
        const QString login = desktop.waitForWindow(E2eSession::LoginWindow, 120000);
        QVERIFY2(!login.isEmpty(), qPrintable(QString::fromUtf8(fileContents(updaterLog)) + shell.output()));
        // Hands the session the pid of the process that owns the login window, since that shell
        // was started by the updater and not by the session.
        session.adoptShell(desktop.windowPid(login));
        QCOMPARE(systemSet.readString(Server, VersionKey), QStringLiteral("1.1"));
        // The installed shell matches this build's bin/palvenor, whose folder the script was
        // given.
        QCOMPARE(fileContents(shellFile), fileContents(binary(QStringLiteral("bin/palvenor"))));
        // The downloaded package under updateFile is gone after a successful update.
        QVERIFY(!QFileInfo::exists(site.path() + QStringLiteral("/updateFile/palvenor.zip")));
        QVERIFY(fileContents(updaterLog).contains("已更新到版本 1.1"));
        return;
    }
    // The updater says why in its window and its log, the 1.0 set stays whole, and the
    // updater starts the 1.0 shell again, which says once that the update failed.
    const QString updater = desktop.waitForWindow(UpdaterWindow, 120000);
    QVERIFY(!updater.isEmpty());
    session.adoptShell(desktop.windowPid(updater));
    // The log is polled for up to 120 s, as the updater may still be writing it when its window
    // appears.
    QTRY_VERIFY_WITH_TIMEOUT(fileContents(updaterLog).contains("程序文件保持原样"), 120000);
    QVERIFY2(QString::fromUtf8(fileContents(updaterLog)).contains(reason), fileContents(updaterLog).constData());
    // The version and the shell's bytes are still those of the 1.0 build.
    QCOMPARE(systemSet.readString(Server, VersionKey), QStringLiteral("1.0"));
    QCOMPARE(fileContents(shellFile), fileContents(shellAt10));
    // Where the "../escaped" entry of the climb row would have landed, next to the site folder.
    QVERIFY(!QFileInfo::exists(site.path() + QStringLiteral("/../escaped")));
    const QString notice = desktop.waitForWindow(FailedUpdateNotice, 120000);
    QVERIFY2(!notice.isEmpty(), qPrintable(shell.output()));
    session.adoptShell(desktop.windowPid(notice));
    const QString shellLog = site.path() + QStringLiteral("/palvenor.log");
    // The shell's own log records the failure, apart from the updater's log.
    QVERIFY2(fileContents(shellLog).contains("The update to version 1.1 failed"), fileContents(shellLog).constData());
    desktop.focus(notice);
    // Return dismisses the notice, after which the shell goes on to the login.
    desktop.key(QStringLiteral("Return"));
    const QString login = desktop.waitForWindow(E2eSession::LoginWindow, 120000);
    QVERIFY2(!login.isEmpty(), qPrintable(session.shell().output()));
    // The restarted 1.0 shell did not fetch the package a second time.
    QCOMPARE(http.requests().count(packageTarget), 1);

    // The next start goes straight to the login: the same offer is not fetched again, and
    // the notice is not repeated.
    QVERIFY(session.endShell());
    QVERIFY2(session.startShell(shellFile), qPrintable(session.errorText()));
    QVERIFY2(!desktop.waitForWindow(E2eSession::LoginWindow, 120000).isEmpty(), qPrintable(session.shell().output()));
    QVERIFY(desktop.windows(FailedUpdateNotice).isEmpty());
    QCOMPARE(http.requests().count(packageTarget), 1);
    // Three shell starts in all and three requests of the version file, against a single package
    // request: the offer is still read, but the same package is not downloaded again.
    QCOMPARE(http.requests().count(UpdatePath + QStringLiteral("updatevert.ini?123")), 3);
    QCOMPARE(fileContents(shellFile), fileContents(shellAt10));
}

// The updater is killed while it renames the new files into place; the next start of the
// shell puts the old set back first, starts again from it, and the update is done anew.
void tst_E2eUpdate::shellTakesUpAKilledUpdate()
{
    E2eSite site(DbBackend::Sqlite);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    const QString shellFile = site.program();
    const QString shellAt10 = binary(QStringLiteral("tests/update-shell/palvenor"));
    QVERIFY(installShellAt10(site));
    // 1.1: this build's shell between two new files, in the order they are put in place.
    TestPackage package(QStringLiteral("1.1"));
    package.addFile(QStringLiteral("Image/added.txt"), "added by 1.1");
    package.addFile(QStringLiteral("palvenor"), fileContents(binary(QStringLiteral("bin/palvenor"))), true);
    package.addFile(QStringLiteral("zz-added.txt"), "added by 1.1 too");
    QTemporaryDir published;
    QVERIFY(package.write(published.filePath(QStringLiteral("palvenor.zip"))));
    TestHttpServer http;
    QVERIFY2(http.listen(PV_TEST_UPDATE_PORT), "the update test's port is taken");
    http.addFile(UpdatePath + QStringLiteral("updatevert.ini?123"), offer(QStringLiteral("1.1")));
    http.addFile(UpdatePath + QStringLiteral("palvenor.zip?123"), fileContents(published.filePath(QStringLiteral("palvenor.zip"))));

    E2eSession session;
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    const Desktop &desktop = session.desktop();
    // The updater the shell starts inherits its test hook: killed after its journal, the
    // three new files, and the renames of the first new file and the new shell.
    QProcessEnvironment killing = session.environment();
    // The hook reaches the updater only through the environment of the 1.0 shell, so this shell is
    // started by hand rather than through startShell.
    killing.insert(QStringLiteral("PALVENMAINUPDATE_TEST_KILL_AFTER_STEP"), QStringLiteral("7"));
    ShellProcess shell(shellFile, killing);
    QVERIFY(shell.start());
    QVERIFY2(ShellProcess::waitUntilEnded(shell.pid(), 120000), qPrintable(shell.output()));
    const QString journal = site.path() + QStringLiteral("/PalvenMainUpdate.journal");
    // The hook's line in the updater log confirms that it stopped at step 7 rather than ending on
    // its own.
    QTRY_VERIFY_WITH_TIMEOUT(fileContents(site.path() + QStringLiteral("/PalvenMainUpdate.log")).contains("test hook: killed after step 7"),
                             60000);
    // The journal left behind marks the cut-off update; it must be gone once the update is
    // finished.
    QVERIFY(QFileInfo::exists(journal));
    // At the kill the new shell was already renamed into place while zz-added.txt, last in the
    // package, was not, so the site holds a mixed set.
    QCOMPARE(fileContents(shellFile), fileContents(binary(QStringLiteral("bin/palvenor"))));
    QVERIFY(!QFileInfo::exists(site.path() + QStringLiteral("/zz-added.txt")));

    // This start runs the 1.1 shell already in place; the log line checked below shows it restored
    // the old set before updating again.
    QVERIFY2(session.startShell(shellFile), qPrintable(session.errorText()));
    const QString login = desktop.waitForWindow(E2eSession::LoginWindow, 120000);
    QVERIFY2(!login.isEmpty(), qPrintable(session.shell().output()));
    session.adoptShell(desktop.windowPid(login));
    QCOMPARE(fileContents(shellFile), fileContents(binary(QStringLiteral("bin/palvenor"))));
    QCOMPARE(fileContents(site.path() + QStringLiteral("/Image/added.txt")), QByteArray("added by 1.1"));
    QCOMPARE(fileContents(site.path() + QStringLiteral("/zz-added.txt")), QByteArray("added by 1.1 too"));
    QCOMPARE(ProfileFile(site.path() + QStringLiteral("/SYSTEMSET.INI")).readString(Server, VersionKey), QStringLiteral("1.1"));
    QVERIFY(!QFileInfo::exists(journal));
    const QString shellLog = QString::fromUtf8(fileContents(site.path() + QStringLiteral("/palvenor.log")));
    QVERIFY2(shellLog.contains(QStringLiteral("the old set is back")), qPrintable(shellLog));
    // Hidden files included, any leftover name containing ".pvupdate-" anywhere under the site
    // fails the test with its path.
    QDirIterator files(site.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        QVERIFY2(!files.next().contains(QStringLiteral(".pvupdate-")), qPrintable(files.filePath()));
}

// The module-file distribution left a newer copy of the shell under "image"; when the user
// closes the main window, the shell starts pvupdatemain, which swaps it in once the shell ended.
void tst_E2eUpdate::replacerSwapsTheNewerCopyAfterTheShellClosed()
{
    E2eSite site(DbBackend::Sqlite);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    const QString shellFile = site.program();
    // The current shell's bytes plus a marker, so the copy differs and the later compare proves
    // the swap.
    const QByteArray newer = fileContents(shellFile) + "\nnewer build";
    const QString copy = site.path() + QStringLiteral("/image/palvenor");
    QVERIFY(QDir().mkpath(site.path() + QStringLiteral("/image")));
    QFile copyFile(copy);
    QVERIFY(copyFile.open(QIODevice::WriteOnly) && copyFile.write(newer) == newer.size());
    // A modification time 600 s ahead makes the copy newer than the shell file.
    QVERIFY(copyFile.setFileTime(QDateTime::currentDateTime().addSecs(600), QFileDevice::FileModificationTime));
    copyFile.close();
    QFile pvupdate(site.path() + QStringLiteral("/pvupdate.INI"));
    // pvupdate.INI names palvenor as the main program under [SERVER], in CRLF lines.
    QVERIFY(pvupdate.open(QIODevice::WriteOnly) && pvupdate.write("[SERVER]\r\nmain=palvenor\r\n") > 0);
    pvupdate.close();

    E2eSession session;
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    QVERIFY2(session.startLoggedIn(shellFile, QStringLiteral("LIXM"), QStringLiteral("Li@123")),
             qPrintable(session.errorText()));
    const Desktop &desktop = session.desktop();
    const QString mainWindow = session.waitForModule();
    // While the shell runs, nothing has been swapped yet.
    QCOMPARE(fileContents(shellFile) == newer, false);

    // Closing the main window brings up the exit question, which "y" confirms.
    QVERIFY(requestWindowClose(session.display().name(), mainWindow));
    const QString question = desktop.waitForWindow(ExitQuestion);
    QVERIFY(!question.isEmpty());
    desktop.focus(question);
    desktop.key(QStringLiteral("y"));
    QVERIFY(ShellProcess::waitUntilEnded(session.shell().pid(), 60000));

    // The swap happens only after the shell has ended, so the file is polled for up to 60 s.
    QTRY_VERIFY_WITH_TIMEOUT(fileContents(shellFile) == newer, 60000);
    QVERIFY(QFileInfo(shellFile).isExecutable());
    // The copy under image stays where it was.
    QCOMPARE(fileContents(copy), newer);
    // No login window: the replacer does not start the shell again after the swap.
    QVERIFY(desktop.windows(E2eSession::LoginWindow).isEmpty());
}

QTEST_GUILESS_MAIN(tst_E2eUpdate)
#include "tst_e2e_update.moc"
