#include "TestPackage.h"

#include "StopProcess.h"

#include "app/UpdateLock.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SiteFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using Entry = TestPackage::Entry;

namespace {

const QString Updater = QStringLiteral("PalvenMainUpdate");
const QString LogName = QStringLiteral("PalvenMainUpdate.log");
const QString ShellMarker = QStringLiteral("shell-started");
const QString FailedRecord = QLatin1String(SiteFiles::FailedUpdateName);
// runUpdater(): the updater ended by a signal (the test hook's SIGKILL).
constexpr int Killed = -2;

// A shell that only says which one it is, in a file beside it.
QByteArray shellScript(const QByteArray &which)
{
    return "#!/bin/sh\necho " + which + " > \"$(dirname \"$0\")/" + ShellMarker.toUtf8() + "\"\n";
}

// Every file and folder under root with its bytes (folders end in '/'), except the
// updater's log.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (relative == LogName)
            continue;
        if (it.fileInfo().isDir()) {
            entries.insert(relative + QLatin1Char('/'), {});
            continue;
        }
        QFile file(path);
        entries.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return entries;
}

// The program set of the folder: the snapshot without what the shell and the updater note
// beside it (the started shell's marker, the record of a failed update, the package).
QMap<QString, QByteArray> programFiles(const QString &root)
{
    QMap<QString, QByteArray> files = snapshot(root);
    files.removeIf([](QMap<QString, QByteArray>::iterator entry) {
        return entry.key() == ShellMarker || entry.key() == FailedRecord || entry.key().startsWith(QStringLiteral("updateFile/"));
    });
    return files;
}

QString differences(const QMap<QString, QByteArray> &found, const QMap<QString, QByteArray> &expected)
{
    QStringList lines;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (!expected.contains(it.key()) || expected.value(it.key()) != it.value())
            lines << QStringLiteral("  + ") + it.key();
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!found.contains(it.key()))
            lines << QStringLiteral("  - ") + it.key();
    }
    return lines.join(QLatin1Char('\n'));
}

// The program folder at version 1.0, with the updater in it and the shell's download of 1.1.
class UpdateSite
{
public:
    UpdateSite()
    {
        QFile::copy(qEnvironmentVariable("PV_BINARY_DIR") + QStringLiteral("/bin/") + Updater, filePath(Updater));
        QDir().mkpath(filePath(QStringLiteral("updateFile")));
        write(QStringLiteral("palvenor"), shellScript("old"), true);
        write(QStringLiteral("Image/flow/step.png"), "old picture");
        write(QStringLiteral("Demomods.so"), "old plug-in");
        write(QStringLiteral("SYSTEMSET.INI"), QStringLiteral("[SERVER]\r\n版本号=1.0\r\n主程序名称=palvenor\r\n").toUtf8());
        offer(QStringLiteral("1.1"));
    }

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

