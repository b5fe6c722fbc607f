/*
 * Checks UpdatePackage against zip archives that TestPackage builds in a temporary folder.
 * verify() either returns a PackageManifest or throws UpdateError, and the tests match a fragment
 * of that error's message. extract() takes the manifest from an earlier verify() and writes each
 * listed file to the path a callback gives for its name. It throws when the bytes it reads no
 * longer match that manifest, or when writing fails.
 */
#include "TestPackage.h"

#include "UpdateError.h"
#include "UpdatePackage.h"

#include <QCryptographicHash>

#include <cerrno>
#include <limits>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Entry = TestPackage::Entry;

namespace {

// A package as the cases start from: two files, one executable in a sub-folder.
TestPackage soundPackage()
{
    // The version given here is what verify() must report as manifest.version for accepted rows.
    TestPackage package(QStringLiteral("1.1"));
    package.addFile(QStringLiteral("palvenor"), "new shell", true);
    package.addFile(QStringLiteral("Image/flow/step.png"), "new picture");
    return package;
}

} // namespace

// Each private slot is a QTest case; verify_data() supplies the rows that verify() runs once each.
class TestUpdatePackage : public QObject
{
    Q_OBJECT

private slots:
    void verify_data();
    void verify();
    void extractWritesModesAndRefusesChangedPackage();
    void extractNamesAFullDisk();
    void notAnArchive();
};

// Each row pairs a change keyword, which verify() turns into one edit of the sound package, with a
// fragment the refusal message must contain. Rows marked "site:" add a file whose name is the rest
// of the keyword, so case, sub-folders and backslash separators are covered too.
void TestUpdatePackage::verify_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("refusal"); // empty: accepted

    // One expected fragment shared by every row that adds a file the site keeps for itself.
    const QString siteFile = QStringLiteral("本站点自己的设置或数据文件");
    QTest::newRow("sound package") << "" << "";
    QTest::newRow("folder entries and dot components") << "folders" << "";
    QTest::newRow("backslash names are relative too") << "backslash" << "";
    QTest::newRow("absolute entry") << "absolute" << "使用了绝对路径";
    QTest::newRow("drive letter entry") << "drive" << "使用了绝对路径";
    QTest::newRow("entry climbing out") << "climb" << "指向程序文件夹之外";
    QTest::newRow("entry climbing out from a sub-folder") << "deep climb" << "指向程序文件夹之外";
    QTest::newRow("link entry") << "symlink" << "是链接";
    QTest::newRow("no manifest") << "no manifest" << "没有清单";
    QTest::newRow("checksum does not match") << "mismatch" << "与清单的校验值不符";
    QTest::newRow("file the manifest does not list") << "unlisted" << "不在清单中";
    QTest::newRow("file the manifest lists is missing") << "missing" << "缺少清单列出的";
    QTest::newRow("manifest without version") << "no version" << "没有写明版本号";
    QTest::newRow("manifest line that is no entry") << "garbled" << "无法识别";
    QTest::newRow("manifest path with a control character") << "control" << "无法识别";
    QTest::newRow("two entries differing in case") << "case twins" << "两次含有";
    QTest::newRow("entry name with a tab") << "entry control" << "控制字符";
    QTest::newRow("entry name with DEL") << "entry DEL" << "控制字符";
    QTest::newRow("SYSTEMSET.INI in other case") << "site:systemset.ini" << siteFile;
    QTest::newRow("TiShi.INI") << "site:TiShi.INI" << siteFile;
    QTest::newRow("linkd.ini in a sub-folder") << "site:etc/LINKD.INI" << siteFile;
    QTest::newRow("pvupdate.INI") << "site:pvupdate.ini" << siteFile;
    QTest::newRow("the shell's log") << "site:palvenor.log" << siteFile;
    QTest::newRow("the shell's rotated log") << "site:palvenor.log.1" << siteFile;
    QTest::newRow("the updater's journal") << "site:PalvenMainUpdate.journal" << siteFile;
    QTest::newRow("a file named like a log, in a sub-folder") << "site:db\\palvenor.LOG" << siteFile;
    // This row leaves the package unchanged; only the space passed to verify() differs.
    QTest::newRow("files larger than the free space") << "no space" << "磁盘空间不足";
}

