/*
 * Runs the admin command-line tool as a separate process through AdminTool::run and checks its
 * exit code, stdout, stderr and the files it touches. Cipher results are compared with an
 * independent AES reference given the same zero-filled key and PKCS#7-padded text. The ini tests
 * write profile files and read them back through both the tool and ProfileFile. Every failure must
 * have the one-line stderr shape that verifyFailure checks. The tool's settings come from a
 * SYSTEMSET.INI beside the program, so initTestCase copies the program into a clean folder, and
 * tests that need site settings make further copies with their own file.
 */
#include "AdminTool.h"
#include "AesReference.h"
#include "TempProgramFolder.h"

#include "app/DeploymentSettings.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Key the tool must use when neither --key nor a site file gives one; rows hand it to the
// reference cipher as raw bytes.
const QByteArray DefaultPasswordKey = QByteArrayLiteral("qmv&7391)(~+=?|x");

// Cuts or zero-pads bytes to exactly size, as the key and IV are fitted to the cipher. For
// example, the 19-byte "a key of any length" is cut to 16 for a 128-bit key and gets 5 zeros for
// 192 or 13 zeros for 256.
QByteArray zeroFilled(const QByteArray &bytes, int size)
{
    QByteArray buffer = bytes.left(size);
    buffer.append(size - buffer.size(), '\0');
    return buffer;
}

// One line on stderr that names the tool, nothing on stdout, exit code 2.
void verifyFailure(const AdminTool::Result &result)
{
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.out.isEmpty(), result.out.constData());
    QVERIFY2(result.err.startsWith("palvenor-admin: "), result.err.constData());
    // One newline that is also the last byte means exactly one line.
    QCOMPARE(result.err.count('\n'), qsizetype(1));
    QVERIFY(result.err.endsWith('\n'));
}

} // namespace

class TestAdmin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hashMatchesIndependentAes_data();
    void hashMatchesIndependentAes();
    void hashOfBlankTextIsEmpty_data();
    void hashOfBlankTextIsEmpty();
    void hashDefaultsToTheSiteKey();
    void maintenanceHashVerifiesThePassword();
    void maintenanceHashNeedsAPassword_data();
    void maintenanceHashNeedsAPassword();
    void encryptMatchesIndependentAes_data();
    void encryptMatchesIndependentAes();
    void encryptWithUnsupportedSelectorPrintsNothing_data();
    void encryptWithUnsupportedSelectorPrintsNothing();
    void iniRoundTrip_data();
    void iniRoundTrip();
    void iniGetOfMissingFileGivesDefault();
    void iniSetKeepsOtherKeys();
    void iniRefusesWhatWouldBeLost_data();
    void iniRefusesWhatWouldBeLost();
    void siteCodePageIsUsed_data();
    void siteCodePageIsUsed();
    void usageErrors_data();
    void usageErrors();
    void badFiles();
    void helpListsEveryGroup();

private:
    // A copy of the program in a folder of its own, so that no SYSTEMSET.INI sets its key.
    QString copyProgramTo(const QString &folder);

    // Holds every program copy and scratch ini file; QTemporaryDir removes it all when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    QString m_cleanProgram;
};

// Stops the run if the tool is not built; every test that passes m_cleanProgram relies on this
// copy.
void TestAdmin::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(AdminTool::program()), qPrintable(AdminTool::program()));
    m_cleanProgram = copyProgramTo(QStringLiteral("clean"));
    QVERIFY(!m_cleanProgram.isEmpty());
}

// Returns an empty string on failure, which callers check. QFile::copy refuses an existing target,
// so each folder name can be used only once per run; siteCodePageIsUsed therefore uses distinct
// data tags.
QString TestAdmin::copyProgramTo(const QString &folder)
{
    const QString target = m_dir.filePath(folder + QStringLiteral("/palvenor-admin"));
    if (!QDir().mkpath(m_dir.filePath(folder)) || !QFile::copy(AdminTool::program(), target))
        return {};
    return target;
}

