/*
 * Tests DownloadFile against local test servers, one using TLS and one plain, covering success,
 * redirects, an HTTP error, a truncated body, refused connections, an unresolvable host and a
 * server that never answers. Each data row names a setup that configures the servers and the URL.
 * The download then targets a temporary folder that already holds an old file, and the test checks
 * the result, the file contents and that no other file is left behind. The default SSL
 * configuration is set to trust the test CA per case and restored in cleanup, so a case that does
 * not set it sees system trust only.
 */
#include "TestHttpServer.h"

#include "app/Downloader.h"

#include <QDir>
#include <QFile>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

class TestDownloader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void download_data();
    void download();
    void untrustedCertificateFails();
    void missingTargetFolderFails();

private:
    static QByteArray readFile(const QString &path);

    // Default SSL configuration taken once before any case changes it and put back after each
    // case.
    QSslConfiguration m_systemTrust;
};

void TestDownloader::initTestCase()
{
    m_systemTrust = QSslConfiguration::defaultConfiguration();
}

void TestDownloader::cleanup()
{
    QSslConfiguration::setDefaultConfiguration(m_systemTrust);
}

QByteArray TestDownloader::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestDownloader::download_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("expected");

    QTest::newRow("file") << "file" << true;
    QTest::newRow("empty file") << "empty" << true;
    QTest::newRow("redirect followed") << "redirect" << true;
    QTest::newRow("plain http") << "plain" << true;
    QTest::newRow("not found") << "missing" << false;
    QTest::newRow("connection closed early") << "truncated" << false;
    QTest::newRow("redirect from https to http refused") << "downgrade" << false;
    QTest::newRow("server down") << "down" << false;
    QTest::newRow("host without address") << "unknown host" << false;
    QTest::newRow("server never answers") << "silent" << false;
}

// Each download replaces an existing file only when it succeeds, and leaves no
// temporary file behind.
void TestDownloader::download()
{
    QFETCH(QString, setup);
    QFETCH(bool, expected);

    // The TLS test server's certificate is accepted only through this default, so it is set before
    // any request is made.
    QSslConfiguration::setDefaultConfiguration(TestHttpServer::trustingTestCa());
    TestHttpServer server;
    TestHttpServer plainServer(TestHttpServer::Security::Plain);
    QVERIFY(server.listen());
    QVERIFY(plainServer.listen());

    // 13 bytes repeated 5000 times gives a 65000-byte body, large enough to arrive in several
    // reads.
    const QByteArray body = QByteArray("new contents ").repeated(5000);
    // The query suffix is part of the path registered on the server, so the request must carry it
    // unchanged.
    QString url = server.origin() + QStringLiteral("/dir/pkg.zip?123");
    // The normal idle timeout applies unless the silent case shortens it.
    int timeoutMs = DownloadIdleTimeoutMs;
    QByteArray expectedBody = body;
    if (setup == QLatin1String("file")) {
        server.addFile(QStringLiteral("/dir/pkg.zip?123"), body);
    } else if (setup == QLatin1String("empty")) {
        server.addFile(QStringLiteral("/dir/pkg.zip?123"), {});
        expectedBody.clear();
    } else if (setup == QLatin1String("redirect")) {
        server.addRedirect(QStringLiteral("/dir/pkg.zip?123"), server.origin() + QStringLiteral("/moved/pkg.zip"));
        server.addFile(QStringLiteral("/moved/pkg.zip"), body);
    } else if (setup == QLatin1String("plain")) {
        plainServer.addFile(QStringLiteral("/pkg.zip"), body);
        url = plainServer.origin() + QStringLiteral("/pkg.zip");
    } else if (setup == QLatin1String("truncated")) {
        // The server announces the full length but sends only the first 100 bytes before closing,
        // so the download must notice the short body and fail.
        server.addTruncated(QStringLiteral("/dir/pkg.zip?123"), body.left(100), body.size());
    } else if (setup == QLatin1String("downgrade")) {
        // Redirect from the TLS server to the plain one; the check below that the plain server got
        // no request shows the redirect is refused before it is followed.
        server.addRedirect(QStringLiteral("/dir/pkg.zip?123"), plainServer.origin() + QStringLiteral("/pkg.zip"));
        plainServer.addFile(QStringLiteral("/pkg.zip"), body);
    } else if (setup == QLatin1String("down")) {
        // Listening and then closing reserves a local port with nothing behind it, so the
        // connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        url = QStringLiteral("https://127.0.0.1:%1/dir/pkg.zip?123").arg(closed.serverPort());
        closed.close();
    } else if (setup == QLatin1String("unknown host")) {
        // The reserved top-level domain never resolves.
        url = QStringLiteral("https://update.palvenor.invalid/dir/pkg.zip?123");
    } else if (setup == QLatin1String("silent")) {
        server.setSilent(true);
        // A silent server can only be given up on through the idle timeout; 300 ms keeps the case
        // short.
        timeoutMs = 300;
    }

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("pkg.zip"));
    // The existing target shows that a failed download leaves the old contents in place.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();

    QCOMPARE(DownloadFile(url, target, timeoutMs), expected);
    QCOMPARE(readFile(target), expected ? expectedBody : QByteArray("old contents"));
    // Hidden files are listed too, so a leftover temporary or partial file would make this
    // comparison fail.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pkg.zip")});
    if (setup == QLatin1String("downgrade")) {
        QVERIFY(plainServer.requests().isEmpty());
    }
}

// No test CA is trusted here, so the test certificate is rejected and the target must not even be
// created.
void TestDownloader::untrustedCertificateFails()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    server.addFile(QStringLiteral("/updatevert.ini"), "[x]");
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("updatevert.ini"));

    QVERIFY(!DownloadFile(server.origin() + QStringLiteral("/updatevert.ini"), target));
    QVERIFY(!QFile::exists(target));
    QVERIFY(QDir(folder.path()).isEmpty(QDir::Files | QDir::Hidden));
}

void TestDownloader::missingTargetFolderFails()
{
    QSslConfiguration::setDefaultConfiguration(TestHttpServer::trustingTestCa());
    TestHttpServer server;
    QVERIFY(server.listen());
    server.addFile(QStringLiteral("/a"), "x");
    QTemporaryDir folder;

    // The target's parent folders do not exist, and the download reports failure.
    QVERIFY(!DownloadFile(server.origin() + QStringLiteral("/a"), folder.filePath(QStringLiteral("no/such/a"))));
}

QTEST_GUILESS_MAIN(TestDownloader)
#include "tst_downloader.moc"
