/*
 * Checks DeploymentSettings, which reads the [SECURITY] section of the SYSTEMSET.INI in the
 * TempProgramFolder: the password key, the maintenance account and that account's PBKDF2 verifier.
 * Without a file or key, built-in defaults apply. Verifiers have the form
 * pbkdf2-sha256$iterations$salt$hash. Their hashes are recomputed with the openssl program, so
 * that program must be on the PATH. The data-driven tests list which account and password
 * spellings log in and which kinds of damage to a verifier make every password fail.
 */
#include "app/DeploymentSettings.h"

#include "TempProgramFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// Group 1 is the decimal iteration count, group 2 is the 16-byte salt and group 3 is the 32-byte
// hash, both as lowercase hex. The anchors make anything appended, such as a fifth part, a
// mismatch.
const QRegularExpression verifierPattern(
    QStringLiteral("^pbkdf2-sha256\\$([0-9]+)\\$([0-9a-f]{32})\\$([0-9a-f]{64})$"));

// PBKDF2-HMAC-SHA256 by the openssl program, apart from the code under test.
QString opensslPbkdf2(const QString &password, const QString &saltHex, const QString &iterations)
{
    QProcess openssl;
    // The password, the salt and the iteration count are passed to openssl as separate -kdfopt
    // arguments, and the derived key is 32 bytes long.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("kdf"), QStringLiteral("-keylen"), QStringLiteral("32"),
                   QStringLiteral("-kdfopt"), QStringLiteral("digest:SHA256"),
                   QStringLiteral("-kdfopt"), QStringLiteral("pass:") + password,
                   QStringLiteral("-kdfopt"), QStringLiteral("hexsalt:") + saltHex,
                   QStringLiteral("-kdfopt"), QStringLiteral("iter:") + iterations, QStringLiteral("PBKDF2")});
    // High iteration counts take time, hence the 60-second limit. On failure the function returns
    // a text that no hex hash equals, so the comparison that follows fails.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return QStringLiteral("openssl failed");
    // Removing the colons and lowering the case brings the output to the lowercase hex form used
    // in verifiers.
    return QString::fromLatin1(openssl.readAllStandardOutput()).trimmed().remove(QLatin1Char(':')).toLower();
}

void writeSecurity(const TempProgramFolder &folder, const QString &keys)
{
    // Each key given must end with CRLF; the [SERVER] section only sets a port, so the file looks
    // like a real site file.
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), (QStringLiteral("[SERVER]\r\n服务器端口=47936\r\n[SECURITY]\r\n") + keys).toUtf8());
}

} // namespace

class TestDeploymentSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void defaultVerifierIsOfDocumentedPassword();
    void defaultMaintenanceLogin_data();
    void defaultMaintenanceLogin();
    void siteSettings();
    void newVerifier();
    void malformedVerifierMatchesNothing_data();
    void malformedVerifierMatchesNothing();
    void emptyMaintenanceUserSwitchesAccountOff();
};

void TestDeploymentSettings::defaults()
{
    TempProgramFolder folder;
    QCOMPARE(DeploymentSettings::passwordKey(), QStringLiteral("qmv&7391)(~+=?|x"));
    QCOMPARE(DeploymentSettings::maintenanceUser(), QStringLiteral("PVADMIN"));
    // Only the shape of the default verifier is checked here; the next test recomputes its hash.
    QVERIFY(verifierPattern.match(DeploymentSettings::maintenancePasswordHash()).hasMatch());
}

void TestDeploymentSettings::defaultVerifierIsOfDocumentedPassword()
{
    TempProgramFolder folder;
    const QRegularExpressionMatch parts = verifierPattern.match(DeploymentSettings::maintenancePasswordHash());
    QVERIFY(parts.hasMatch());
    // The iteration count goes to openssl as the captured text, unchanged.
    QCOMPARE(opensslPbkdf2(QStringLiteral("KOVELUX@907"), parts.captured(2), parts.captured(1)), parts.captured(3));
}

void TestDeploymentSettings::defaultMaintenanceLogin_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("expected");

    // Matching is exact: the letter case of both account and password counts, and so do a trailing
    // blank and a shortened password.
    QTest::newRow("default account and password") << "PVADMIN" << "KOVELUX@907" << true;
    QTest::newRow("password in other case") << "PVADMIN" << "kovelux@907" << false;
    QTest::newRow("account in other case") << "pvadmin" << "KOVELUX@907" << false;
    QTest::newRow("password with a blank") << "PVADMIN" << "KOVELUX@907 " << false;
    QTest::newRow("password cut") << "PVADMIN" << "KOVELUX@90" << false;
    QTest::newRow("empty password") << "PVADMIN" << "" << false;
    QTest::newRow("other account") << "ADMIN" << "KOVELUX@907" << false;
}

void TestDeploymentSettings::defaultMaintenanceLogin()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(bool, expected);

    TempProgramFolder folder;
    QCOMPARE(DeploymentSettings::isMaintenanceLogin(account, password), expected);
}