void TestAdmin::hashMatchesIndependentAes_data()
{
    // utf8 is the text after trimming and code-page conversion; keyBytes is the key in the code
    // page, not in UTF-8.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("utf8");     // what the cipher must see
    QTest::addColumn<QByteArray>("keyBytes"); // the key text in the code page

    // 15, 16 and 31 bytes sit around a block boundary. With PKCS#7 padding, 15 bytes give one
    // 16-byte block, while 16 bytes gain a whole pad block and give 32, as do 31.
    QTest::newRow("15 bytes") << QStringList{"hash", "abcdefghijklmno"} << QByteArray("abcdefghijklmno")
                              << DefaultPasswordKey;
    QTest::newRow("16 bytes") << QStringList{"hash", "abcdefghijklmnop"} << QByteArray("abcdefghijklmnop")
                              << DefaultPasswordKey;
    QTest::newRow("31 bytes") << QStringList{"hash", QString(31, u'7')} << QByteArray(31, '7') << DefaultPasswordKey;
    QTest::newRow("blanks around are trimmed") << QStringList{"hash", "  secret \t"} << QByteArray("secret")
                                               << DefaultPasswordKey;
    QTest::newRow("chinese") << QStringList{"hash", "企业管理软件"} << QString("企业管理软件").toUtf8()
                             << DefaultPasswordKey;
    // Letters outside CP936 become '?' before the cipher sees the text.
    QTest::newRow("outside the code page") << QStringList{"hash", "pw😀ǅ"} << QByteArray("pw??")
                                           << DefaultPasswordKey;
    QTest::newRow("key given") << QStringList{"hash", "--key", "abc", "secret"} << QByteArray("secret")
                               << QByteArray("abc");
    // The key is expected as its code-page bytes, unlike the text, which the cipher sees as UTF-8.
    QTest::newRow("key in chinese goes through the code page")
        << QStringList{"hash", "--key=密钥", "secret"} << QByteArray("secret") << QByteArray::fromHex("c3dcd4bf");
    // "--" ends the options, so the following "-x" is taken as the text.
    QTest::newRow("text beginning with a dash") << QStringList{"hash", "--", "-x"} << QByteArray("-x")
                                                << DefaultPasswordKey;
}

void TestAdmin::hashMatchesIndependentAes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, keyBytes);

    // An empty IV matches the rows named ecb in the encrypt test. The tool must print the result
    // as upper-case hex followed by one newline.
    const QByteArray expected =
        AesReference::opensslEncrypt(zeroFilled(keyBytes, 16), {}, AesReference::pkcs7Padded(utf8));
    QVERIFY(!expected.isEmpty());
    const AdminTool::Result result = AdminTool::run(arguments, {}, m_cleanProgram);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, expected.toHex().toUpper() + '\n');
}

void TestAdmin::hashOfBlankTextIsEmpty_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
}

// Text that is blank after trimming prints only a newline. It does not print the cipher of an
// empty text, which would be a full padding block.
void TestAdmin::hashOfBlankTextIsEmpty()
{
    QFETCH(QString, text);
    const AdminTool::Result result = AdminTool::run({QStringLiteral("hash"), text});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("\n"));
}

