/*
 * Tests WorkingSet, which stores a user's open module tabs in a per-user file and, on the next
 * start, works out which of them to reopen. reopens builds a site in SQLite with fillSite and
 * fills a FakeLauncher's catalogue from it through ModuleCatalog. It then writes the stored tab
 * file, and optionally SYSTEMSET.INI, and checks what reopen returns: only modules still in the
 * user's catalogue, without the module of the last crash, and with the front-tab index remapped.
 * It also checks that the file is rewritten to exactly that result. recordsAndHolds checks the
 * file format, that hold suppresses writes until release, and truncation to WorkingSet::capacity.
 */
#include "shell/WorkingSet.h"

#include "data/DbQuery.h"
#include "shell/ModuleCatalog.h"
#include "shell/UserWorkstationFile.h"

#include "FakeLauncher.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"

#include <QDir>
#include <QTest>

namespace {

// Lower-case id used to fill the site and to name the file; reopens opens it as " U01 " to show
// the same file is found.
const QString User = QStringLiteral("u01");

// u01 may open S01 to S03; S04 exists without a right; M09S09 does not exist.
void fillSite(Database &db)
{
    // S01 and S03 share Alpha.dll with different FormIDs, so the crash rows can tell a matching
    // library from a matching form.
    for (const QString &statement : {
             QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName, moduleInfo) values ('u01', '', 'Y', '张三', '')"),
             QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M01', '销售管理', 1)"),
             QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                            " values ('M01', 'S01', '销售订单', 'Alpha.dll', 1, 0, 1, 1),"
                            " ('M01', 'S02', '客户资料', 'Beta.dll', 2, 0, 2, 1),"
                            " ('M01', 'S03', '销售发货', 'Alpha.dll', 3, 0, 3, 1),"
                            " ('M01', 'S04', '价格审批', 'Alpha.dll', 4, 0, 4, 1)"),
             QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('u01', 'M01', 'S01'),"
                            " ('u01', 'M01', 'S02'), ('u01', 'M01', 'S03')"),
         })
        DbQuery::execute(db, statement);
}

// TempProgramFolder's writeFile and readFile take names relative to the folder, while
// UserWorkstationFile::path and WorkingSet::path give full paths inside it.
QString relativePath(const TempProgramFolder &folder, const QString &path)
{
    return QDir(folder.path()).relativeFilePath(path);
}

// Keys come from sbId, which the rows compare with combined keys such as M01S01.
QStringList keysOf(const QList<CatalogueModule> &modules)
{
    QStringList keys;
    for (const CatalogueModule &module : modules)
        keys << module.sbId;
    return keys;
}

} // namespace

class tst_WorkingSet : public QObject
{
    Q_OBJECT

private slots:
    void reopens_data();
    void reopens();
    void recordsAndHolds();
};

