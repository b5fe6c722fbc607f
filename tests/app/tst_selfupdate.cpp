/*
 * Tests CheckSelfUpdate end to end. It fetches a version file from a base URL and, from the
 * switch, the package name, the offered version against the installed one in SYSTEMSET.INI, an
 * optional SHA256 and any remembered failed offer, decides whether to download the package into an
 * update folder and start an updater program. Each case builds a temporary program folder, a test
 * server whose routes serveUpdate chooses, and the SSL trust. It then checks the return value, the
 * requests the server saw, the kept package, the program name written into SYSTEMSET.INI and the
 * updater's marker. isNewerVersion is tested on its own as a plain comparison of UTF-16 code
 * units.
 */
#include "MarkerProgram.h"
#include "TempProgramFolder.h"
#include "TestHttpServer.h"

#include "app/FailedUpdate.h"
#include "app/SelfUpdate.h"
#include "platform/ProfileFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

// Update path on the server; the version file and package names are appended to it.
const QString UpdatePath = QStringLiteral("/PalvenorUpgrade/");
// The version file is requested with this query suffix, and the check expects it as the server's
// first request.
const QString VersionTarget = QStringLiteral("/PalvenorUpgrade/updatevert.ini?123");
const QString UpdaterMarker = QStringLiteral("updater-ran");
// Package contents; their SHA-256 is what the "match" checksum states.
const QByteArray PackageBody = QByteArray("PK package bytes ").repeated(2000);

// Builds a version file in the layout the reader expects, with CRLF line ends and UTF-8 keys. The
// SHA256 line is added only for a non-empty checksum, so an empty one yields a file without it.
QByteArray versionFile(const QString &packageName, const QString &switchValue, const QString &version,
                       const QString &sha256)
{
    QString text = QStringLiteral("[更新配置]\r\n更新程序名称=%1\r\n开启更新=%2\r\n版本号=%3\r\n")
                       .arg(packageName, switchValue, version);
    if (!sha256.isEmpty())
        text += QStringLiteral("SHA256=%1\r\n").arg(sha256);
    return text.toUtf8();
}

// Turns a case label into a checksum text. "match" gives the real digest in uppercase hex, and
// because that row succeeds the check ignores hex case. "mismatch" overwrites the first four hex
// digits with zeros. Any other label gives an empty string, which leaves the line out.
QString checksum(const QString &kind)
{
    const QString sum = QString::fromLatin1(QCryptographicHash::hash(PackageBody, QCryptographicHash::Sha256).toHex());
    if (kind == QLatin1String("match"))
        return sum.toUpper();
    if (kind == QLatin1String("mismatch"))
        return QString(sum).replace(0, 4, QStringLiteral("0000"));
    return {};
}

// The version file and the package as the server setup of a case has them.
void serveUpdate(TestHttpServer &http, const QString &server, const QByteArray &offer, const QString &packageTarget)
{
    // Both files are moved. The version file's redirect has a relative location and the package's
    // an absolute URL, so the "redirect followed" row covers both forms.
    if (server == QLatin1String("redirect")) {
        http.addRedirect(VersionTarget, QStringLiteral("/moved/updatevert.ini"));
        http.addFile(QStringLiteral("/moved/updatevert.ini"), offer);
        http.addRedirect(packageTarget, http.origin() + QStringLiteral("/moved/package"));
        http.addFile(QStringLiteral("/moved/package"), PackageBody);
        return;
    }
    // Each failure setup leaves out one route, so the server answers "not found" for that file.
    if (server != QLatin1String("no version file"))
        http.addFile(VersionTarget, offer);
    if (server != QLatin1String("no package"))
        http.addFile(packageTarget, PackageBody);
}

} // namespace

class TestSelfUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void versionOrder_data();
    void versionOrder();
    void check_data();
    void check();
    void existingFilesAreReplaced();
    void failedOfferIsNotFetchedAgain_data();
    void failedOfferIsNotFetchedAgain();