// The site copy's SYSTEMSET.INI sets a 13-byte PasswordKey under [SECURITY], which is zero-filled
// to 16. Plain "hash" in that folder must use it instead of the default key.
void TestAdmin::hashDefaultsToTheSiteKey()
{
    const QString program = copyProgramTo(QStringLiteral("site"));
    QVERIFY(!program.isEmpty());
    QFile settings(m_dir.filePath(QStringLiteral("site/SYSTEMSET.INI")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[SERVER]\r\nserverPort=47936\r\n[SECURITY]\r\nPasswordKey=site key 2024\r\n");
    settings.close();

    const QByteArray expected =
        AesReference::opensslEncrypt(zeroFilled("site key 2024", 16), {}, AesReference::pkcs7Padded("secret"));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(AdminTool::run({"hash", "secret"}, {}, program).out, expected.toHex().toUpper() + '\n');
    // --key wins over the site's key.
    QCOMPARE(AdminTool::run({"hash", "--key", DefaultPasswordKey, "secret"}, {}, program).out,
             AdminTool::run({"hash", "secret"}, {}, m_cleanProgram).out);
}

void TestAdmin::maintenanceHashVerifiesThePassword()
{
    // The password arrives on stdin with blanks and a newline around it; the verifier later
    // matches "Secret-1", so the tool trims them.
    const AdminTool::Result result = AdminTool::run({"maintenance-hash"}, "  Secret-1 \n", m_cleanProgram);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray());
    const QString verifier = QString::fromUtf8(result.out).chopped(1);
    // Verifier shape: scheme, iteration count, a 32-hex-digit (16-byte) salt and a 64-hex-digit
    // (32-byte) hash, separated by '$'. chopped(1) above removes the trailing newline.
    QVERIFY2(QRegularExpression(QStringLiteral("^pbkdf2-sha256\\$\\d+\\$[0-9a-f]{32}\\$[0-9a-f]{64}$"))
                 .match(verifier)
                 .hasMatch(),
             result.out.constData());
    QVERIFY(!verifier.contains(QStringLiteral("Secret")));

    const TempProgramFolder folder;
    // Storing the verifier where DeploymentSettings reads it shows the two sides agree; the
    // case-changed password must fail.
    ProfileFile(folder.filePath(QStringLiteral("SYSTEMSET.INI")))
        .writeString(QStringLiteral("SECURITY"), QStringLiteral("MaintenancePasswordHash"), verifier);
    QVERIFY(DeploymentSettings::matchesMaintenancePassword(QStringLiteral("Secret-1")));
    QVERIFY(!DeploymentSettings::matchesMaintenancePassword(QStringLiteral("secret-1")));

    // A new salt each time.
    QVERIFY(AdminTool::run({"maintenance-hash"}, "Secret-1\n", m_cleanProgram).out != result.out);
}

void TestAdmin::maintenanceHashNeedsAPassword_data()
{
    QTest::addColumn<QByteArray>("input");
    // Both empty input and a blank line are refused like a usage error.
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("blank line") << QByteArray("   \n");
}

void TestAdmin::maintenanceHashNeedsAPassword()
{
    QFETCH(QByteArray, input);
    verifyFailure(AdminTool::run({"maintenance-hash"}, input, m_cleanProgram));
}

void TestAdmin::encryptMatchesIndependentAes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<int>("keySize");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("form");

    // 3 texts × 3 key sizes × 2 modes × 2 forms make 36 rows. keySize 0 to 2 selects 16, 24 or 32
    // key bytes, mode 1 is CBC, and form 1 is hex while 0 is Base64. The 100 bytes pad to 112,
    // whose Base64 is 152 characters, two lines of 76.
    const QList<QPair<QString, QByteArray>> texts = {
        {QString(), QByteArray()},
        {QStringLiteral("Hello, 世界"), QStringLiteral("Hello, 世界").toUtf8()},
        {QString(100, u'k'), QByteArray(100, 'k')}, // Base64 of two full lines
    };
    for (const auto &[text, utf8] : texts) {
        for (int keySize = 0; keySize <= 2; ++keySize) {
            for (int mode = 0; mode <= 1; ++mode) {
                for (const int form : {1, 0}) {
                    QTest::addRow("%d bytes aes%d %s %s", int(utf8.size()), 128 + 64 * keySize,
                                  mode ? "cbc" : "ecb", form == 1 ? "hex" : "base64")
                        << text << utf8 << keySize << mode << form;
                }
            }
        }
    }
}