void TestDeploymentSettings::siteSettings()
{
    TempProgramFolder folder;
    const QString verifier = DeploymentSettings::makeMaintenancePasswordHash(QStringLiteral("新密码1"));
    // Site values replace all three defaults at once.
    writeSecurity(folder, QStringLiteral("PasswordKey=site-key-2024\r\nMaintenanceUser=OPS\r\nMaintenancePasswordHash=")
                              + verifier + QStringLiteral("\r\n"));

    QCOMPARE(DeploymentSettings::passwordKey(), QStringLiteral("site-key-2024"));
    QCOMPARE(DeploymentSettings::maintenanceUser(), QStringLiteral("OPS"));
    QCOMPARE(DeploymentSettings::maintenancePasswordHash(), verifier);
    QVERIFY(DeploymentSettings::isMaintenanceLogin(QStringLiteral("OPS"), QStringLiteral("新密码1")));
    // Once the site has its own verifier, the default password no longer logs in, and neither does
    // the default account name.
    QVERIFY(!DeploymentSettings::isMaintenanceLogin(QStringLiteral("OPS"), QStringLiteral("KOVELUX@907")));
    QVERIFY(!DeploymentSettings::isMaintenanceLogin(QStringLiteral("PVADMIN"), QStringLiteral("新密码1")));
}

void TestDeploymentSettings::newVerifier()
{
    const QString first = DeploymentSettings::makeMaintenancePasswordHash(QStringLiteral("S3cret!中"));
    const QString second = DeploymentSettings::makeMaintenancePasswordHash(QStringLiteral("S3cret!中"));
    // The same password gives two different verifiers, because each call draws a new salt.
    QVERIFY2(first != second, "the salt must be random");
    QVERIFY(!first.contains(QStringLiteral("S3cret")));

    const QRegularExpressionMatch parts = verifierPattern.match(first);
    QVERIFY2(parts.hasMatch(), qPrintable(first));
    // New verifiers use at least 600000 iterations.
    QVERIFY(parts.captured(1).toInt() >= 600000);
    QCOMPARE(opensslPbkdf2(QStringLiteral("S3cret!中"), parts.captured(2), parts.captured(1)), parts.captured(3));
}

void TestDeploymentSettings::malformedVerifierMatchesNothing_data()
{
    QTest::addColumn<QString>("verifier");

    // Each row damages the verifier of "pw" (salt 00..0f, 1000 iterations).
    const QString salt = QStringLiteral("000102030405060708090a0b0c0d0e0f");
    // A sound verifier is built by hand from openssl output with a fixed salt and 1000 iterations;
    // the rows below damage one part of it at a time.
    const QString hash = opensslPbkdf2(QStringLiteral("pw"), salt, QStringLiteral("1000"));
    const QString good = QStringLiteral("pbkdf2-sha256$1000$") + salt + QLatin1Char('$') + hash;
    QTest::newRow("sound (control)") << good;
    QTest::newRow("empty") << "";
    QTest::newRow("clear password") << "pw";
    // The replacement works on a copy so that good stays intact for the later rows.
    QTest::newRow("other scheme") << QString(good).replace(QStringLiteral("sha256"), QStringLiteral("sha1"));
    // Zero iterations, a hex count and an oversized count are each rejected, even though the hash
    // is the correct one for 1000.
    QTest::newRow("zero iterations") << QStringLiteral("pbkdf2-sha256$0$") + salt + QLatin1Char('$') + hash;
    QTest::newRow("hex iterations") << QStringLiteral("pbkdf2-sha256$0x3E8$") + salt + QLatin1Char('$') + hash;
    QTest::newRow("absurd iterations") << QStringLiteral("pbkdf2-sha256$99999999$") + salt + QLatin1Char('$') + hash;
    // 31 hex digits, which is not a whole number of bytes.
    QTest::newRow("odd salt") << QStringLiteral("pbkdf2-sha256$1000$") + salt.chopped(1) + QLatin1Char('$') + hash;
    QTest::newRow("salt not hex") << QStringLiteral("pbkdf2-sha256$1000$zz") + salt.mid(2) + QLatin1Char('$') + hash;
    // Dropping two hex digits leaves a 31-byte hash.
    QTest::newRow("short hash") << good.chopped(2);
    QTest::newRow("extra part") << good + QStringLiteral("$00");
}

void TestDeploymentSettings::malformedVerifierMatchesNothing()
{
    QFETCH(QString, verifier);

    TempProgramFolder folder;
    writeSecurity(folder, QStringLiteral("MaintenancePasswordHash=") + verifier + QStringLiteral("\r\n"));
    // Only the control row may accept "pw".
    const bool control = QByteArray(QTest::currentDataTag()) == "sound (control)";
    QCOMPARE(DeploymentSettings::matchesMaintenancePassword(QStringLiteral("pw")), control);
    // Any verifier in the file, even a malformed one, replaces the default, so the default
    // password fails in every row.
    QVERIFY(!DeploymentSettings::matchesMaintenancePassword(QStringLiteral("KOVELUX@907")));
    QVERIFY(!DeploymentSettings::matchesMaintenancePassword(QString()));
}

void TestDeploymentSettings::emptyMaintenanceUserSwitchesAccountOff()
{
    TempProgramFolder folder;
    writeSecurity(folder, QStringLiteral("MaintenanceUser=\r\n"));
    QCOMPARE(DeploymentSettings::maintenanceUser(), QString());
    // Without an account name the default verifier still accepts its password, so the refusal
    // below comes from the empty account alone.
    QVERIFY(DeploymentSettings::matchesMaintenancePassword(QStringLiteral("KOVELUX@907")));
    QVERIFY(!DeploymentSettings::isMaintenanceLogin(QString(), QStringLiteral("KOVELUX@907")));
}

QTEST_GUILESS_MAIN(TestDeploymentSettings)
#include "tst_deploymentsettings.moc"