private:
    // Default SSL configuration saved before any case and restored after each one.
    QSslConfiguration m_systemTrust;
};

void TestSelfUpdate::initTestCase()
{
    m_systemTrust = QSslConfiguration::defaultConfiguration();
}

void TestSelfUpdate::cleanup()
{
    QSslConfiguration::setDefaultConfiguration(m_systemTrust);
}

void TestSelfUpdate::versionOrder_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("newer");

    // The order is textual, not numeric: '1' sorts before '9', so "2.10" is not newer than "2.9".
    QTest::newRow("2.10 is older than 2.9") << "2.10" << "2.9" << false;
    QTest::newRow("3.0 after 2.9") << "3.0" << "2.9" << true;
    QTest::newRow("equal") << "2.9" << "2.9" << false;
    QTest::newRow("longer text after its prefix") << "2.9.1" << "2.9" << true;
    QTest::newRow("prefix before the longer text") << "2.9" << "2.9.1" << false;
    // An empty installed version is older than any non-empty offer, while two empty texts are
    // equal and so not newer.
    QTest::newRow("anything after empty") << "0" << "" << true;
    QTest::newRow("empty after empty") << "" << "" << false;
    // Code-unit order puts the capital 'B' (0x42) before the small 'a' (0x61).
    QTest::newRow("capital before small letter") << "2.9B" << "2.9a" << false;
    QTest::newRow("small letter after capital") << "2.9a" << "2.9B" << true;
    // Blanks are not trimmed here, so the longer text with a trailing blank counts as newer.
    QTest::newRow("blank counts") << "2.9 " << "2.9" << true;
    // U+1F600 is stored as the surrogates D83D DE00, which come before U+FF5E.
    QTest::newRow("code units, not code points") << QStringLiteral("\U0001F600") << QStringLiteral("\uFF5E") << false;
}

void TestSelfUpdate::versionOrder()
{
    QFETCH(QString, offered);
    QFETCH(QString, installed);
    QFETCH(bool, newer);

    QCOMPARE(isNewerVersion(offered, installed), newer);
}