void tst_WorkingSet::reopens_data()
{
    // The stored file has the front-tab index on its first line, with -1 for the home page, and
    // then one module key per line. A null systemSet or stored value means that file is not
    // written at all.
    QTest::addColumn<QByteArray>("systemSet");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("crashedLibrary");
    QTest::addColumn<int>("crashedForm");
    QTest::addColumn<QStringList>("reopened");
    QTest::addColumn<int>("active");

    const QString s1 = QStringLiteral("M01S01");
    const QString s2 = QStringLiteral("M01S02");
    const QString s3 = QStringLiteral("M01S03");
    // Front index 1 with three keys puts M01S02 in front.
    const QByteArray three = "1\nM01S01\nM01S02\nM01S03\n";
    QTest::newRow("order and tab in front") << QByteArray() << three << QString() << 0 << QStringList{s1, s2, s3} << 1;
    QTest::newRow("home page in front") << QByteArray() << QByteArray("-1\nM01S02\nM01S01\n") << QString() << 0
                                        << QStringList{s2, s1} << -1;
    QTest::newRow("no file") << QByteArray() << QByteArray() << QString() << 0 << QStringList{} << -1;
    QTest::newRow("blank lines and CRLF") << QByteArray() << QByteArray("1\r\n\r\nM01S01\r\n  M01S02 \r\n") << QString() << 0
                                          << QStringList{s1, s2} << 1;
    // Worked remap: the stored front index 2 points at M01S03. M09S09 is not in the catalogue and
    // is dropped, so M01S03 moves to position 1 and the expected front index becomes 1.
    QTest::newRow("module gone skipped") << QByteArray() << QByteArray("2\nM01S01\nM09S09\nM01S03\n") << QString() << 0
                                         << QStringList{s1, s3} << 1;
    QTest::newRow("module no longer allowed, was in front")
        << QByteArray() << QByteArray("0\nM01S04\nM01S02\nM01S01\n") << QString() << 0 << QStringList{s2, s1} << 1;
    // The crash is matched on library and form id: beta.DLL with form 2 names S02's Beta.dll,
    // which shows the library name compares regardless of case. The next row, Alpha.dll with form
    // 9, matches no form, so nothing is dropped.
    QTest::newRow("crashed module not reopened") << QByteArray() << three << QStringLiteral("beta.DLL") << 2
                                                 << QStringList{s1, s3} << 1;
    QTest::newRow("crash of another form of the library") << QByteArray() << three << QStringLiteral("Alpha.dll") << 9
                                                          << QStringList{s1, s2, s3} << 1;
    QTest::newRow("switched on") << QByteArray("[SERVER]\n恢复上次模块=1\n") << three << QString() << 0
                                 << QStringList{s1, s2, s3} << 1;
    QTest::newRow("switched off") << QByteArray("[SERVER]\n恢复上次模块=0\n") << three << QString() << 0 << QStringList{}
                                  << -1;
    // Every garbled or oversized file is rejected whole: nothing is reopened and the front index
    // is -1, even when some lines are valid.
    QTest::newRow("garbled: active not a number") << QByteArray() << QByteArray("x\nM01S01\n") << QString() << 0
                                                  << QStringList{} << -1;
    QTest::newRow("garbled: active past the keys") << QByteArray() << QByteArray("2\nM01S01\nM01S02\n") << QString() << 0
                                                   << QStringList{} << -1;
    QTest::newRow("garbled: active below -1") << QByteArray() << QByteArray("-2\nM01S01\n") << QString() << 0
                                              << QStringList{} << -1;
    QTest::newRow("garbled: key twice") << QByteArray() << QByteArray("0\nM01S01\nM01S01\n") << QString() << 0
                                        << QStringList{} << -1;
    QTest::newRow("garbled: key too long") << QByteArray() << "0\nM01S01\n" + QByteArray(101, 'k') + '\n' << QString() << 0
                                           << QStringList{} << -1;
    QTest::newRow("garbled: binary") << QByteArray() << QByteArray("\xff\xfe\x00\x01garbage", 11) << QString() << 0
                                     << QStringList{} << -1;
    // capacity + 1 keys, one past the limit. Reading rejects such a file outright, whereas record
    // truncates a longer list (see recordsAndHolds).
    QByteArray tooMany = "0\n";
    for (int i = 0; i <= WorkingSet::capacity; ++i)
        tooMany += "K" + QByteArray::number(i) + '\n';
    QTest::newRow("bounded: more keys than kept") << QByteArray() << tooMany << QString() << 0 << QStringList{} << -1;
    // Three valid lines followed by 40 KiB of blanks: the size alone is enough to reject the file.
    QTest::newRow("bounded: oversized file") << QByteArray() << three + QByteArray(40 * 1024, ' ') << QString() << 0
                                             << QStringList{} << -1;
}