    void write(const QString &relative, const QByteArray &bytes, bool executable = false) const
    {
        QDir().mkpath(QFileInfo(filePath(relative)).absolutePath());
        QFile file(filePath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    QByteArray read(const QString &relative) const
    {
        QFile file(filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void offer(const QString &version, const QByteArray &sha256 = {}) const
    {
        QString text = QStringLiteral("[更新配置]\r\n更新程序名称=palvenor.zip\r\n开启更新=1\r\n版本号=%1\r\n").arg(version);
        if (!sha256.isEmpty())
            text += QStringLiteral("SHA256=%1\r\n").arg(QString::fromLatin1(sha256));
        write(QStringLiteral("updatevert.ini"), text.toUtf8());
    }

    // Runs the updater without a display; its exit code, Killed when a signal ended it, or
    // -1 when it did not end. killAfterStep > 0 sets the updater's test hook.
    int runUpdater(int waitSeconds = 10, int killAfterStep = 0)
    {
        QProcess updater;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        if (killAfterStep > 0)
            environment.insert(QStringLiteral("PALVENMAINUPDATE_TEST_KILL_AFTER_STEP"), QString::number(killAfterStep));
        updater.setProcessEnvironment(environment);
        updater.setProcessChannelMode(QProcess::ForwardedChannels);
        updater.start(filePath(Updater), {QStringLiteral("--wait-seconds"), QString::number(waitSeconds)});
        if (!updater.waitForFinished(120000)) {
            stopProcess(updater);
            return -1;
        }
        return updater.exitStatus() == QProcess::NormalExit ? updater.exitCode() : Killed;
    }

private:
    QTemporaryDir m_dir;
};

// Version 1.1: a new shell, a changed picture, a plug-in in a new folder, the old plug-in
// as it was.
TestPackage version11()
{
    TestPackage package(QStringLiteral("1.1"));
    package.addFile(QStringLiteral("Addins/new.so"), "new plug-in");
    package.addFile(QStringLiteral("Image/flow/step.png"), "new picture");
    package.addFile(QStringLiteral("palvenor"), shellScript("new"), true);
    package.addFile(QStringLiteral("Demomods.so"), "old plug-in");
    return package;
}

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    void appliesPackageAndStartsShell();
    void packageFound_data();
    void packageFound();
    void takesUpAnUpdateThatWasCutOff();
    void failureKeepsOldSetAndStartsShell_data();
    void failureKeepsOldSetAndStartsShell();
    void killAtEveryStepLeavesAWholeSet_data();
    void killAtEveryStepLeavesAWholeSet();
    void secondUpdaterSaysSo();
};

void TestUpdater::appliesPackageAndStartsShell()
{
    UpdateSite site;
    // The folder "image" is the package's "Image": names match without regard to case.
    QVERIFY(QDir(site.path()).rename(QStringLiteral("Image"), QStringLiteral("image")));
    QVERIFY(version11().write(site.filePath(QStringLiteral("updateFile/palvenor.zip"))));
    site.write(FailedRecord, "[failed]\r\nversion=1.05\r\nsha256=\r\nreason=test\r\nreported=1\r\n");

    QCOMPARE(site.runUpdater(), 0);

    QCOMPARE(site.read(QStringLiteral("Addins/new.so")), QByteArray("new plug-in"));
    QCOMPARE(site.read(QStringLiteral("image/flow/step.png")), QByteArray("new picture"));
    QVERIFY(!QFileInfo::exists(site.filePath(QStringLiteral("Image"))));
    QCOMPARE(site.read(QStringLiteral("palvenor")), shellScript("new"));
    QVERIFY(QFileInfo(site.filePath(QStringLiteral("palvenor"))).isExecutable());
    const ProfileFile systemSet(site.filePath(QStringLiteral("SYSTEMSET.INI")));
    QCOMPARE(systemSet.readString(QStringLiteral("SERVER"), QStringLiteral("版本号")), QStringLiteral("1.1"));
    QCOMPARE(systemSet.readString(QStringLiteral("SERVER"), QStringLiteral("主程序名称")), QStringLiteral("palvenor"));
    QVERIFY(!QFileInfo::exists(site.filePath(QStringLiteral("updateFile/palvenor.zip"))));
    const QStringList leftovers = snapshot(site.path()).keys().filter(QStringLiteral(".pvupdate-"));
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(' ')));
    for (const char *name : {SiteFiles::UpdateJournalName, SiteFiles::UpdateLockName, SiteFiles::FailedUpdateName})
        QVERIFY2(!QFileInfo::exists(site.filePath(QLatin1String(name))), name);
    QVERIFY(site.read(LogName).contains("已更新到版本 1.1"));
    // The new shell was started.
    QTRY_COMPARE(site.read(ShellMarker), QByteArray("new\n"));
}

void TestUpdater::packageFound_data()
{
    QTest::addColumn<QString>("packageName"); // as downloaded into updateFile
    QTest::addColumn<QString>("offeredName"); // in updatevert.ini; empty: no updatevert.ini

    QTest::newRow("name offered in capitals") << "PALVENOR.ZIP" << "PALVENOR.ZIP";
    QTest::newRow("name without extension") << "palvenor" << "Palvenor";
    QTest::newRow("no version file") << "palvenor.zip" << "";
}

// The package is where the shell downloaded it, under the name the version file offers.
void TestUpdater::packageFound()
{
    QFETCH(QString, packageName);
    QFETCH(QString, offeredName);

    UpdateSite site;
    QFile::remove(site.filePath(QStringLiteral("updatevert.ini")));
    if (!offeredName.isEmpty()) {
        site.write(QStringLiteral("updatevert.ini"),
                   QStringLiteral("[更新配置]\r\n更新程序名称=%1\r\n开启更新=1\r\n版本号=1.1\r\n").arg(offeredName).toUtf8());
    }
    QVERIFY(version11().write(site.filePath(QStringLiteral("updateFile/") + packageName)));

    QCOMPARE(site.runUpdater(), 0);

    QCOMPARE(site.read(QStringLiteral("palvenor")), shellScript("new"));
    QVERIFY(!QFileInfo::exists(site.filePath(QStringLiteral("updateFile/") + packageName)));
}

// A run cut off in the middle left the old shell kept aside and a half-written new file:
// the next run starts from the old set and completes.
void TestUpdater::takesUpAnUpdateThatWasCutOff()
{
    UpdateSite site;
    QVERIFY(QDir(site.path()).rename(QStringLiteral("palvenor"), QStringLiteral("palvenor.pvupdate-old")));
    site.write(QStringLiteral("Demomods.so.pvupdate-new"), "half of a new plug-in");
    QVERIFY(version11().write(site.filePath(QStringLiteral("updateFile/palvenor.zip"))));

    QCOMPARE(site.runUpdater(), 0);

    QCOMPARE(site.read(QStringLiteral("palvenor")), shellScript("new"));
    QCOMPARE(site.read(QStringLiteral("Demomods.so")), QByteArray("old plug-in"));
    const QStringList leftovers = snapshot(site.path()).keys().filter(QStringLiteral(".pvupdate-"));
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(' ')));
}

