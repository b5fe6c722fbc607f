/*
 * Tests the launcher script from the source tree's packaging folder, run against a fake root that
 * makeInstalledSystem lays out. In that root, usr/bin holds the launcher, usr/lib/palvenor holds
 * the program folder, and etc/palvenor holds one settings folder per site. runLauncher starts the
 * launcher with XDG_DATA_HOME set to a temporary data folder. The tests expect it to pick a site,
 * copy the program folder and that site's settings into data/palvenor/<site>, and run the program
 * from there. A refused site must give exit 2 and leave the data folder empty. The program is a
 * small script that writes its working folder into the Marker file beside itself, which shows
 * where it ran.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Name of the file that the program script writes its working folder into, next to itself.
const QString Marker = QStringLiteral("ran-from");

// The owner's execute bit is added only after closing, and only when asked, which is needed for
// the launcher to run the script.
void writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    if (executable)
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file must be open for setFileTime; tests use this to date copies a day ahead or back.
void setLastWrite(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// An installed system under a root of its own: the launcher, the read-only program
// folder and the settings of the sites north and, unless oneSite, south.
void makeInstalledSystem(const QTemporaryDir &root, bool oneSite)
{
    const QString launcher = root.filePath(QStringLiteral("usr/bin/palvenor"));
    QDir().mkpath(QFileInfo(launcher).absolutePath());
    // The launcher comes straight from PV_SOURCE_DIR, not from the build folder.
    QVERIFY(QFile::copy(qEnvironmentVariable("PV_SOURCE_DIR") + QStringLiteral("/packaging/palvenor-launcher"), launcher));
    const QString installed = root.filePath(QStringLiteral("usr/lib/palvenor/"));
    // The "shell" says from which folder it ran.
    writeFile(installed + QStringLiteral("palvenor"), "#!/bin/sh\npwd > \"$(dirname \"$0\")/" + Marker.toUtf8() + "\"\n", true);
    // A plain file and a file two folders down let launch check that both single files and
    // subfolders are copied.
    writeFile(installed + QStringLiteral("Demomods.so"), "installed plug-in");
    writeFile(installed + QStringLiteral("db/sqlite/schema.sql"), "schema");
    // Each site's SYSTEMSET.INI holds a different value (北 or 南), so launch can tell which site's
    // settings reached the user's folder.
    writeFile(root.filePath(QStringLiteral("etc/palvenor/north/SYSTEMSET.INI")), "[SERVER]\r\n软件名称=北\r\n");
    if (!oneSite)
        writeFile(root.filePath(QStringLiteral("etc/palvenor/south/SYSTEMSET.INI")), "[SERVER]\r\n软件名称=南\r\n");
}

// Runs the launcher of root with XDG_DATA_HOME at data; its exit code, -1 when it did not end.
int runLauncher(const QTemporaryDir &root, const QTemporaryDir &data, const QStringList &arguments)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only XDG_DATA_HOME is changed, so the user folders land in the temporary data folder; the
    // rest of the environment is inherited.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(root.filePath(QStringLiteral("usr/bin/palvenor")), arguments);
    // Unlike the replacer test, a launcher that hangs is not stopped here; only -1 is returned.
    if (!run.waitForFinished(60000))
        return -1;
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

} // namespace

class TestLauncher : public QObject
{
    Q_OBJECT

private slots:
    void launch_data();
    void launch();
    void siteSettings_data();
    void siteSettings();
};

void TestLauncher::launch_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("arguments");
    // An empty site marks a refused launch, expected to exit with 2.
    QTest::addColumn<QString>("site");      // the site whose folder runs; empty when refused
    QTest::addColumn<QByteArray>("plugin"); // Demomods.so in the user's folder afterwards

    const QByteArray installed("installed plug-in");
    QTest::newRow("site named") << "" << QStringList{"north"} << "north" << installed;
    // No argument and two sites: the site is taken from palvenor.conf, which the "conf" setup
    // writes with site = south.
    QTest::newRow("site of palvenor.conf") << "conf" << QStringList() << "south" << installed;
    QTest::newRow("the only site") << "one site" << QStringList() << "north" << installed;
    // The user's plug-in is dated a day ahead of the installed one and must be kept; in the next
    // row it is a day older and must be overwritten.
    QTest::newRow("user's newer copy kept") << "newer copy" << QStringList{"north"} << "north"
                                            << QByteArray("updated by the module files");
    QTest::newRow("installed file newer than the copy") << "older copy" << QStringList{"north"} << "north" << installed;
    QTest::newRow("two sites, none chosen") << "" << QStringList() << "" << QByteArray();
    QTest::newRow("unknown site") << "" << QStringList{"west"} << "" << QByteArray();
    QTest::newRow("site name climbing out") << "" << QStringList{"../north"} << "" << QByteArray();
}

void TestLauncher::launch()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, arguments);
    QFETCH(QString, site);
    QFETCH(QByteArray, plugin);

    QTemporaryDir root;
    makeInstalledSystem(root, setup == QLatin1String("one site"));
    if (setup == QLatin1String("conf"))
        writeFile(root.filePath(QStringLiteral("etc/palvenor/palvenor.conf")), "# the site of this workstation\nsite = south\n");

    QTemporaryDir data;
    // Refused rows have no site; "north" just gives them a path, which they never check.
    const QString userFolder = data.filePath(QStringLiteral("palvenor/") + (site.isEmpty() ? QStringLiteral("north") : site));
    if (setup == QLatin1String("newer copy") || setup == QLatin1String("older copy")) {
        writeFile(userFolder + QStringLiteral("/Demomods.so"), "updated by the module files");
        // Plus or minus one day around now decides whether the user's copy is newer or older than
        // the installed plug-in.
        const int days = setup == QLatin1String("newer copy") ? 1 : -1;
        setLastWrite(userFolder + QStringLiteral("/Demomods.so"), QDateTime::currentDateTime().addDays(days));
    }

    const int exitCode = runLauncher(root, data, arguments);

    // A refused launch must create nothing at all under the data folder.
    if (site.isEmpty()) {
        QCOMPARE(exitCode, 2);
        QVERIFY(QDir(data.path()).isEmpty());
        return;
    }
    QCOMPARE(exitCode, 0);
    // trimmed() drops the newline that pwd writes; the program must have run with the user's site
    // folder as its working folder.
    QCOMPARE(readFile(userFolder + QLatin1Char('/') + Marker).trimmed(), QFileInfo(userFolder).absoluteFilePath().toUtf8());
    QCOMPARE(readFile(userFolder + QStringLiteral("/Demomods.so")), plugin);
    QCOMPARE(readFile(userFolder + QStringLiteral("/db/sqlite/schema.sql")), QByteArray("schema"));
    // The settings copy must hold the chosen site's value, which shows that the matching site
    // folder was copied.
    QVERIFY(readFile(userFolder + QStringLiteral("/SYSTEMSET.INI"))
                .contains(site == QLatin1String("north") ? QByteArray("北") : QByteArray("南")));
    // The user's copy of the plug-in must be writable by its owner.
    QVERIFY(QFileInfo(userFolder + QStringLiteral("/Demomods.so")).permissions() & QFileDevice::WriteOwner);
}

void TestLauncher::siteSettings_data()
{
    QTest::addColumn<bool>("siteChanged");

    QTest::newRow("site unchanged: the shell's own keys stay") << false;
    QTest::newRow("site changed: its settings reach the user") << true;
}

// The shell writes its own keys into the copy of SYSTEMSET.INI, which makes the copy newer
// than the site's file; a later change of the site's file still replaces it.
void TestLauncher::siteSettings()
{
    QFETCH(bool, siteChanged);

    QTemporaryDir root;
    makeInstalledSystem(root, true);
    QTemporaryDir data;
    // The first run creates the user's copy of the site settings.
    QCOMPARE(runLauncher(root, data, {}), 0);
    const QString copy = data.filePath(QStringLiteral("palvenor/north/SYSTEMSET.INI"));
    // The copy gets an extra section, as the shell would write it, and is then dated a day ahead
    // of the site's file.
    const QByteArray written("[SERVER]\r\n软件名称=北\r\n[窗口设置]\r\nskin=0\r\n");
    writeFile(copy, written);
    setLastWrite(copy, QDateTime::currentDateTime().addDays(1));
    const QByteArray changed("[SERVER]\r\n软件名称=北\r\n服务器地址=10.0.0.7\r\n");
    if (siteChanged)
        writeFile(root.filePath(QStringLiteral("etc/palvenor/north/SYSTEMSET.INI")), changed);

    QCOMPARE(runLauncher(root, data, {}), 0);

    QCOMPARE(readFile(copy), siteChanged ? changed : written);
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