void TestAdmin::encryptMatchesIndependentAes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, utf8);
    QFETCH(int, keySize);
    QFETCH(int, mode);
    QFETCH(int, form);

    const QByteArray key("a key of any length");
    const QByteArray iv("iv of 8!");
    // The 8-byte IV is zero-filled to 16 and used only in CBC rows; ECB rows give the reference no
    // IV.
    const QByteArray expected =
        AesReference::opensslEncrypt(zeroFilled(key, 16 + 8 * keySize), mode == 1 ? zeroFilled(iv, 16) : QByteArray(),
                                     AesReference::pkcs7Padded(utf8));
    QVERIFY(!expected.isEmpty());

    const AdminTool::Result result = AdminTool::run(
        {"encrypt", "--key", QString::fromLatin1(key), "--key-size", QString::number(keySize), "--mode",
         QString::number(mode), "--iv", QString::fromLatin1(iv), "--form", QString::number(form), text});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray());
    // Hex output has no trailing newline here, unlike hash; Base64 output is compared after
    // decodeBase64Lines joins and decodes its lines.
    if (form == 1)
        QCOMPARE(result.out, expected.toHex().toUpper());
    else
        QCOMPARE(AesReference::decodeBase64Lines(result.out), std::optional<QByteArray>(expected));
}

void TestAdmin::encryptWithUnsupportedSelectorPrintsNothing_data()
{
    QTest::addColumn<QString>("keySize");
    QTest::addColumn<QString>("mode");
    QTest::newRow("key size 3") << "3" << "0";
    QTest::newRow("mode 2") << "0" << "2";
}

void TestAdmin::encryptWithUnsupportedSelectorPrintsNothing()
{
    QFETCH(QString, keySize);
    QFETCH(QString, mode);
    // An unsupported selector still exits 0 but prints nothing. Contrast key size 256 in
    // usageErrors, which must fail as a usage error.
    const AdminTool::Result result = AdminTool::run(
        {"encrypt", "--key", "k", "--key-size", keySize, "--mode", mode, "--iv", "", "--form", "1", "text"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray());
}

void TestAdmin::iniRoundTrip_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("readOptions");
    QTest::addColumn<QByteArray>("printed");

    // Names are written as given but read back with the section lower-cased and the key
    // upper-cased, so every row also checks case-insensitive lookup.
    QTest::newRow("text") << "SERVER" << "Host" << "db01" << QStringList{} << QByteArray("db01\n");
    QTest::newRow("chinese section, key and value") << "配置参数" << "登陆用户" << "张三" << QStringList{}
                                                    << QString("张三\n").toUtf8();
    QTest::newRow("names ignore case") << "Server" << "PORT" << "47936" << QStringList{"--int"}
                                       << QByteArray("47936\n");
    QTest::newRow("hex integer") << "S" << "Mask" << "0x1F" << QStringList{"--int"} << QByteArray("31\n");
    // "12ab" is not an integer, so the default applies. "$10" is read as hex, giving 16; the
    // "0x1F" row likewise gives 31.
    QTest::newRow("integer with letters gives the default") << "S" << "N" << "12ab"
                                                            << QStringList{"--int", "--default", "$10"}
                                                            << QByteArray("16\n");
    QTest::newRow("bool") << "SERVER" << "是否自动更新" << "1" << QStringList{"--bool"} << QByteArray("1\n");
    QTest::newRow("bool zero") << "SERVER" << "AutoUpdate" << "0" << QStringList{"--bool", "--default", "1"}
                               << QByteArray("0\n");
    QTest::newRow("quotes removed") << "S" << "Q" << "\"quoted\"" << QStringList{} << QByteArray("quoted\n");
}