void TestSelfUpdate::check_data()
{
    QTest::addColumn<QString>("installed"); // null: no SYSTEMSET.INI
    QTest::addColumn<QString>("packageName");
    QTest::addColumn<QString>("switchValue");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("sha256"); // "", "match" or "mismatch"
    QTest::addColumn<QString>("updater"); // file name in the program folder, empty for none
    // "ok", "redirect", "no package", "no version file", "down", "untrusted", "plain http"
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("expected");
    // nameWritten is whether the running program's file name ends up in SYSTEMSET.INI,
    // packageRequested whether the server saw the package request, and packageKept whether the
    // package remains in the update folder afterwards.
    QTest::addColumn<bool>("nameWritten");
    QTest::addColumn<bool>("packageRequested");
    QTest::addColumn<bool>("packageKept");

    const QString exe = QStringLiteral("PalvenMainUpdate.exe");
    const QString zip = QStringLiteral("palvenor.zip");
    const QString v29 = QStringLiteral("2.9");
    const QString v30 = QStringLiteral("3.0");
    const QString on = QStringLiteral("1");
    const QString ok = QStringLiteral("ok");

    // Values follow the column order: installed, package name, switch, offered version, checksum
    // label, updater file, server setup, then the four expected flags.
    QTest::newRow("update offered") << v29 << zip << on << v30 << "" << exe << ok << true << true << true << true;
    QTest::newRow("updater without .exe")
        << v29 << zip << on << v30 << "" << "PalvenMainUpdate" << ok << true << true << true << true;
    // The program name is written even though the switch stops the download, so writing it depends
    // only on reading an accepted offer.
    QTest::newRow("switched off") << v29 << zip << "0" << v30 << "" << exe << ok << false << true << false << false;
    QTest::newRow("switch absent") << v29 << zip << "" << v30 << "" << exe << ok << false << true << false << false;
    // Quotes keep the blanks that the profile reader would otherwise remove.
    QTest::newRow("switch 1 with blanks") << v29 << zip << "\" 1 \"" << v30 << "" << exe << ok << true << true << true << true;
    QTest::newRow("2.10 is older than 2.9")
        << v29 << zip << on << "2.10" << "" << exe << ok << false << true << false << false;
    QTest::newRow("equal version") << v29 << zip << on << v29 << "" << exe << ok << false << true << false << false;
    // Quotes keep blanks around the offered version, yet "3.0" still counts as newer, so the check
    // trims the offered version before comparing.
    QTest::newRow("offered version trimmed")
        << v29 << zip << on << "\" 3.0 \"" << "" << exe << ok << true << true << true << true;
    // Without SYSTEMSET.INI the installed version is empty, so any non-empty offer such as "0.1"
    // is newer. The file is then created to hold the program name.
    QTest::newRow("no SYSTEMSET.INI") << QString() << zip << on << "0.1" << "" << exe << ok << true << true << true << true;
    QTest::newRow("no SYSTEMSET.INI, no offered version")
        << QString() << zip << on << "" << "" << exe << ok << false << true << false << false;
    // A rejected package name stops the check before the name is written or the package is
    // requested.
    QTest::newRow("wrong package name")
        << v29 << "palvenor.rar" << on << v30 << "" << exe << ok << false << false << false << false;
    QTest::newRow("package name with a blank")
        << v29 << "\"palvenor.zip \"" << on << v30 << "" << exe << ok << false << false << false << false;
    QTest::newRow("accepted name in capitals")
        << v29 << "PALVENOR.ZIP" << on << v30 << "" << exe << ok << true << true << true << true;
    QTest::newRow("accepted name without extension")
        << v29 << "Palvenor" << on << v30 << "" << exe << ok << true << true << true << true;
    // Without an updater, the package is still downloaded and kept, but the check returns false.
    QTest::newRow("missing updater") << v29 << zip << on << v30 << "" << "" << ok << false << true << true << true;
    QTest::newRow("checksum matches") << v29 << zip << on << v30 << "match" << exe << ok << true << true << true << true;
    // A mismatching checksum discards the downloaded package, so the update folder ends up without
    // it.
    QTest::newRow("checksum mismatch")
        << v29 << zip << on << v30 << "mismatch" << exe << ok << false << true << true << false;
    QTest::newRow("redirect followed")
        << v29 << zip << on << v30 << "" << exe << "redirect" << true << true << true << true;
    // A package answered with "not found" leaves no file behind, though the name was already
    // written.
    QTest::newRow("package not found")
        << v29 << zip << on << v30 << "" << exe << "no package" << false << true << true << false;
    QTest::newRow("version file not found")
        << v29 << zip << on << v30 << "" << exe << "no version file" << false << false << false << false;
    // Down, untrusted, plain http and no address all fail before the version file is read, so the
    // name is never written.
    QTest::newRow("server down") << v29 << zip << on << v30 << "" << exe << "down" << false << false << false << false;
    QTest::newRow("certificate not trusted")
        << v29 << zip << on << v30 << "" << exe << "untrusted" << false << false << false << false;
    QTest::newRow("plain http refused")
        << v29 << zip << on << v30 << "" << exe << "plain http" << false << false << false << false;
    QTest::newRow("no update address") << v29 << zip << on << v30 << "" << exe << "no address" << false << false
                                        << false << false;
}

