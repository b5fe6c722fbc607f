/*
 * Tests how the shell settles its font size and scale at start-up and what it writes back. Each
 * case builds a temporary program folder and a test database, then seeds a style row and a
 * SYSTEMSET.INI through the helpers. It runs InitAppearance and then SaveWindowSet on one
 * AppearanceSettings, and compares the settings and the file's window-section font size. Other
 * cases check that the style code is bound as a value, that a failed style query changes nothing,
 * and that Qt's standard buttons turn Chinese.
 */
#include "TempProgramFolder.h"
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "platform/ProfileFile.h"
#include "platform/ScreenScale.h"
#include "shell/Appearance.h"
#include "shell/LookAndFeel.h"
#include "shell/NavBar.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Section and key of the font size in SYSTEMSET.INI, compared with what ProfileFile reads back.
const QString windowSection = QStringLiteral("窗口设置");
const QString fontSizeKey = QStringLiteral("字体大小");
constexpr int noTableRow = -1;
// Sentinels, not real file values: noFile writes no SYSTEMSET.INI, noKey writes one without the
// font size key, and noKey is also the default fileFontSize returns for an absent key.
const QString noFile = QStringLiteral("<no file>");
const QString noKey = QStringLiteral("<no key>");

void insertStyleRow(Database &db, int fontSize)
{
    // The row for style 01 holds the size under test; the size is bound as a parameter, so any int
    // goes in as given.
    DbQuery::execute(db, QStringLiteral("insert into SD_ErpStyleParam (StyleCode, StyleName, fontSize) values (:code, :name, :size)"),
                     {{QStringLiteral("code"), QStringLiteral("01")},
                      {QStringLiteral("name"), QStringLiteral("默认")},
                      {QStringLiteral("size"), fontSize}});
    // Another style code must not count.
    DbQuery::execute(db, QStringLiteral("insert into SD_ErpStyleParam (StyleCode, StyleName, fontSize) values ('02', '大字体', 16)"));
}

void writeSystemSet(const TempProgramFolder &folder, const QString &fileValue)
{
    if (fileValue == noFile)
        return;
    // Other keys sit beside the font size so the file holds more than the key under test; lines
    // end in CR LF.
    QByteArray content = "[SERVER]\r\n软件名称=测试\r\n[窗口设置]\r\nskin=1\r\n";
    // noKey leaves the key out; any other text, numeric or not, goes in as the value, e.g. "big".
    if (fileValue != noKey)
        content += "字体大小=" + fileValue.toUtf8() + "\r\n";
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), content);
}

QString fileFontSize(const TempProgramFolder &folder)
{
    return ProfileFile(folder.filePath(QStringLiteral("SYSTEMSET.INI"))).readString(windowSection, fontSizeKey, noKey);
}

} // namespace

class TestAppearance : public QObject
{
    Q_OBJECT

private slots:
    void fontSizeRules_data();
    void fontSizeRules();
    void styleCodeIsBound();
    void saveWindowSetWritesSwitches_data();
    void saveWindowSetWritesSwitches();
    void saveWindowSetNeedsTheFile();
    void initAppearanceSetsFonts();
    void failingStyleQueryLeavesFontsAlone();
    void standardButtonsInChineseWithoutDevchs();
};