void TestAdmin::iniRoundTrip()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QStringList, readOptions);
    QFETCH(QByteArray, printed);

    // One file per row, named from the data tag with blanks replaced, so rows never share a file.
    const QString file = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + ".ini");
    const AdminTool::Result set = AdminTool::run({"ini", "set", file, section, key, value});
    QCOMPARE(set.exitCode, 0);
    QCOMPARE(set.out + set.err, QByteArray());
    // ProfileFile must find the same value whichever letter case the names are given in.
    QCOMPARE(ProfileFile(file).readString(section, key), ProfileFile(file).readString(section.toLower(), key.toUpper()));

    const AdminTool::Result get =
        AdminTool::run(QStringList{"ini", "get", file, section.toLower(), key.toUpper()} + readOptions);
    QCOMPARE(get.exitCode, 0);
    QCOMPARE(get.out, printed);
}

void TestAdmin::iniGetOfMissingFileGivesDefault()
{
    const QString file = m_dir.filePath(QStringLiteral("absent.ini"));
    // Reading a missing file prints the default: empty for text, 0 for --bool, and the given value
    // otherwise. The last check shows that reading never creates the file.
    QCOMPARE(AdminTool::run({"ini", "get", file, "S", "K", "--default", "none"}).out, QByteArray("none\n"));
    QCOMPARE(AdminTool::run({"ini", "get", file, "S", "K", "--int", "--default", "-7"}).out, QByteArray("-7\n"));
    QCOMPARE(AdminTool::run({"ini", "get", file, "S", "K", "--bool"}).out, QByteArray("0\n"));
    QCOMPARE(AdminTool::run({"ini", "get", file, "S", "K"}).out, QByteArray("\n"));
    QVERIFY(!QFile::exists(file));
}

void TestAdmin::iniSetKeepsOtherKeys()
{
    const QString file = m_dir.filePath(QStringLiteral("SYSTEMSET.INI"));
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write("; site settings\r\n[SERVER]\r\nHost=db01\r\nPort=1433\r\n[Other]\r\nA=1\r\n");
    written.close();

    // Section and key are given in lower case; the later reads show Port took the new value while
    // the comment line's file, Host and the other section still read back.
    QCOMPARE(AdminTool::run({"ini", "set", file, "server", "port", "1533"}).exitCode, 0);
    QCOMPARE(AdminTool::run({"ini", "get", file, "SERVER", "Host"}).out, QByteArray("db01\n"));
    QCOMPARE(AdminTool::run({"ini", "get", file, "SERVER", "Port", "--int"}).out, QByteArray("1533\n"));
    QCOMPARE(AdminTool::run({"ini", "get", file, "Other", "A"}).out, QByteArray("1\n"));
}

void TestAdmin::iniRefusesWhatWouldBeLost_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("decodes");

    // decodes tells whether a get of the same file must still succeed. Only the last row's file is
    // readable; there the failure comes from a value the code page cannot hold.
    QTest::newRow("binary") << QByteArray::fromHex("7f454c460201010000000000") << "2" << false;
    QTest::newRow("UTF-16 without byte-order mark")
        << QByteArray("[\0S\0E\0R\0V\0E\0R\0]\0\r\0\n\0P\0o\0r\0t\0=\0" "1\0\r\0\n\0", 36) << "2" << false;
    QTest::newRow("stray byte") << QByteArray("[SERVER]\r\nHost=a\xFF" "b\r\nPort=1\r\n") << "2" << false;
    // 张三 in GBK
    QTest::newRow("value the code page cannot hold")
        << QByteArray("[SERVER]\r\nUser=\xD5\xC5\xC8\xFD\r\nPort=1\r\n") << "\U0001F600" << true;
}

