/*
 * Checks SystemSettings, the readers and writers of SYSTEMSET.INI in the TempProgramFolder: server
 * address, address type and its request code, port, caption, auto update, version, window look,
 * font size and the code page. Readers fall back to defaults when the file, the section or the key
 * is missing or when a number does not parse. File, section and key names match in any letter
 * case. Writers change existing keys in place, append new keys to the end of their section, and
 * throw AppError naming the file when the write is refused. The code page tests change the
 * process-wide CodePage and set it back to CP936 afterwards.
 */
#include "app/SystemSettings.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"

#include "TempProgramFolder.h"

#include <QTest>

#include <functional>

class TestSystemSettings : public QObject
{
    Q_OBJECT

private slots:
    void noFileGivesDefaults();
    void readers_data();
    void readers();
    void fontSizeRead_data();
    void fontSizeRead();
    void saveWindowSettings();
    void saveWindowSettingsKeepsSmallFontSizeOut();
    void setMainProgramNameCreatesFile();
    void refusedWriteNamesFile();
    void codePage_data();
    void codePage();
    void unknownCodePageNamesFileAndKey();
};

void TestSystemSettings::noFileGivesDefaults()
{
    TempProgramFolder folder;
    QCOMPARE(SystemSettings::serverAddress(), QStringLiteral("127.0.0.1"));
    QCOMPARE(SystemSettings::serverAddressType(), QStringLiteral("0"));
    // Address type "0" gives request code 0.
    QCOMPARE(SystemSettings::linkRequestCode(SystemSettings::serverAddressType()), 0);
    QCOMPARE(SystemSettings::serverPort(), 47936);
    QCOMPARE(SystemSettings::softwareName(), QStringLiteral("企业管理软件"));
    QCOMPARE(SystemSettings::autoUpdate(), true);
    QCOMPARE(SystemSettings::installedVersion(), QString());
    QCOMPARE(SystemSettings::skin(), true);
    QCOMPARE(SystemSettings::grid(), false);
    QCOMPARE(SystemSettings::fontSize(9), 9);

    // No 窗口设置 key is ever written: the file is not created by those writes.
    QCOMPARE(SystemSettings::saveWindowSettings({true, true, false, 12}), false);
    QVERIFY(!SystemSettings::exists());
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("SYSTEMSET.INI"))));
}

void TestSystemSettings::readers_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("expected");

    // The quotes are removed first, then the blanks inside them are trimmed; the version row below
    // keeps its blanks.
    QTest::newRow("address trimmed inside quotes") << "[SERVER]\r\n服务器地址=\" 10.0.0.5 \"\r\n" << "address" << "10.0.0.5";
    // Letters or an empty value give request code -1, while the type text itself is returned as
    // written.
    QTest::newRow("address type with letters") << "[SERVER]\r\n服务器地址类型=abc\r\n" << "requestCode" << "-1";
    QTest::newRow("address type text kept") << "[SERVER]\r\n服务器地址类型=abc\r\n" << "addressType" << "abc";
    QTest::newRow("address type empty") << "[SERVER]\r\n服务器地址类型=\r\n" << "requestCode" << "-1";
    QTest::newRow("address type number") << "[SERVER]\r\n服务器地址类型=2\r\n" << "requestCode" << "2";
    // A leading $ marks hex, so "$10" gives 16.
    QTest::newRow("address type hex") << "[SERVER]\r\n服务器地址类型=$10\r\n" << "requestCode" << "16";
    QTest::newRow("port") << "[SERVER]\r\n服务器端口=8000\r\n" << "port" << "8000";
    // "80a" is not read as 80; the whole value is rejected and the default is used.
    QTest::newRow("port unparsable") << "[SERVER]\r\n服务器端口=80a\r\n" << "port" << "47936";
    QTest::newRow("caption") << "[server]\r\n软件名称=进销存系统\r\n" << "caption" << "进销存系统";
    QTest::newRow("auto update off") << "[SERVER]\r\n是否自动更新=0\r\n" << "autoUpdate" << "0";
    // An unparsable flag gives the default, which is on.
    QTest::newRow("auto update unparsable") << "[SERVER]\r\n是否自动更新=no\r\n" << "autoUpdate" << "1";
    QTest::newRow("version not trimmed") << "[SERVER]\r\n版本号=\" 2.9 \"\r\n" << "version" << " 2.9 ";
    QTest::newRow("skin off") << "[窗口设置]\r\nskin=0\r\n" << "skin" << "0";
    QTest::newRow("grid on") << "[窗口设置]\r\ngrid=1\r\n" << "grid" << "1";
    // Keys are looked up only in their own section, so a port under [窗口设置] is ignored.
    QTest::newRow("keys of another section") << "[窗口设置]\r\n服务器端口=1\r\n" << "port" << "47936";
}

