#include "TestPackage.h"

#include "StopProcess.h"

#include "platform/ProfileFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using Entry = TestPackage::Entry;

namespace {

const QString Updater = QStringLiteral("PalvenMainUpdate");
const QString LogName = QStringLiteral("PalvenMainUpdate.log");
const QString ShellMarker = QStringLiteral("shell-started");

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

    void offer(const QString &version) const
    {
        write(QStringLiteral("updatevert.ini"),
              QStringLiteral("[更新配置]\r\n更新程序名称=palvenor.zip\r\n开启更新=1\r\n版本号=%1\r\n").arg(version).toUtf8());
    }

    // Runs the updater without a display; its exit code, or -1 when it did not end.
    int runUpdater(int waitSeconds = 10)
    {
        QProcess updater;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        updater.setProcessEnvironment(environment);
        updater.setProcessChannelMode(QProcess::ForwardedChannels);
        updater.start(filePath(Updater), {QStringLiteral("--wait-seconds"), QString::number(waitSeconds)});
        if (!updater.waitForFinished(120000)) {
            stopProcess(updater);
            return -1;
        }
        return updater.exitStatus() == QProcess::NormalExit ? updater.exitCode() : -1;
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
    void failureKeepsOldSet_data();
    void failureKeepsOldSet();
};

void TestUpdater::appliesPackageAndStartsShell()
{
    UpdateSite site;
    // The folder "image" is the package's "Image": names match without regard to case.
    QVERIFY(QDir(site.path()).rename(QStringLiteral("Image"), QStringLiteral("image")));
    QVERIFY(version11().write(site.filePath(QStringLiteral("updateFile/palvenor.zip"))));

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

void TestUpdater::failureKeepsOldSet_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // what the log must say

    QTest::newRow("manifest does not match") << "mismatch" << "与清单的校验值不符";
    QTest::newRow("entry climbs out") << "climb" << "指向程序文件夹之外";
    QTest::newRow("absolute entry") << "absolute" << "使用了绝对路径";
    QTest::newRow("link entry") << "symlink" << "是链接";
    QTest::newRow("read-only target") << "read-only" << "是只读文件";
    QTest::newRow("target that cannot be replaced, after others were") << "folder in the way" << "无法替换";
    QTest::newRow("folder that is a link out of the program folder") << "linked folder" << "指向程序文件夹之外";
    QTest::newRow("package of another version than offered") << "other version" << "与服务器提供的版本 1.2 不符";
    QTest::newRow("no package") << "no package" << "找不到更新包";
    QTest::newRow("shell does not end") << "shell running" << "没有退出";
}

void TestUpdater::failureKeepsOldSet()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);

    UpdateSite site;
    TestPackage package = version11();
    QProcess runningShell;
    QTemporaryDir outside;
    if (fault == QLatin1String("mismatch")) {
        package.setListedSha256(QStringLiteral("palvenor"), QByteArray(64, '0'));
    } else if (fault == QLatin1String("climb")) {
        package.addFile(QStringLiteral("Image/../../escaped"), "outside");
    } else if (fault == QLatin1String("absolute")) {
        package.addFile(site.filePath(QStringLiteral("escaped")), "absolute");
    } else if (fault == QLatin1String("symlink")) {
        package.addRawEntry({QStringLiteral("Demomods.so"), "/etc/passwd", Entry::Kind::Symlink});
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
    const QMap<QString, QByteArray> before = snapshot(site.path());

    const int exitCode = site.runUpdater(fault == QLatin1String("shell running") ? 1 : 10);
    stopProcess(runningShell);

    QCOMPARE(exitCode, 1);
    QCOMPARE(snapshot(site.path()), before);
    QVERIFY(QDir(outside.path()).isEmpty());
    const QString log = QString::fromUtf8(site.read(LogName));
    QVERIFY2(log.contains(QStringLiteral("程序文件保持原样")) && log.contains(reason), qPrintable(log));
    QVERIFY(!QFileInfo::exists(site.filePath(ShellMarker)));
}

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