// The rows give the rules. A file value of 9 or more wins over the table (table 11, file 12 gives
// 12), a file value below 9 gives 9 even over table 11, and a file value that is no number falls
// back to the table. A table size below 9 gives 9, and nothing at all gives 9. The written column
// is what SaveWindowSet leaves under the key afterwards.
void TestAppearance::fontSizeRules_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("tableSize");
    QTest::addColumn<QString>("fileValue");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("written");

    const DbBackend lite = DbBackend::Sqlite;
    QTest::newRow("96 dpi, nothing") << lite << 96 << noTableRow << noFile << 9 << noKey;
    QTest::newRow("96 dpi, file without key") << lite << 96 << noTableRow << noKey << 9 << QStringLiteral("9");
    QTest::newRow("96 dpi, table 9") << lite << 96 << 9 << noKey << 9 << QStringLiteral("9");
    QTest::newRow("96 dpi, table 11") << lite << 96 << 11 << noKey << 11 << QStringLiteral("11");
    QTest::newRow("96 dpi, table 8 counts not") << lite << 96 << 8 << noKey << 9 << QStringLiteral("9");
    QTest::newRow("96 dpi, table 11, file 7") << lite << 96 << 11 << QStringLiteral("7") << 9 << QStringLiteral("9");
    QTest::newRow("96 dpi, file 14") << lite << 96 << noTableRow << QStringLiteral("14") << 14 << QStringLiteral("14");
    QTest::newRow("96 dpi, table 11, file not a number") << lite << 96 << 11 << QStringLiteral("big") << 11
                                                         << QStringLiteral("11");
    QTest::newRow("144 dpi, table 11") << lite << 144 << 11 << noKey << 11 << QStringLiteral("11");
    QTest::newRow("144 dpi, file 12") << lite << 144 << 11 << QStringLiteral("12") << 12 << QStringLiteral("12");
    // At 192 dpi, scale 2, both the file's 14 and the table's 11 give way to 10, and 10 is written
    // back.
    QTest::newRow("192 dpi, table 11, file 14") << lite << 192 << 11 << QStringLiteral("14") << 10
                                                << QStringLiteral("10");
    QTest::newRow("192 dpi, nothing") << lite << 192 << noTableRow << noFile << 10 << noKey;
    QTest::newRow("postgres 96 dpi, table 11") << DbBackend::Postgres << 96 << 11 << noKey << 11 << QStringLiteral("11");
    QTest::newRow("postgres 96 dpi, table 11, file 7") << DbBackend::Postgres << 96 << 11 << QStringLiteral("7") << 9
                                                       << QStringLiteral("9");
}

// The font size of the start-up, then the write of the first show.
void TestAppearance::fontSizeRules()
{
    QFETCH(DbBackend, backend);
    QFETCH(int, dpi);
    QFETCH(int, tableSize);
    QFETCH(QString, fileValue);
    QFETCH(int, expected);
    QFETCH(QString, written);

    TempProgramFolder folder;
    TestDatabase test(backend);
    // noTableRow leaves the style table empty; otherwise styles 01 and 02 both go in.
    if (tableSize != noTableRow)
        insertStyleRow(test.db(), tableSize);
    writeSystemSet(folder, fileValue);

    AppearanceSettings settings;
    // ScreenScale turns the dpi into the scale; the expected fScale is dpi / 96, e.g. 144 gives
    // 1.5 and 192 gives 2. No widgets and no navigation bar are handed in.
    InitAppearance(settings, test.db(), ScreenScale::scaleFor(dpi, 1.0), {}, nullptr);
    QCOMPARE(settings.fScale, float(dpi) / 96.0f);
    QCOMPARE(settings.fFontSize, expected);

    // The font size chosen at start-up is what goes to the file, e.g. a file value of 7 is
    // replaced by 9.
    SaveWindowSet(settings, false);
    // Without a file the save must not create one.
    if (fileValue == noFile)
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("SYSTEMSET.INI"))));
    else
        QCOMPARE(fileFontSize(folder), written);
}

void TestAppearance::styleCodeIsBound()
{
    TempProgramFolder folder;
    TestDatabase test(DbBackend::Sqlite);
    insertStyleRow(test.db(), 11);
    QCOMPARE(GetStyleFontSize(test.db(), QStringLiteral("02")), 16);
    // The quoted text is passed as one code value and matches no row, so the default 9 comes back
    // instead of style 02's 16.
    QCOMPARE(GetStyleFontSize(test.db(), QStringLiteral("01' or StyleCode = '02")), 9);
}

void TestAppearance::saveWindowSetWritesSwitches_data()
{
    QTest::addColumn<bool>("design");
    QTest::addColumn<bool>("skin");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QString>("written");

    QTest::newRow("all on, 9") << true << true << true << 9 << QStringLiteral("9");
    QTest::newRow("all off, 12") << false << false << false << 12 << QStringLiteral("12");
    // Font sizes below 9 are not saved: the file keeps the 11 it started with.
    QTest::newRow("8 is not written") << true << false << true << 8 << QStringLiteral("11");
    QTest::newRow("0 is not written") << false << true << false << 0 << QStringLiteral("11");
}