// Nothing of the file may be lost or turned into '?': the file stays as it was.
void TestAdmin::iniRefusesWhatWouldBeLost()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, value);
    QFETCH(bool, decodes);

    const QString file = m_dir.filePath(QStringLiteral("lost.ini"));
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(written.write(before), before.size());
    written.close();

    // set must fail naming the file and leave every byte as it was.
    const AdminTool::Result set = AdminTool::run({"ini", "set", file, "SERVER", "Port", value}, {}, m_cleanProgram);
    verifyFailure(set);
    QVERIFY2(set.err.contains("lost.ini"), set.err.constData());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), before);

    const AdminTool::Result get = AdminTool::run({"ini", "get", file, "SERVER", "Port"}, {}, m_cleanProgram);
    if (decodes) {
        QCOMPARE(get.exitCode, 0);
        QCOMPARE(get.out, QByteArray("1\n"));
    } else {
        verifyFailure(get);
        QVERIFY2(get.err.contains("lost.ini"), get.err.constData());
    }
}

void TestAdmin::siteCodePageIsUsed_data()
{
    QTest::addColumn<QByteArray>("systemSet"); // empty: no SYSTEMSET.INI
    QTest::addColumn<QByteArray>("printed");   // empty: the file does not decode
    QTest::addColumn<bool>("warned");

    // The file holds "caf" and byte 0xE9. Under the default 936 this fails to decode, while 1252
    // reads it as café. 0x4E4 is 1252 in hex (4·256 + 14·16 + 4), and names are matched regardless
    // of case.
    QTest::newRow("default 936") << QByteArray() << QByteArray() << false;
    QTest::newRow("1252") << QByteArray("[SERVER]\r\nCodePage=1252\r\n") << QString("café\n").toUtf8() << false;
    QTest::newRow("1252 as hex") << QByteArray("[server]\r\ncodepage=0x4E4\r\n") << QString("café\n").toUtf8() << false;
    // An unknown code page gives a warning naming CodePage, and the file still fails to decode.
    QTest::newRow("unknown") << QByteArray("[SERVER]\r\nCodePage=99999\r\n") << QByteArray() << true;
}