void TestSelfUpdate::check()
{
    QFETCH(QString, installed);
    QFETCH(QString, packageName);
    QFETCH(QString, switchValue);
    QFETCH(QString, offered);
    QFETCH(QString, sha256);
    QFETCH(QString, updater);
    QFETCH(QString, server);
    QFETCH(bool, expected);
    QFETCH(bool, nameWritten);
    QFETCH(bool, packageRequested);
    QFETCH(bool, packageKept);

    TempProgramFolder folder;
    QVERIFY(folder.isValid());
    // SYSTEMSET.INI is written only when an installed version is given; a null value means the
    // file is absent.
    if (!installed.isNull())
        folder.writeFile(QStringLiteral("SYSTEMSET.INI"), QStringLiteral("[SERVER]\r\n版本号=%1\r\n").arg(installed).toUtf8());
    if (!updater.isEmpty())
        writeMarkerProgram(folder, updater, UpdaterMarker);

    // The "untrusted" row keeps system trust only, so the TLS test server's certificate is
    // rejected.
    if (server != QLatin1String("untrusted"))
        QSslConfiguration::setDefaultConfiguration(TestHttpServer::trustingTestCa());
    TestHttpServer http(server == QLatin1String("plain http") ? TestHttpServer::Security::Plain
                                                              : TestHttpServer::Security::Tls);
    QVERIFY(http.listen());
    // The package route is the update path, then the row's package name, then the same query
    // suffix, so a row with an unusual name has an unusual route.
    const QString packageTarget = UpdatePath + packageName + QStringLiteral("?123");
    serveUpdate(http, server, versionFile(packageName, switchValue, offered, checksum(sha256)), packageTarget);
    QString baseUrl = http.origin() + UpdatePath;
    if (server == QLatin1String("down")) {
        // The port is reserved here and released when the server is destroyed at the end of the
        // block, so nothing listens at the URL built from it.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        baseUrl = QStringLiteral("https://127.0.0.1:%1%2").arg(closed.serverPort()).arg(UpdatePath);
    }
    if (server == QLatin1String("no address"))
        baseUrl.clear();

    QCOMPARE(CheckSelfUpdate(baseUrl), expected);

    if (server == QLatin1String("untrusted") || server == QLatin1String("plain http")
        || server == QLatin1String("no address")) {
        // In these setups the check must refuse before contacting the server at all.
        QVERIFY(http.requests().isEmpty());
    } else if (server != QLatin1String("down")) {
        QVERIFY(!http.requests().isEmpty());
        QCOMPARE(http.requests().constFirst(), VersionTarget);
    }
    QCOMPARE(http.requests().contains(packageTarget), packageRequested);
    // The package is kept under updateFile/ in the program folder with the offered name. When it
    // is not kept, the read is expected to give empty contents.
    QCOMPARE(folder.readFile(QStringLiteral("updateFile/") + packageName), packageKept ? PackageBody : QByteArray());

    const ProfileFile systemSet(folder.filePath(QStringLiteral("SYSTEMSET.INI")));
    // The name expected in SYSTEMSET.INI is the file name of the running test executable.
    const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QCOMPARE(systemSet.readString(QStringLiteral("SERVER"), QStringLiteral("主程序名称")),
             nameWritten ? programName : QString());
    // SYSTEMSET.INI exists afterwards only if it existed before or the program name was written
    // into it.
    QCOMPARE(systemSet.exists(), !installed.isNull() || nameWritten);

    const QString marker = folder.filePath(UpdaterMarker);
    if (expected) {
        // The updater runs as a separate process, so the marker is polled for rather than checked
        // once.
        QTRY_VERIFY(QFile::exists(marker));
        QCOMPARE(folder.readFile(UpdaterMarker), QByteArray("0\n"));
    } else {
        QVERIFY(!QFile::exists(marker));
    }
}