void TestUpdatePackage::verify()
{
    QFETCH(QString, change);
    QFETCH(QString, refusal);

    // A change that no branch matches, such as "" or "no space", leaves the sound package as it
    // is.
    TestPackage package = soundPackage();
    if (change == QLatin1String("folders")) {
        package.addRawEntry({QStringLiteral("Image/"), {}, Entry::Kind::Folder});
        package.addFile(QStringLiteral("./db/./schema.sql"), "schema");
    } else if (change == QLatin1String("backslash")) {
        package.addFile(QStringLiteral("db\\sqlite\\schema.sql"), "schema");
    } else if (change == QLatin1String("absolute")) {
        package.addFile(QStringLiteral("/etc/palvenor-test"), "absolute");
    } else if (change == QLatin1String("drive")) {
        package.addFile(QStringLiteral("C:\\palvenor.exe"), "drive");
    } else if (change == QLatin1String("climb")) {
        package.addFile(QStringLiteral("../outside"), "outside");
    } else if (change == QLatin1String("deep climb")) {
        package.addFile(QStringLiteral("Image/../../outside"), "outside");
    } else if (change == QLatin1String("symlink")) {
        package.addRawEntry({QStringLiteral("plugin.so"), "/etc/passwd", Entry::Kind::Symlink});
    } else if (change == QLatin1String("no manifest")) {
        package.setWithoutManifest();
    } else if (change == QLatin1String("mismatch")) {
        package.setListedSha256(QStringLiteral("palvenor"), QByteArray(64, 'a'));
    } else if (change == QLatin1String("unlisted")) {
        package.addRawEntry({QStringLiteral("extra.so"), "not listed"});
    } else if (change == QLatin1String("missing")) {
        package.setListedSha256(QStringLiteral("gone.so"), QByteArray(64, 'b'));
    } else if (change == QLatin1String("no version")) {
        package.setManifestText(QByteArray(64, 'c') + "  palvenor\n");
    } else if (change == QLatin1String("garbled")) {
        package.setManifestText("version 1.1\nthis is not a file line\n");
    } else if (change == QLatin1String("control")) {
        // A line break of "\r\r\n" leaves '\r' at the end of each path.
        package.setManifestText(package.manifestText().replace("\n", "\r\r\n"));
    } else if (change == QLatin1String("case twins")) {
        package.addFile(QStringLiteral("PALVENOR"), "twin");
    } else if (change == QLatin1String("entry control")) {
        package.addRawEntry({QStringLiteral("Image/tab\there.png"), "tab"});
    } else if (change == QLatin1String("entry DEL")) {
        package.addRawEntry({QStringLiteral("del\x7f.so"), "del"});
    } else if (change.startsWith(QLatin1String("site:"))) {
        package.addFile(change.mid(5), "site's own");
    }
    // The temporary folder and the archive in it are removed when the row ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palvenor.zip"));
    QString error;
    // An archive that cannot be written fails the row with TestPackage's own message.
    QVERIFY2(package.write(path, &error), qPrintable(error));
    // The two files of the package take 20 bytes.
    const qint64 spaceAvailable = change == QLatin1String("no space") ? 19 : std::numeric_limits<qint64>::max();

    try {
        // The two files hold "new shell" (9 bytes) and "new picture" (11 bytes), 20 in all, so 19
        // is one byte short of the space needed.
        const PackageManifest manifest = UpdatePackage(path).verify(spaceAvailable);
        // Reaching this point with a refusal expected means verify() accepted a package it should
        // have refused.
        QVERIFY2(refusal.isEmpty(), "the package was accepted");
        QCOMPARE(manifest.version, QStringLiteral("1.1"));
        QVERIFY(manifest.files.contains(QStringLiteral("Image/flow/step.png")));
        // The entry was added as "./db/./schema.sql"; the manifest must list it under the cleaned
        // name.
        if (change == QLatin1String("folders"))
            QVERIFY(manifest.files.contains(QStringLiteral("db/schema.sql")));
    } catch (const UpdateError &refused) {
        // A throw fails the row when acceptance was expected, or when the message lacks the
        // expected fragment.
        QVERIFY2(!refusal.isEmpty() && refused.message().contains(refusal), qPrintable(refused.message()));
    }
}