void TestSystemSettings::readers()
{
    QFETCH(QString, content);
    QFETCH(QString, reader);
    QFETCH(QString, expected);

    // Maps each reader name to a call that returns text; the flags come out as "0" or "1" through
    // QString::number.
    const QHash<QString, std::function<QString()>> readers{
        {QStringLiteral("address"), &SystemSettings::serverAddress},
        {QStringLiteral("addressType"), &SystemSettings::serverAddressType},
        {QStringLiteral("requestCode"), [] { return QString::number(SystemSettings::linkRequestCode(SystemSettings::serverAddressType())); }},
        {QStringLiteral("port"), [] { return QString::number(SystemSettings::serverPort()); }},
        {QStringLiteral("caption"), &SystemSettings::softwareName},
        {QStringLiteral("autoUpdate"), [] { return QString::number(SystemSettings::autoUpdate()); }},
        {QStringLiteral("version"), &SystemSettings::installedVersion},
        {QStringLiteral("skin"), [] { return QString::number(SystemSettings::skin()); }},
        {QStringLiteral("grid"), [] { return QString::number(SystemSettings::grid()); }},
    };
    // A misspelt reader name fails here. Otherwise the const operator[] would return an empty
    // std::function, and calling it throws std::bad_function_call.
    QVERIFY(readers.contains(reader));

    TempProgramFolder folder;
    // The site's file name in another letter case is the same file.
    folder.writeFile(QStringLiteral("SystemSet.ini"), content.toUtf8());
    QCOMPARE(readers[reader](), expected);
}

void TestSystemSettings::fontSizeRead_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");

    // A stored size is returned as it is, whether below or above the argument 9; the argument is
    // used only when the value does not parse.
    QTest::newRow("smaller than computed") << "7" << 7;
    QTest::newRow("larger") << "12" << 12;
    QTest::newRow("unparsable") << "12pt" << 9;
}

void TestSystemSettings::fontSizeRead()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);

    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), (QStringLiteral("[窗口设置]\r\n字体大小=") + stored).toUtf8());
    QCOMPARE(SystemSettings::fontSize(9), expected);
}

void TestSystemSettings::saveWindowSettings()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), QStringLiteral("[SERVER]\r\n服务器端口=47936\r\n[窗口设置]\r\nskin=1\r\n").toUtf8());

    // Example: {true, false, true, 10} rewrites skin=1 to skin=0 in place and appends design=1,
    // grid=1 and 字体大小=10, leaving [SERVER] untouched.
    QCOMPARE(SystemSettings::saveWindowSettings({true, false, true, 10}), true);
    QCOMPARE(QString::fromUtf8(folder.readFile(QStringLiteral("SYSTEMSET.INI"))),
             QStringLiteral("[SERVER]\r\n服务器端口=47936\r\n[窗口设置]\r\nskin=0\r\ndesign=1\r\ngrid=1\r\n字体大小=10\r\n"));
    QCOMPARE(SystemSettings::skin(), false);
    QCOMPARE(SystemSettings::grid(), true);
    QCOMPARE(SystemSettings::fontSize(9), 10);
}

