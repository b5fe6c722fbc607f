/*
 * Checks the TiShi.INI record: the global tiShiParams() structure and the functions that find,
 * read and save it in the TempProgramFolder. TiShiParamExists looks for the file in any letter
 * case, sets filePath even when nothing is found, and sets the window place to 0. ReadTiShiParam
 * fills the record, with defaults for missing keys. SaveTiShiParam writes the whole record to
 * filePath. init resets the shared record before each test because every test changes it.
 */
#include "app/TiShiParams.h"
#include "platform/AppError.h"
#include "platform/ProfileFile.h"

#include "TempProgramFolder.h"

#include <QDir>
#include <QTest>

namespace {

bool operator==(const TiShiParams &a, const TiShiParams &b)
{
    // Compares every field the tests set; it is used through QVERIFY, which needs only this
    // operator.
    return a.filePath == b.filePath && a.lastUser == b.lastUser && a.moduleFile == b.moduleFile
        && a.moduleFormId == b.moduleFormId && a.windowLeft == b.windowLeft && a.windowTop == b.windowTop
        && a.showMainMenu == b.showMainMenu && a.windowMode == b.windowMode;
}

} // namespace

class TestTiShiParams : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void missingFileCreatedFromRecord();
    void readDefaults();
    void readValues();
    void missingDllIdBecomes100000();
    void existsResetsWindowPlace();
    void roundTrip();
    void lastUser();
    void refusedWriteKeepsRecord();
};

void TestTiShiParams::init()
{
    tiShiParams() = TiShiParams();
}

// The main window's first show after a maintenance login: no TiShi.INI yet.
void TestTiShiParams::missingFileCreatedFromRecord()
{
    TempProgramFolder folder;
    // Non-default values for these two fields, so the saved file shows that the record, not the
    // defaults, was written.
    tiShiParams().showMainMenu = 0;
    tiShiParams().windowMode.clear();

    QVERIFY(!TiShiParamExists());
    QCOMPARE(tiShiParams().filePath, folder.filePath(QStringLiteral("TiShi.INI")));
    // Saving works without an existing file and writes to the filePath that the failed existence
    // check set.
    SaveTiShiParam();

    // The default record writes an empty dllName and dllId=0, and the sections appear in this
    // order.
    QCOMPARE(QString::fromUtf8(folder.readFile(QStringLiteral("TiShi.INI"))),
             QStringLiteral("[系统配置]\r\ndllName=\r\ndllId=0\r\n"
                            "[配置参数]\r\n登陆用户=\r\n显示主菜单=0\r\n窗口模式=\r\n"
                            "[Image1]\r\n左边距离=0\r\n高度距离=0\r\n"));
    // A second start reads the file.
    QVERIFY(TiShiParamExists());
    ReadTiShiParam();
    // Reading back gives 0, not the default 100000, because the dllId key is present.
    QCOMPARE(tiShiParams().moduleFormId, 0);
    QCOMPARE(tiShiParams().showMainMenu, 0);
    QCOMPARE(tiShiParams().moduleFile, QString());
}

void TestTiShiParams::readDefaults()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("TiShi.INI"), "; nothing\r\n");
    ReadTiShiParam();

    const TiShiParams &record = tiShiParams();
    QCOMPARE(record.filePath, folder.filePath(QStringLiteral("TiShi.INI")));
    // Missing keys give "XXX.dll", id 100000 and main menu 1; everything else is empty or 0.
    QCOMPARE(record.moduleFile, QStringLiteral("XXX.dll"));
    QCOMPARE(record.moduleFormId, 100000);
    QCOMPARE(record.lastUser, QString());
    QCOMPARE(record.windowLeft, 0);
    QCOMPARE(record.windowTop, 0);
    QCOMPARE(record.showMainMenu, 1);
    QCOMPARE(record.windowMode, QString());
}

void TestTiShiParams::readValues()
{
    TempProgramFolder folder;
    // A lower-case file name, section and key names in other letter cases, and a section order
    // unlike the saved one are all accepted.
    folder.writeFile(QStringLiteral("tishi.ini"),
                     QStringLiteral("[配置参数]\r\n登陆用户= zhang \r\n显示主菜单=$1F\r\n窗口模式=\"全屏\"\r\n"
                                    "[系统配置]\r\nDLLNAME=Sales.dll\r\ndllid=-5\r\n"
                                    "[IMAGE1]\r\n左边距离=800\r\n高度距离=600\r\n").toUtf8());
    ReadTiShiParam();

    const TiShiParams &record = tiShiParams();
    QCOMPARE(record.filePath, folder.filePath(QStringLiteral("tishi.ini")));
    // The blanks around the user are trimmed, "$1F" is read as hex 31, and the quotes around the
    // window mode are removed.
    QCOMPARE(record.lastUser, QStringLiteral("zhang"));
    QCOMPARE(record.showMainMenu, 31);
    QCOMPARE(record.windowMode, QStringLiteral("全屏"));
    QCOMPARE(record.moduleFile, QStringLiteral("Sales.dll"));
    QCOMPARE(record.moduleFormId, -5);
    QCOMPARE(record.windowLeft, 800);
    QCOMPARE(record.windowTop, 600);
}