// The tool reads a site's files in the code page that the SYSTEMSET.INI beside it names.
void TestAdmin::siteCodePageIsUsed()
{
    QFETCH(QByteArray, systemSet);
    QFETCH(QByteArray, printed);
    QFETCH(bool, warned);

    const QString folder = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
    const QString program = copyProgramTo(folder);
    QVERIFY(!program.isEmpty());
    if (!systemSet.isEmpty()) {
        QFile settings(m_dir.filePath(folder + QStringLiteral("/SYSTEMSET.INI")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(systemSet);
    }
    const QString file = m_dir.filePath(folder + QStringLiteral("/western.ini"));
    QFile western(file);
    QVERIFY(western.open(QIODevice::WriteOnly));
    western.write("[S]\r\nk=caf\xE9\r\n");
    western.close();

    const AdminTool::Result get = AdminTool::run({"ini", "get", file, "S", "k"}, {}, program);
    QCOMPARE(get.err.contains("CodePage"), warned);
    if (printed.isEmpty()) {
        QCOMPARE(get.exitCode, 2);
        QVERIFY2(get.err.contains("western.ini"), get.err.constData());
        return;
    }
    QCOMPARE(get.exitCode, 0);
    QCOMPARE(get.out, printed);
    // set writes in the same code page: ï becomes the single byte 0xEF. The existing line is kept
    // byte for byte with its CRLF, and the new key follows it.
    QCOMPARE(AdminTool::run({"ini", "set", file, "S", "n", "naïve"}, {}, program).exitCode, 0);
    QVERIFY(western.open(QIODevice::ReadOnly));
    QCOMPARE(western.readAll(), QByteArray("[S]\r\nk=caf\xE9\r\nn=na\xEFve\r\n"));
}

void TestAdmin::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frobnicate"};
    QTest::newRow("hash without text") << QStringList{"hash"};
    QTest::newRow("hash with two texts") << QStringList{"hash", "a", "b"};
    QTest::newRow("hash with unknown option") << QStringList{"hash", "--salt", "x", "a"};
    QTest::newRow("hash key without value") << QStringList{"hash", "a", "--key"};
    // Each row must be refused while the arguments are parsed, before any file is read or written.
    QTest::newRow("encrypt without key") << QStringList{"encrypt", "--key-size", "0", "--mode", "0", "--form", "1", "t"};
    QTest::newRow("encrypt without key size") << QStringList{"encrypt", "--key", "k", "--mode", "0", "--form", "1", "t"};
    QTest::newRow("encrypt with key size 256") << QStringList{"encrypt", "--key", "k", "--key-size", "256", "--mode",
                                                              "0", "--form", "1", "t"};
    QTest::newRow("encrypt with a word as mode") << QStringList{"encrypt", "--key", "k", "--key-size", "0", "--mode",
                                                                "ecb", "--form", "1", "t"};
    QTest::newRow("encrypt without text") << QStringList{"encrypt", "--key", "k", "--key-size", "0", "--mode", "0",
                                                         "--form", "1"};
    QTest::newRow("ini without action") << QStringList{"ini"};
    QTest::newRow("ini with unknown action") << QStringList{"ini", "del", "f.ini", "S", "K"};
    QTest::newRow("ini get without key") << QStringList{"ini", "get", "f.ini", "S"};
    QTest::newRow("ini get as int and bool") << QStringList{"ini", "get", "f.ini", "S", "K", "--int", "--bool"};
    QTest::newRow("ini get int default not a number") << QStringList{"ini", "get", "f.ini", "S", "K", "--int",
                                                                     "--default", "x"};
    QTest::newRow("ini set without value") << QStringList{"ini", "set", "f.ini", "S", "K"};
    QTest::newRow("ini set with blank key") << QStringList{"ini", "set", "f.ini", "S", " ", "v"};
    QTest::newRow("maintenance-hash with an argument") << QStringList{"maintenance-hash", "secret"};
}

void TestAdmin::usageErrors()
{
    QFETCH(QStringList, arguments);
    verifyFailure(AdminTool::run(arguments));
    // f.ini is relative to the working directory, so its absence shows no usage error reached the
    // file step.
    QVERIFY(!QFile::exists(QStringLiteral("f.ini")));
}

void TestAdmin::badFiles()
{
    // A folder is no profile file, to read or to write.
    verifyFailure(AdminTool::run({"ini", "get", m_dir.path(), "S", "K"}));
    verifyFailure(AdminTool::run({"ini", "set", m_dir.path(), "S", "K", "v"}));
    // A file in a folder that does not exist cannot be written.
    const QString nowhere = m_dir.filePath(QStringLiteral("no/such/folder/x.ini"));
    // The message must name the file the tool could not write.
    const AdminTool::Result result = AdminTool::run({"ini", "set", nowhere, "S", "K", "v"});
    verifyFailure(result);
    QVERIFY2(result.err.contains("x.ini"), result.err.constData());
    // A value the format cannot hold.
    verifyFailure(AdminTool::run({"ini", "set", m_dir.filePath(QStringLiteral("y.ini")), "S", "K", "two\nlines"}));
}

void TestAdmin::helpListsEveryGroup()
{
    // Only checks that each usage line appears somewhere in stdout with exit code 0; the order and
    // any other text are not checked.
    const AdminTool::Result result = AdminTool::run({"--help"});
    QCOMPARE(result.exitCode, 0);
    for (const char *line : {"palvenor-admin hash [--key KEY] TEXT", "palvenor-admin maintenance-hash",
                             "palvenor-admin encrypt --key KEY", "palvenor-admin ini get FILE SECTION KEY",
                             "palvenor-admin ini set FILE SECTION KEY VALUE",
                             "palvenor-admin db init --connection ADO [--db DIR]",
                             "palvenor-admin db demo --connection ADO [--modules DIR] [--extra NAME ...] [--db DIR]",
                             "palvenor-admin db call --connection ADO PROCEDURE", "palvenor-admin user password"})
        QVERIFY2(result.out.contains(line), line);
}

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