void TestAppearance::saveWindowSetWritesSwitches()
{
    QFETCH(bool, design);
    QFETCH(bool, skin);
    QFETCH(bool, grid);
    QFETCH(int, fontSize);
    QFETCH(QString, written);

    TempProgramFolder folder;
    // The file starts with font size 11 and no design, skin or grid keys, so each switch read back
    // was written by SaveWindowSet.
    folder.writeFile(QStringLiteral("systemset.ini"), "[SERVER]\r\n软件名称=测试\r\n[窗口设置]\r\n字体大小=11\r\n");
    AppearanceSettings settings;
    settings.skin = skin;
    settings.grid = grid;
    settings.fFontSize = fontSize;
    SaveWindowSet(settings, design);

    const ProfileFile file(folder.filePath(QStringLiteral("systemset.ini")));
    QCOMPARE(file.readString(windowSection, QStringLiteral("design")), design ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(file.readString(windowSection, QStringLiteral("skin")), skin ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(file.readString(windowSection, QStringLiteral("grid")), grid ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(file.readString(windowSection, fontSizeKey), written);
    QCOMPARE(file.readString(QStringLiteral("SERVER"), QStringLiteral("软件名称")), QStringLiteral("测试"));
}

void TestAppearance::saveWindowSetNeedsTheFile()
{
    TempProgramFolder folder;
    AppearanceSettings settings;
    settings.fFontSize = 12;
    SaveWindowSet(settings, true);
    // With no SYSTEMSET.INI present the save creates no file at all, whatever the font size.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

void TestAppearance::initAppearanceSetsFonts()
{
    TempProgramFolder folder;
    TestDatabase test(DbBackend::Sqlite);
    insertStyleRow(test.db(), 11);
    QLineEdit edit;
    NavBar navBar;
    AppearanceSettings settings;
    // Scale 1.0 is given directly; the edit and the navigation bar are handed in to take the
    // style's size.
    InitAppearance(settings, test.db(), 1.0f, {&edit}, &navBar);
    QCOMPARE(settings.fFontSize, 11);
    QCOMPARE(edit.font().pointSize(), 11);
    QCOMPARE(navBar.fontSize(), 11);
}

void TestAppearance::failingStyleQueryLeavesFontsAlone()
{
    TempProgramFolder folder;
    // An empty schema has no style table, so the style query fails and InitAppearance throws.
    TestDatabase test(DbBackend::Sqlite, TestDatabase::Schema::Empty);
    QLineEdit edit;
    const int before = edit.font().pointSize();
    AppearanceSettings settings;
    QVERIFY_THROWS_EXCEPTION(std::exception, InitAppearance(settings, test.db(), 2.0f / 3.0f, {&edit}, nullptr));
    QCOMPARE(edit.font().pointSize(), before);
    // Nothing is stored before the failure: the font size stays 0 and the scale stays 1.0 although
    // 2/3 was passed.
    QCOMPARE(settings.fFontSize, 0);
    QCOMPARE(settings.fScale, 1.0f);
}

// What the start installs, on a site without devchs.ini: Qt's own buttons read Chinese.
void TestAppearance::standardButtonsInChineseWithoutDevchs()
{
    TempProgramFolder folder;
    // The fallback translations are what is tested, so the folder must hold no devchs.ini.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("devchs.ini"))));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                             | QDialogButtonBox::No);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));

    // Returns whether the translations were installed; a button box built after it takes the
    // Chinese texts.
    QVERIFY(InstallChineseQtTranslations());
    QDialogButtonBox translated(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                                | QDialogButtonBox::No);
    // Without the mnemonic: Qt's Chinese writes "是(&Y)".
    const auto text = [&](QDialogButtonBox::StandardButton button) {
        // Strips a trailing mnemonic such as "(&Y)", then any stray '&', e.g. "是(&Y)" becomes "是".
        return translated.button(button)->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(u'&');
    };
    QCOMPARE(text(QDialogButtonBox::Ok), QStringLiteral("确定"));
    QCOMPARE(text(QDialogButtonBox::Cancel), QStringLiteral("取消"));
    QCOMPARE(text(QDialogButtonBox::Yes), QStringLiteral("是"));
    QCOMPARE(text(QDialogButtonBox::No), QStringLiteral("否"));
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