// Extraction follows a check of the same package, then is tried again after the archive on disk
// has been replaced.
void TestUpdatePackage::extractWritesModesAndRefusesChangedPackage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palvenor.zip"));
    QVERIFY(soundPackage().write(path));
    const UpdatePackage package(path);
    const PackageManifest manifest = package.verify();

    // Flattens each name into the temporary folder so no sub-folders are needed, e.g.
    // "Image/flow/step.png" becomes "Image_flow_step.png".
    const auto destination = [&](const QString &name) { return dir.filePath(QString(name).replace('/', '_')); };
    package.extract(manifest, destination);
    QFile shell(destination(QStringLiteral("palvenor")));
    QVERIFY(shell.open(QIODevice::ReadOnly));
    QCOMPARE(shell.readAll(), QByteArray("new shell"));
    // The owner's execute bit follows the executable flag of the entry, so the picture must be
    // written without it.
    QVERIFY(shell.permissions() & QFileDevice::ExeOwner);
    QVERIFY(!(QFile::permissions(destination(QStringLiteral("Image/flow/step.png"))) & QFileDevice::ExeOwner));

    // The same names with other bytes, as if the package were swapped after the check.
    TestPackage swapped(QStringLiteral("1.1"));
    swapped.addFile(QStringLiteral("palvenor"), "other shell", true);
    swapped.addFile(QStringLiteral("Image/flow/step.png"), "new picture");
    // The archive is overwritten at the same path while package and manifest still refer to the
    // checked one.
    QVERIFY(swapped.write(path));
    // The shell's bytes now differ from the checksum in the manifest, so extract() must refuse
    // rather than write them.
    QVERIFY_THROWS_EXCEPTION(UpdateError, package.extract(manifest, destination));
}

// A disk that fills up while the new files are written: the system's reason, not "Unknown error".
void TestUpdatePackage::extractNamesAFullDisk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palvenor.zip"));
    TestPackage package(QStringLiteral("1.1"));
    package.addFile(QStringLiteral("palvenor"), QByteArray(200 * 1024, 'x'), true);
    QVERIFY(package.write(path));
    const UpdatePackage update(path);
    const PackageManifest manifest = update.verify();

    try {
        // Every name is sent to /dev/full, which reports ENOSPC on each write.
        update.extract(manifest, [](const QString &) { return QStringLiteral("/dev/full"); });
        QFAIL("writing to a full disk succeeded");
    } catch (const UpdateError &refused) {
        // qt_error_string(ENOSPC) gives the system's own wording, which the message must carry.
        QVERIFY2(refused.message().contains(qt_error_string(ENOSPC)), qPrintable(refused.message()));
    }
}

// Both a file that is not a zip and a path with no file must make verify() throw UpdateError.
void TestUpdatePackage::notAnArchive()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palvenor.zip"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 22 bytes repeated 100 times: 2200 bytes of plain text and no zip structure.
    file.write(QByteArray("this is no zip archive").repeated(100));
    file.close();
    QVERIFY_THROWS_EXCEPTION(UpdateError, UpdatePackage(path).verify());
    QVERIFY_THROWS_EXCEPTION(UpdateError, UpdatePackage(dir.filePath(QStringLiteral("missing.zip"))).verify());
}

// Creates a QCoreApplication without a GUI and runs every slot of the class.
QTEST_GUILESS_MAIN(TestUpdatePackage)
#include "tst_updatepackage.moc"
