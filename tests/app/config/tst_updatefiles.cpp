/*
 * Tests the update configuration readers against files written into a temporary program folder.
 * The version offer reader yields an Offer holding package name, switch text and server version,
 * and two predicates then judge the name and the switch. In the tested cases, quotes keep the
 * inner blanks of a value, the package name check ignores letter case and accepts the name with or
 * without the zip extension, and the switch counts only "1" once surrounding blanks are trimmed. A
 * second reader reports whether its ini file exists and returns the main program name stored in
 * it.
 */
#include "app/PvUpdateFile.h"
#include "app/UpdateVersionFile.h"

#include "TempProgramFolder.h"

#include <QDir>
#include <QTest>

class TestUpdateFiles : public QObject
{
    Q_OBJECT

private slots:
    void versionFileMissing();
    void versionFileRead();
    void acceptedPackageName_data();
    void acceptedPackageName();
    void updateSwitch_data();
    void updateSwitch();
    void pvUpdateFile();
};

// With no version file present, every field of the offer comes back empty instead of the read
// failing.
void TestUpdateFiles::versionFileMissing()
{
    TempProgramFolder folder;
    const UpdateVersionFile::Offer offer = UpdateVersionFile::read();
    QVERIFY(offer.packageName.isEmpty());
    QVERIFY(offer.updateSwitch.isEmpty());
    QVERIFY(offer.serverVersion.isEmpty());
}

void TestUpdateFiles::versionFileRead()
{
    TempProgramFolder folder;
    // The switch value is wrapped in single quotes, so the reader strips them and keeps the blanks
    // inside, as the comparison with " 1 " below shows; lines end in CRLF and the keys are UTF-8.
    folder.writeFile(QStringLiteral("UPDATEVERT.INI"),
                     QStringLiteral("[更新配置]\r\n更新程序名称=PALVENOR.ZIP\r\n开启更新=' 1 '\r\n版本号=2.10\r\n").toUtf8());
    // filePath resolves inside the temporary program folder, which is where read() below takes its
    // input from.
    QCOMPARE(UpdateVersionFile::filePath(), folder.filePath(QStringLiteral("UPDATEVERT.INI")));

    const UpdateVersionFile::Offer offer = UpdateVersionFile::read();
    QCOMPARE(offer.packageName, QStringLiteral("PALVENOR.ZIP"));
    QCOMPARE(offer.updateSwitch, QStringLiteral(" 1 "));
    QCOMPARE(offer.serverVersion, QStringLiteral("2.10"));
    QVERIFY(UpdateVersionFile::isAcceptedPackageName(offer.packageName));
    QVERIFY(UpdateVersionFile::isSwitchedOn(offer.updateSwitch));
}

void TestUpdateFiles::acceptedPackageName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("zip") << "palvenor.zip" << true;
    QTest::newRow("capitals") << "PALVENOR.ZIP" << true;
    QTest::newRow("mixed, no extension") << "Palvenor" << true;
    QTest::newRow("other extension") << "palvenor.rar" << false;
    QTest::newRow("capitals, other extension") << "PALVENOR.7Z" << false;
    QTest::newRow("prefix") << "new-palvenor.zip" << false;
    // The name predicate itself does not trim, so one trailing blank is enough to reject the name.
    QTest::newRow("blank kept") << "palvenor.zip " << false;
    QTest::newRow("empty") << "" << false;
}

void TestUpdateFiles::acceptedPackageName()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(UpdateVersionFile::isAcceptedPackageName(name), accepted);
}

void TestUpdateFiles::updateSwitch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");

    QTest::newRow("1") << "1" << true;
    // Blanks and a tab around the value are trimmed before comparing, while the "01" row shows
    // that the comparison is an exact text match against "1", not a numeric one.
    QTest::newRow("1 in blanks") << " 1\t" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("01") << "01" << false;
    QTest::newRow("yes") << "yes" << false;
    QTest::newRow("empty") << "" << false;
}

void TestUpdateFiles::updateSwitch()
{
    QFETCH(QString, text);
    QFETCH(bool, on);
    QCOMPARE(UpdateVersionFile::isSwitchedOn(text), on);
}

void TestUpdateFiles::pvUpdateFile()
{
    TempProgramFolder folder;
    // Before the file exists, the reader reports it absent and gives a null name.
    QVERIFY(!PvUpdateFile::exists());
    QCOMPARE(PvUpdateFile::mainProgramName(), QString());

    // Double quotes around the value keep its leading and trailing blanks in the returned name.
    folder.writeFile(QStringLiteral("PVUPDATE.ini"), "[server]\r\nMAIN=\" palvenor \"\r\n");
    QVERIFY(PvUpdateFile::exists());
    QCOMPARE(PvUpdateFile::mainProgramName(), QStringLiteral(" palvenor "));
}

QTEST_GUILESS_MAIN(TestUpdateFiles)
#include "tst_updatefiles.moc"