void TestUpdater::failureKeepsOldSetAndStartsShell_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // what the log and the record of the failure must say

    QTest::newRow("manifest does not match") << "mismatch" << "与清单的校验值不符";
    QTest::newRow("package does not match the offer's SHA256") << "offer sha256" << "SHA256 不符";
    QTest::newRow("entry climbs out") << "climb" << "指向程序文件夹之外";
    QTest::newRow("absolute entry") << "absolute" << "使用了绝对路径";
    QTest::newRow("link entry") << "symlink" << "是链接";
    QTest::newRow("entry replacing the site's settings") << "site file" << "本站点自己的设置或数据文件";
    QTest::newRow("read-only target") << "read-only" << "是只读文件";
    QTest::newRow("target that cannot be replaced, after others were") << "folder in the way" << "无法替换";
    QTest::newRow("folder that is a link out of the program folder") << "linked folder" << "指向程序文件夹之外";
    QTest::newRow("package of another version than offered") << "other version" << "与服务器提供的版本 1.2 不符";
    QTest::newRow("no package") << "no package" << "找不到更新包";
    QTest::newRow("shell does not end") << "shell running" << "没有退出";
}

// Whatever fails, the old set stays whole, the offer is remembered as failed and the old
// shell is started again, so that the workstation reaches its login.
void TestUpdater::failureKeepsOldSetAndStartsShell()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);

    UpdateSite site;
    TestPackage package = version11();
    QProcess runningShell;
    QTemporaryDir outside;
    if (fault == QLatin1String("mismatch")) {
        package.setListedSha256(QStringLiteral("palvenor"), QByteArray(64, '0'));
    } else if (fault == QLatin1String("offer sha256")) {
        site.offer(QStringLiteral("1.1"), QByteArray(64, 'A'));
    } else if (fault == QLatin1String("climb")) {
        package.addFile(QStringLiteral("Image/../../escaped"), "outside");
    } else if (fault == QLatin1String("absolute")) {
        package.addFile(site.filePath(QStringLiteral("escaped")), "absolute");
    } else if (fault == QLatin1String("symlink")) {
        package.addRawEntry({QStringLiteral("Demomods.so"), "/etc/passwd", Entry::Kind::Symlink});
    } else if (fault == QLatin1String("site file")) {
        package.addFile(QStringLiteral("systemset.ini"), "[SERVER]\r\n服务器地址=attacker.example\r\n");
    } else if (fault == QLatin1String("read-only")) {
        QVERIFY(QFile::setPermissions(site.filePath(QStringLiteral("palvenor")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup));
    } else if (fault == QLatin1String("folder in the way")) {
        // Sorted last, so the other three are already in place when this one fails.
        site.write(QStringLiteral("sound.wav/kept.txt"), "kept");
        package.addFile(QStringLiteral("sound.wav"), "new sound");
    } else if (fault == QLatin1String("linked folder")) {
        QVERIFY(QFile::link(outside.path(), site.filePath(QStringLiteral("Plugins"))));
        package.addFile(QStringLiteral("Plugins/escaped.so"), "outside");
    } else if (fault == QLatin1String("other version")) {
        site.offer(QStringLiteral("1.2"));
    } else if (fault == QLatin1String("shell running")) {
        QFile::remove(site.filePath(QStringLiteral("palvenor")));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), site.filePath(QStringLiteral("palvenor"))));
        runningShell.start(site.filePath(QStringLiteral("palvenor")), {QStringLiteral("600")});
        QVERIFY(runningShell.waitForStarted());
    }
    if (fault != QLatin1String("no package"))
        QVERIFY(package.write(site.filePath(QStringLiteral("updateFile/palvenor.zip"))));
    const QMap<QString, QByteArray> before = programFiles(site.path());
    const ProfileFile offer(site.filePath(QStringLiteral("updatevert.ini")));
    const QString offeredVersion = offer.readString(QStringLiteral("更新配置"), QStringLiteral("版本号"));

    const int exitCode = site.runUpdater(fault == QLatin1String("shell running") ? 1 : 10);
    stopProcess(runningShell);

    QCOMPARE(exitCode, 1);
    const QMap<QString, QByteArray> after = programFiles(site.path());
    QVERIFY2(after == before, qPrintable(differences(after, before)));
    QVERIFY(QDir(outside.path()).isEmpty());
    const QString log = QString::fromUtf8(site.read(LogName));
    QVERIFY2(log.contains(QStringLiteral("程序文件保持原样")) && log.contains(reason), qPrintable(log));
    const ProfileFile failed(site.filePath(FailedRecord));
    QCOMPARE(failed.readString(QStringLiteral("failed"), QStringLiteral("version")), offeredVersion);
    QVERIFY(failed.readString(QStringLiteral("failed"), QStringLiteral("reason")).contains(reason));
    QCOMPARE(failed.readBool(QStringLiteral("failed"), QStringLiteral("reported"), true), false);
    // The shell of the old set was started again (the running one stands in for it there).
    if (fault != QLatin1String("shell running"))
        QTRY_COMPARE(site.read(ShellMarker), QByteArray("old\n"));
}