// Files left from an earlier start are replaced, in the folders and under the names they
// have, whatever their letter case.
void TestSelfUpdate::existingFilesAreReplaced()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), QStringLiteral("[SERVER]\r\n版本号=1\r\n").toUtf8());
    // An existing version file under a different letter case with the switch off. After the run it
    // holds the server's content under this same name.
    folder.writeFile(QStringLiteral("UpdateVert.ini"), "[更新配置]\r\n开启更新=0\r\n");
    // An existing update folder under a different letter case, holding a stale package that must
    // be overwritten.
    folder.writeFile(QStringLiteral("UpdateFile/palvenor.zip"), "left from an earlier update");
    writeMarkerProgram(folder, QStringLiteral("PalvenMainUpdate.exe"), UpdaterMarker);
    QSslConfiguration::setDefaultConfiguration(TestHttpServer::trustingTestCa());
    TestHttpServer http;
    QVERIFY(http.listen());
    http.addFile(VersionTarget, versionFile(QStringLiteral("palvenor.zip"), QStringLiteral("1"), QStringLiteral("2"), {}));
    http.addFile(UpdatePath + QStringLiteral("palvenor.zip?123"), PackageBody);

    QVERIFY(CheckSelfUpdate(http.origin() + UpdatePath));

    QCOMPARE(http.requests().constFirst(), VersionTarget);
    // The new version file overwrote the existing one under its existing name, and no lowercase
    // file was created beside it.
    QVERIFY(folder.readFile(QStringLiteral("UpdateVert.ini")).contains("开启更新=1"));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("updatevert.ini"))));
    QCOMPARE(folder.readFile(QStringLiteral("UpdateFile/palvenor.zip")), PackageBody);
    // The same holds for the update folder: the package went into the existing one, and no second
    // folder appeared.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("updateFile"))));
    QTRY_VERIFY(QFile::exists(folder.filePath(UpdaterMarker)));
}

void TestSelfUpdate::failedOfferIsNotFetchedAgain_data()
{
    QTest::addColumn<QString>("failedVersion");
    QTest::addColumn<QString>("failedSha256");
    QTest::addColumn<QString>("offeredSha256"); // "" or "match"
    QTest::addColumn<bool>("fetched");

    const QString sum = checksum(QStringLiteral("match"));
    // The failed checksum recorded in lowercase still matches the uppercase one offered, so the
    // offer counts as the same and is skipped.
    QTest::newRow("the offer that failed") << "3.0" << sum.toLower() << "match" << false;
    // With no SHA256 on either side, the version alone identifies the offer that failed.
    QTest::newRow("the offer that failed, without SHA256") << "3.0" << "" << "" << false;
    QTest::newRow("another version offered") << "2.95" << sum << "match" << true;
    // The same version with a different checksum counts as a new offer and is fetched.
    QTest::newRow("the same version with another package") << "3.0" << checksum(QStringLiteral("mismatch")) << "match"
                                                           << true;
    // A failure recorded without SHA256 does not match the same version now offered with one.
    QTest::newRow("the same version, now with a SHA256") << "3.0" << "" << "match" << true;
}

// The updater remembered an offer it failed on: the shell does not fetch and start it again
// until the server offers something else.
void TestSelfUpdate::failedOfferIsNotFetchedAgain()
{
    QFETCH(QString, failedVersion);
    QFETCH(QString, failedSha256);
    QFETCH(QString, offeredSha256);
    QFETCH(bool, fetched);

    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), QStringLiteral("[SERVER]\r\n版本号=2.9\r\n").toUtf8());
    writeMarkerProgram(folder, QStringLiteral("PalvenMainUpdate"), UpdaterMarker);
    FailedUpdate::remember({failedVersion, failedSha256, QStringLiteral("更新包与清单的校验值不符")});
    QSslConfiguration::setDefaultConfiguration(TestHttpServer::trustingTestCa());
    TestHttpServer http;
    QVERIFY(http.listen());
    const QString packageTarget = UpdatePath + QStringLiteral("palvenor.zip?123");
    serveUpdate(http, QStringLiteral("ok"),
                versionFile(QStringLiteral("palvenor.zip"), QStringLiteral("1"), QStringLiteral("3.0"), checksum(offeredSha256)),
                packageTarget);

    // When the offer matches the remembered failure, the check returns false without requesting
    // the package or starting the updater.
    QCOMPARE(CheckSelfUpdate(http.origin() + UpdatePath), fetched);

    QCOMPARE(http.requests().contains(packageTarget), fetched);
    if (fetched)
        QTRY_VERIFY(QFile::exists(folder.filePath(UpdaterMarker)));
    else
        QVERIFY(!QFile::exists(folder.filePath(UpdaterMarker)));
}

QTEST_GUILESS_MAIN(TestSelfUpdate)
#include "tst_selfupdate.moc"