void tst_WorkingSet::reopens()
{
    QFETCH(QByteArray, systemSet);
    QFETCH(QByteArray, stored);
    QFETCH(QString, crashedLibrary);
    QFETCH(int, crashedForm);
    QFETCH(QStringList, reopened);
    QFETCH(int, active);

    const TempProgramFolder folder;
    TestDatabase site(DbBackend::Sqlite);
    fillSite(site.db());
    FakeLauncher launcher(&site.db());
    ModuleCatalog::fill(site.db(), User, launcher.catalogue);
    // isNull rather than isEmpty, so only a default-constructed column skips writing; the data
    // rows use QByteArray() for "no file".
    if (!systemSet.isNull())
        folder.writeFile(QStringLiteral("SYSTEMSET.INI"), systemSet);
    if (!stored.isNull())
        folder.writeFile(relativePath(folder, UserWorkstationFile::path(QStringLiteral("workset"), User)), stored);
    std::optional<CrashTrace::LastCrash> crash;
    if (!crashedLibrary.isEmpty())
        crash = CrashTrace::LastCrash{crashedLibrary, crashedForm, QStringLiteral("客户资料"), false};

    // The user id in another letter case and with blanks names the same file.
    const std::unique_ptr<WorkingSet> workingSet = WorkingSet::ofUser(QStringLiteral(" U01 "));
    // If ofUser gives no WorkingSet, the expected result is an empty Reopen, and the file check
    // below is skipped.
    const WorkingSet::Reopen reopen = workingSet ? workingSet->reopen(launcher, crash) : WorkingSet::Reopen{};
    QCOMPARE(keysOf(reopen.modules), reopened);
    QCOMPARE(reopen.active, active);
    // From now on the file keeps what is being reopened, and nothing else.
    if (workingSet)
        QCOMPARE(WorkingSet::ofUser(User)->tabs(), (WorkingSet::Tabs{reopened, active}));
    // Nothing is opened here: what is reopened goes through the shell's own launch.
    QVERIFY(launcher.launches.isEmpty());
}

// Needs no site or catalogue: record writes the tabs as given, and tabs reads them back through a
// fresh WorkingSet.
void tst_WorkingSet::recordsAndHolds()
{
    const TempProgramFolder folder;
    const std::unique_ptr<WorkingSet> workingSet = WorkingSet::ofUser(User);
    QVERIFY(workingSet);
    QVERIFY(workingSet->path().startsWith(folder.path() + QStringLiteral("/workset/")));
    const WorkingSet::Tabs two{{QStringLiteral("M01S02"), QStringLiteral("M01S01")}, 0};
    workingSet->record(two);
    // Worked format: active 0 with keys M01S02 and M01S01 gives "0", then each key, each line
    // ending in a bare newline.
    QCOMPARE(folder.readFile(relativePath(folder, workingSet->path())), QByteArray("0\nM01S02\nM01S01\n"));
    QCOMPARE(WorkingSet::ofUser(User)->tabs(), two);

    // While held (the shell closing its windows) the emptied tabs do not reach the file.
    workingSet->hold();
    workingSet->record({});
    QCOMPARE(WorkingSet::ofUser(User)->tabs(), two);
    // After release, record writes again, so the empty tabs replace the file's content.
    workingSet->release();
    workingSet->record({});
    QCOMPARE(WorkingSet::ofUser(User)->tabs(), WorkingSet::Tabs{});

    // More tabs than are kept: the first ones, and none in front when the front one is cut.
    WorkingSet::Tabs many;
    for (int i = 0; i < WorkingSet::capacity + 5; ++i)
        many.keys << QStringLiteral("K%1").arg(i);
    many.active = WorkingSet::capacity + 2;
    workingSet->record(many);
    const WorkingSet::Tabs kept = WorkingSet::ofUser(User)->tabs();
    // Truncation keeps the first capacity keys in their order. The front index capacity + 2 falls
    // among the cut keys, which is why the expected index is -1.
    QCOMPARE(kept.keys, many.keys.mid(0, WorkingSet::capacity));
    QCOMPARE(kept.active, -1);
}

QTEST_GUILESS_MAIN(tst_WorkingSet)
#include "tst_workingset.moc"