void TestTiShiParams::missingDllIdBecomes100000()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("TiShi.INI"), QStringLiteral("[系统配置]\r\ndllName=Sales.dll\r\n").toUtf8());
    QVERIFY(TiShiParamExists());
    ReadTiShiParam();
    QCOMPARE(tiShiParams().moduleFormId, 100000);

    // The default id is saved as the value 100000, and dllName stays as read.
    SaveTiShiParam();
    const ProfileFile file(folder.filePath(QStringLiteral("TiShi.INI")));
    QCOMPARE(file.readString(QStringLiteral("系统配置"), QStringLiteral("dllId")), QStringLiteral("100000"));
    QCOMPARE(file.readString(QStringLiteral("系统配置"), QStringLiteral("dllName")), QStringLiteral("Sales.dll"));
}

void TestTiShiParams::existsResetsWindowPlace()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("TISHI.INI"), "[Image1]\r\n左边距离=5\r\n");
    tiShiParams().windowLeft = 10;
    tiShiParams().windowTop = 20;
    tiShiParams().moduleFormId = 7;

    // Finding the file sets the window place to 0 without reading it (the file holds 5); other
    // fields such as moduleFormId keep their values.
    QVERIFY(TiShiParamExists());
    QCOMPARE(tiShiParams().windowLeft, 0);
    QCOMPARE(tiShiParams().windowTop, 0);
    QCOMPARE(tiShiParams().moduleFormId, 7);
    QCOMPARE(tiShiParams().filePath, folder.filePath(QStringLiteral("TISHI.INI")));
}

void TestTiShiParams::roundTrip()
{
    TempProgramFolder folder;
    TiShiParams &record = tiShiParams();
    record.lastUser = QStringLiteral("李四");
    record.moduleFile = QStringLiteral("销售.dll");
    // The largest int and a negative left edge both survive a save and read.
    record.moduleFormId = 2147483647;
    record.windowLeft = -3;
    record.windowTop = 480;
    record.showMainMenu = 1;
    record.windowMode = QStringLiteral("normal");
    SaveTiShiParam();
    // The copy is taken after saving, so it already holds the filePath that the save used.
    const TiShiParams saved = record;

    record = TiShiParams();
    ReadTiShiParam();
    QVERIFY(tiShiParams() == saved);
}

void TestTiShiParams::lastUser()
{
    TempProgramFolder folder;
    // Without a file the last user is empty.
    QCOMPARE(readTiShiLastUser(), QString());

    folder.writeFile(QStringLiteral("TiShi.INI"), QStringLiteral("[配置参数]\r\n登陆用户=U001\r\n[Image1]\r\n左边距离=9\r\n").toUtf8());
    QCOMPARE(readTiShiLastUser(), QStringLiteral("U001"));
    // Reading the last user also stores it in the record.
    QCOMPARE(tiShiParams().lastUser, QStringLiteral("U001"));

    // Only the 登陆用户 key is rewritten; the record keeps U001, and the other section is left as it
    // was.
    saveTiShiLastUser(QStringLiteral("U002"));
    QCOMPARE(tiShiParams().lastUser, QStringLiteral("U001"));
    QCOMPARE(QString::fromUtf8(folder.readFile(QStringLiteral("TiShi.INI"))),
             QStringLiteral("[配置参数]\r\n登陆用户=U002\r\n[Image1]\r\n左边距离=9\r\n"));
}

void TestTiShiParams::refusedWriteKeepsRecord()
{
    TempProgramFolder folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("TiShi.INI")));
    TiShiParams &record = tiShiParams();
    // The record's earlier filePath stays after the failed save, even though the error names the
    // path in the folder.
    record.filePath = QStringLiteral("/earlier/TiShi.INI");
    record.lastUser = QStringLiteral("U001");
    record.windowLeft = 15;
    const TiShiParams before = record;

    try {
        SaveTiShiParam();
        QFAIL("no error");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(folder.filePath(QStringLiteral("TiShi.INI"))), qPrintable(error.message()));
    }
    QVERIFY(tiShiParams() == before);
}

QTEST_GUILESS_MAIN(TestTiShiParams)
#include "tst_tishiparams.moc"