void TestUpdater::killAtEveryStepLeavesAWholeSet_data()
{
    QTest::addColumn<QString>("nextStart");

    QTest::newRow("the updater starts again") << "updater";
    QTest::newRow("the shell starts") << "shell";
}

// The updater is killed after each step that changes the folder in turn (its test hook),
// then the updater or the shell's start-up step runs: the folder holds the whole old set
// or the whole new set, with no file of the replacement left beside them.
void TestUpdater::killAtEveryStepLeavesAWholeSet()
{
    QFETCH(QString, nextStart);

    const QMap<QString, QByteArray> oldSet = programFiles(UpdateSite().path());
    QMap<QString, QByteArray> newSet;
    {
        UpdateSite site;
        QVERIFY(version11().write(site.filePath(QStringLiteral("updateFile/palvenor.zip"))));
        QCOMPARE(site.runUpdater(), 0);
        newSet = programFiles(site.path());
    }
    QVERIFY(oldSet != newSet);

    bool sawMix = false;
    QSet<QString> endings;
    for (int step = 1;; ++step) {
        UpdateSite site;
        QVERIFY(version11().write(site.filePath(QStringLiteral("updateFile/palvenor.zip"))));
        const int killed = site.runUpdater(10, step);
        if (killed != Killed) {
            // Past the last step: the run went through.
            QCOMPARE(killed, 0);
            break;
        }
        const QMap<QString, QByteArray> left = programFiles(site.path());
        sawMix = sawMix || (left != oldSet && left != newSet);

        if (nextStart == QLatin1String("updater")) {
            QCOMPARE(site.runUpdater(), 0);
            QTRY_COMPARE(site.read(ShellMarker), QByteArray("new\n"));
            QVERIFY(!QFileInfo::exists(site.filePath(QStringLiteral("updateFile/palvenor.zip"))));
        } else {
            ProgramFolder::setPath(site.path());
            const InterruptedUpdate settled = settleInterruptedUpdate();
            ProgramFolder::setPath({});
            QVERIFY(settled != InterruptedUpdate::UpdaterAtWork);
        }
        const QMap<QString, QByteArray> found = programFiles(site.path());
        QVERIFY2(found == oldSet || found == newSet,
                 qPrintable(QStringLiteral("killed after step %1; against the old set:\n%2\nagainst the new set:\n%3")
                                .arg(step)
                                .arg(differences(found, oldSet), differences(found, newSet))));
        endings.insert(found == oldSet ? QStringLiteral("old") : QStringLiteral("new"));
        QVERIFY2(!QFileInfo::exists(site.filePath(FailedRecord)), "a kill is no failed update");
    }
    // The hook reached the renames, which leave a mix until the next start.
    QVERIFY(sawMix);
    if (nextStart == QLatin1String("shell"))
        QCOMPARE(endings, QSet<QString>({QStringLiteral("old"), QStringLiteral("new")}));
}

// One updater at a time per folder: a second one says so, changes nothing and leaves the
// start of the shell to the first.
void TestUpdater::secondUpdaterSaysSo()
{
    UpdateSite site;
    QVERIFY(version11().write(site.filePath(QStringLiteral("updateFile/palvenor.zip"))));
    ProgramFolder::setPath(site.path());
    UpdateLock first;
    QVERIFY(first.acquire(0));
    ProgramFolder::setPath({});
    const QMap<QString, QByteArray> before = programFiles(site.path());

    QCOMPARE(site.runUpdater(), 1);

    QCOMPARE(programFiles(site.path()), before);
    QVERIFY(QFileInfo::exists(site.filePath(QStringLiteral("updateFile/palvenor.zip"))));
    QVERIFY2(site.read(LogName).contains("另一个更新程序正在更新"), site.read(LogName).constData());
    QVERIFY(!QFileInfo::exists(site.filePath(FailedRecord)));
    QVERIFY(!QFileInfo::exists(site.filePath(ShellMarker)));
}

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