void TestSystemSettings::saveWindowSettingsKeepsSmallFontSizeOut()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), QStringLiteral("[窗口设置]\r\n字体大小=11\r\n").toUtf8());

    // Size 8 is not written, so the stored 11 stays; the other three keys are appended after it.
    QCOMPARE(SystemSettings::saveWindowSettings({false, true, false, 8}), true);
    QCOMPARE(QString::fromUtf8(folder.readFile(QStringLiteral("SYSTEMSET.INI"))),
             QStringLiteral("[窗口设置]\r\n字体大小=11\r\ndesign=0\r\nskin=1\r\ngrid=0\r\n"));
}

void TestSystemSettings::setMainProgramNameCreatesFile()
{
    TempProgramFolder folder;
    // Without a file, this write creates one holding a [SERVER] section with the single key.
    SystemSettings::setMainProgramName(QStringLiteral("palvenor"));
    QCOMPARE(QString::fromUtf8(folder.readFile(QStringLiteral("SYSTEMSET.INI"))),
             QStringLiteral("[SERVER]\r\n主程序名称=palvenor\r\n"));
}

void TestSystemSettings::refusedWriteNamesFile()
{
    TempProgramFolder folder;
    // A folder where the file should be: the system refuses to replace it.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("SYSTEMSET.INI")));
    try {
        SystemSettings::setMainProgramName(QStringLiteral("palvenor"));
        QFAIL("no error");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(folder.filePath(QStringLiteral("SYSTEMSET.INI"))), qPrintable(error.message()));
    }
}

void TestSystemSettings::codePage_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("no file") << QByteArray() << QByteArray("CP936");
    QTest::newRow("no key") << QByteArray("[SERVER]\r\n服务器端口=1\r\n") << QByteArray("CP936");
    QTest::newRow("Big5") << QByteArray("[SERVER]\r\nCodePage=950\r\n") << QByteArray("CP950");
    // Hex 4E4 is 1252, and the section and key names are given in lower case.
    QTest::newRow("Western, in hex") << QByteArray("[server]\r\ncodepage=$4E4\r\n") << QByteArray("CP1252");
    QTest::newRow("unparsable gives the default") << QByteArray("[SERVER]\r\nCodePage=GBK\r\n") << QByteArray("CP936");
}

void TestSystemSettings::codePage()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);

    TempProgramFolder folder;
    if (!content.isEmpty())
        folder.writeFile(QStringLiteral("SYSTEMSET.INI"), content);
    // Starting from a page that no row expects makes a call that changes nothing fail the
    // comparison.
    CodePage::setName("CP1250"); // none of the expected ones
    SystemSettings::applyCodePage();
    const QByteArray applied = CodePage::name();
    // The page is restored before QCOMPARE because a failing QCOMPARE returns at once and would
    // leave CP1250 for the later rows.
    CodePage::setName("CP936");
    QCOMPARE(applied, expected);
}

void TestSystemSettings::unknownCodePageNamesFileAndKey()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), QByteArrayLiteral("[SERVER]\r\nCodePage=99999\r\n"));
    QString message;
    try {
        SystemSettings::applyCodePage();
    } catch (const AppError &error) {
        message = error.message();
    }
    // The message has to name the file path, the key and the rejected value together.
    QVERIFY2(message.contains(folder.filePath(QStringLiteral("SYSTEMSET.INI"))) && message.contains(QStringLiteral("CodePage"))
                 && message.contains(QStringLiteral("99999")),
             qPrintable(message));
    // A failed apply leaves the code page as it was.
    QCOMPARE(CodePage::name(), QByteArray("CP936"));
}

QTEST_GUILESS_MAIN(TestSystemSettings)
#include "tst_systemsettings.moc"
