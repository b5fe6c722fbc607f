/*
 * Tests ModuleCatalog against a small site seeded into a TestDatabase, on each listed backend
 * wherever a case takes the backend column. fill copies one user's rights, direct and through
 * roles, into the catalogue MemTable; buildNavBar turns that catalogue into NavBarContent groups
 * and items, and ModuleNavigator with a FakeLauncher turns a click into a launch. fill must come
 * before buildNavBar and before any lookup, because the bar's items and the lookups are taken from
 * catalogue rows. Several checks also require that building, clicking and lookups leave the
 * catalogue's shared cursor where the caller put it.
 */
#include "FakeLauncher.h"
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/MemTable.h"
#include "data/LaunchValues.h"
#include "shell/ModuleCatalog.h"
#include "shell/ModuleNavigator.h"
#include "shell/NavBar.h"
#include "shell/NavBarContent.h"

#include <QTest>

namespace {

void exec(Database &db, const QString &statement, const QVariantMap &params = {})
{
    DbQuery::execute(db, statement, params);
}

void addSystem(Database &db, const QString &id, const QString &name, int idx)
{
    exec(db, QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values (:id, :name, :idx)"),
         {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("idx"), idx}});
}

void addModule(Database &db, const QString &id, const QString &subId, const QString &formName, int idx, int isValid = 1)
{
    // Text columns are stored with padding blanks so the checks below show which values come back
    // trimmed; FormType is always 3, FormID is idx + 100, FormPara is " p-" plus id and subId (M01
    // and 02 give " p-M0102 "), FormPara11 is a fixed text and FormPara2 to FormPara9 are left
    // unset.
    exec(db,
         QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, "
                        "FormPara, FormPara1, FormPara10, FormPara11, Idx, IsValid) values (:id, :sub, :name, :file, "
                        ":formId, 3, :para, :para1, :para10, 'eleven', :idx, :valid)"),
         {{QStringLiteral("id"), id},
          {QStringLiteral("sub"), subId},
          {QStringLiteral("name"), QStringLiteral(" %1 ").arg(formName)},
          {QStringLiteral("file"), QStringLiteral(" Demomods.dll ")},
          {QStringLiteral("formId"), idx + 100},
          {QStringLiteral("para"), QStringLiteral(" p-%1%2 ").arg(id, subId)},
          {QStringLiteral("para1"), QStringLiteral(" one ")},
          {QStringLiteral("para10"), QStringLiteral("ten ")},
          {QStringLiteral("idx"), idx},
          {QStringLiteral("valid"), isValid}});
}

void grantUser(Database &db, const QString &user, const QString &id, const QString &subId)
{
    exec(db, QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values (:u, :id, :sub)"),
         {{QStringLiteral("u"), user}, {QStringLiteral("id"), id}, {QStringLiteral("sub"), subId}});
}

void grantRole(Database &db, const QString &role, const QString &id, const QString &subId)
{
    exec(db, QStringLiteral("insert into sy_role_right (roleId, ModuleID, ModuleSubID) values (:r, :id, :sub)"),
         {{QStringLiteral("r"), role}, {QStringLiteral("id"), id}, {QStringLiteral("sub"), subId}});
}

// u1: direct rights to M01/01, M01/02, the invalid M01/03 and M02/02; through role R1
// M02/01 and again M02/02. M03 is granted to nobody. Systems in Idx order, not id order.
void fillSite(Database &db)
{
    // Idx 2 for M01 and 1 for M02 put M02 before M01 in the bar, against id order; M01's name is
    // padded to show that group captions are trimmed.
    addSystem(db, QStringLiteral("M01"), QStringLiteral(" 销售管理 "), 2);
    addSystem(db, QStringLiteral("M02"), QStringLiteral("采购管理"), 1);
    addSystem(db, QStringLiteral("M03"), QStringLiteral("财务管理"), 3);
    addModule(db, QStringLiteral("M01"), QStringLiteral("02"), QStringLiteral("客户资料"), 2);
    addModule(db, QStringLiteral("M01"), QStringLiteral("01"), QStringLiteral("销售订单"), 1);
    // IsValid 0: the catalogue still receives this module, but the bar leaves it out.
    addModule(db, QStringLiteral("M01"), QStringLiteral("03"), QStringLiteral("作废模块"), 3, 0);
    addModule(db, QStringLiteral("M02"), QStringLiteral("01"), QStringLiteral("采购订单"), 1);
    addModule(db, QStringLiteral("M02"), QStringLiteral("02"), QStringLiteral("供应商"), 2);
    addModule(db, QStringLiteral("M03"), QStringLiteral("01"), QStringLiteral("总账"), 1);
    grantUser(db, QStringLiteral("u1"), QStringLiteral("M01"), QStringLiteral("01"));
    grantUser(db, QStringLiteral("u1"), QStringLiteral("M01"), QStringLiteral("02"));
    grantUser(db, QStringLiteral("u1"), QStringLiteral("M01"), QStringLiteral("03"));
    // M02/02 is granted here directly and again through role R1 below, so the catalogue holds it
    // twice.
    grantUser(db, QStringLiteral("u1"), QStringLiteral("M02"), QStringLiteral("02"));
    exec(db, QStringLiteral("insert into sy_role (roleId, roleName) values ('R1', '采购员')"));
    exec(db, QStringLiteral("insert into sy_user_role (UserId, roleId) values ('u1', 'R1')"));
    grantRole(db, QStringLiteral("R1"), QStringLiteral("M02"), QStringLiteral("01"));
    grantRole(db, QStringLiteral("R1"), QStringLiteral("M02"), QStringLiteral("02"));
}

// The site of fillSite with the catalogue of one user read from it.
struct LoadedSite
{
    // Seeds the site and fills the catalogue for the given user at once, so every test using
    // LoadedSite starts from a filled CDS1.
    LoadedSite(DbBackend backend, const QString &user)
        : test(backend)
        , userId(user)
    {
        fillSite(test.db());
        ModuleCatalog::fill(test.db(), userId, CDS1);
    }
    // buildNavBar reads the database again alongside CDS1, so rights granted after construction
    // reach the bar as groups even without a catalogue row.
    void buildNavBar() { ModuleCatalog::buildNavBar(test.db(), userId, CDS1, content); }

    TestDatabase test;
    QString userId;
    MemTable CDS1;
    NavBarContent content;
};

QStringList groupCaptions(const NavBarContent &content)
{
    QStringList captions;
    for (int g = 0; g < content.groupCount(); ++g)
        captions << content.group(g).caption;
    return captions;
}

QStringList itemCaptions(const NavBarContent &content, int group)
{
    QStringList captions;
    for (int item : content.group(group).items)
        captions << content.item(item).caption;
    return captions;
}

// Walks CDS1 from first to eof, which moves its cursor, and sorts the keys so the comparison
// ignores row order; each key is trimmed before it is collected.
QStringList catalogueKeys(MemTable &CDS1)
{
    QStringList keys;
    for (CDS1.first(); !CDS1.eof(); CDS1.next())
        keys << CDS1.value(QStringLiteral("sbID")).toString().trimmed();
    keys.sort();
    return keys;
}

} // namespace

class TestModuleCatalog : public QObject
{
    Q_OBJECT

private slots:
    void fillCopiesEveryRight_data() { TestDatabase::addBackendColumn(); }
    void fillCopiesEveryRight();
    void navBarHasValidModulesInOrder_data() { TestDatabase::addBackendColumn(); }
    void navBarHasValidModulesInOrder();
    void userWithoutRights_data() { TestDatabase::addBackendColumn(); }
    void userWithoutRights();
    void groupsFromThe25thStartCollapsed();
    void itemWithoutCatalogueRowIsLeftOut();
    void clickLaunchesThroughTheSeam_data() { TestDatabase::addBackendColumn(); }
    void clickLaunchesThroughTheSeam();
    void catalogueLookUps_data();
    void catalogueLookUps();
    void lookUpInACatalogueNeverFilled();
};

void TestModuleCatalog::fillCopiesEveryRight()
{
    QFETCH(DbBackend, backend);
    LoadedSite site(backend, QStringLiteral("u1"));
    // A module granted directly and through a role is there twice; the invalid one is there.
    QCOMPARE(catalogueKeys(site.CDS1), (QStringList{"M0101", "M0102", "M0103", "M0201", "M0202", "M0202"}));
    // The user column comes first, and FormPara11 is copied along with the other launch columns.
    QCOMPARE(site.CDS1.fieldDefs().constFirst().name, QStringLiteral("UserID"));
    QVERIFY(site.CDS1.fieldIndex(QStringLiteral("FormPara11")) >= 0);
}

void TestModuleCatalog::navBarHasValidModulesInOrder()
{
    QFETCH(DbBackend, backend);
    LoadedSite site(backend, QStringLiteral("u1"));
    site.buildNavBar();
    const NavBarContent &content = site.content;
    // Groups follow SY_ModuleMain's Idx, M02 at 1 before M01 at 2, with trimmed names; M03 has no
    // rights for u1 and so no group.
    QCOMPARE(groupCaptions(content), (QStringList{"采购管理", "销售管理"}));
    QCOMPARE(itemCaptions(content, 0), (QStringList{"采购订单", "供应商"}));
    // Items follow ModuleSubID's Idx, so sub 01 precedes sub 02 though 02 was inserted first; the
    // invalid M01/03 is absent.
    QCOMPARE(itemCaptions(content, 1), (QStringList{"销售订单", "客户资料"}));
    QVERIFY(content.group(0).expanded);
    QVERIFY(content.group(1).expanded);
    // The invalid module keeps its catalogue row; only the bar drops it.
    QVERIFY(site.CDS1.locate({QStringLiteral("sbID")}, {QStringLiteral("M0103")}));

    // Each tag is the record number of the item's own module.
    const QStringList expectedKeys{"M0201", "M0202", "M0101", "M0102"};
    // Four items in all: M0202 appears once in the bar though the catalogue holds it twice.
    QCOMPARE(content.itemCount(), expectedKeys.size());
    for (int i = 0; i < content.itemCount(); ++i) {
        // setRecNo must accept each tag, which shows tags are valid record numbers into CDS1.
        QVERIFY(site.CDS1.setRecNo(content.item(i).tag));
        QCOMPARE(site.CDS1.value(QStringLiteral("sbID")).toString().trimmed(), expectedKeys.at(i));
        QCOMPARE(site.CDS1.value(QStringLiteral("FormName")).toString().trimmed(), content.item(i).caption);
    }
}

void TestModuleCatalog::userWithoutRights()
{
    QFETCH(DbBackend, backend);
    LoadedSite site(backend, QStringLiteral("nobody"));
    // A user without rights leaves CDS1 empty but with its fields still defined.
    QVERIFY(site.CDS1.isEmpty());
    QVERIFY(site.CDS1.fieldCount() > 0);
    // A stale group added beforehand must be gone afterwards, so buildNavBar replaces the content
    // instead of adding to it.
    site.content.addGroup(QStringLiteral("旧组"), true);
    site.buildNavBar();
    QCOMPARE(site.content.groupCount(), 0);
    QCOMPARE(site.content.itemCount(), 0);
}

void TestModuleCatalog::groupsFromThe25thStartCollapsed()
{
    TestDatabase test(DbBackend::Sqlite);
    Database &db = test.db();
    for (int s = 1; s <= 26; ++s) {
        // Zero-padded ids S01 to S26 keep id order equal to Idx order.
        const QString id = QStringLiteral("S%1").arg(s, 2, 10, QLatin1Char('0'));
        addSystem(db, id, QStringLiteral("系统%1").arg(s), s);
        addModule(db, id, QStringLiteral("01"), QStringLiteral("模块%1").arg(s), 1);
        grantUser(db, QStringLiteral("many"), id, QStringLiteral("01"));
    }
    MemTable CDS1;
    ModuleCatalog::fill(db, QStringLiteral("many"), CDS1);
    NavBarContent content;
    ModuleCatalog::buildNavBar(db, QStringLiteral("many"), CDS1, content);
    QCOMPARE(content.groupCount(), 26);
    for (int g = 0; g < 26; ++g)
        QVERIFY2(content.group(g).expanded == (g <= 23), qPrintable(QString::number(g)));
    QCOMPARE(content.group(24).caption, QStringLiteral("系统25"));
}

// Rights granted after the catalogue was read have no catalogue row.
void TestModuleCatalog::itemWithoutCatalogueRowIsLeftOut()
{
    LoadedSite site(DbBackend::Sqlite, QStringLiteral("u1"));
    // Moves the cursor to record 2 so the test can see buildNavBar puts it back.
    site.CDS1.setRecNo(2);
    // Granted after fill, so M03/01 has no row in CDS1.
    grantUser(site.test.db(), QStringLiteral("u1"), QStringLiteral("M03"), QStringLiteral("01"));

    site.buildNavBar();
    // M03 gets its group from the database, but its only item is dropped for lack of a catalogue
    // row, leaving that group empty.
    QCOMPARE(groupCaptions(site.content), (QStringList{"采购管理", "销售管理", "财务管理"}));
    QVERIFY(site.content.group(2).items.isEmpty());
    QCOMPARE(site.content.itemCount(), 4);
    QCOMPARE(site.CDS1.recNo(), 2);
}

void TestModuleCatalog::clickLaunchesThroughTheSeam()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    fillSite(test.db());
    // FakeLauncher records launches and tab requests; its catalogue is filled directly here, so
    // the navigator reads rights through it.
    FakeLauncher launcher(&test.db());
    launcher.loginContext.userId = QStringLiteral("u1");
    ModuleCatalog::fill(test.db(), QStringLiteral("u1"), launcher.catalogue);

    NavBar navBar;
    navBar.resize(240, 400);
    ModuleNavigator navigator(launcher, &navBar);
    // InitNavBar builds the bar's content from the launcher's catalogue and applies the given font
    // size.
    navigator.InitNavBar(11);
    QCOMPARE(navBar.fontSize(), 11);
    QCOMPARE(navBar.content().itemCount(), 4);
    navBar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&navBar));

    // Items run M0201, M0202, M0101, M0102, so index 3 is M01/02.
    const int item = 3; // 客户资料
    // Parks the cursor on the last row so the check below can see the click does not move it.
    launcher.catalogue.last();
    QTest::mouseClick(navBar.viewport(), Qt::LeftButton, {}, navBar.itemRect(item).center());
    QCOMPARE(launcher.launches.size(), 1);
    QVERIFY(launcher.launches.at(0).byInitDllEvt);
    const LaunchValues &entry = launcher.launches.at(0).values;
    QCOMPARE(launcher.catalogue.recNo(), launcher.catalogue.recordCount()); // the shared cursor stays
    // The padded FormFile, FormName and FormPara come back trimmed, and FormID is Idx 2 + 100.
    QCOMPARE(entry.formFile, QStringLiteral("Demomods.dll"));
    QCOMPARE(entry.formId, 102);
    QCOMPARE(entry.formType, 3);
    QCOMPARE(entry.formName, QStringLiteral("客户资料"));
    QCOMPARE(entry.formPara, QStringLiteral("p-M0102"));
    // formParas has ten slots for FormPara1 to FormPara10: unset ones are empty, FormPara10's
    // trailing blank is trimmed, and FormPara11 is not among them.
    QCOMPARE(entry.formParas.size(), 10);
    QCOMPARE(entry.formParas.at(0), QStringLiteral("one"));
    QCOMPARE(entry.formParas.at(1), QString());
    QCOMPARE(entry.formParas.at(9), QStringLiteral("ten"));
    // The tab follows the launch, with the trimmed key and caption.
    QCOMPARE(launcher.tabs, (QList<FakeLauncher::Tab>{{QStringLiteral("M0102"), QStringLiteral("客户资料")}}));
}

void TestModuleCatalog::catalogueLookUps_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("by");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("sbId"); // empty: none found
    QTest::addColumn<QString>("caption");
    // One row per backend and lookup; b is the backend's printable name, used in the row title.
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s module key", b) << backend << "sbID" << "M0102" << "" << "M0102" << "客户资料";
        // Key matching is case sensitive on every backend.
        QTest::addRow("%s module key in another letter case", b) << backend << "sbID" << "m0102" << "" << "" << "";
        QTest::addRow("%s module key not granted", b) << backend << "sbID" << "M0301" << "" << "" << "";
        QTest::addRow("%s module key granted twice", b) << backend << "sbID" << "M0202" << "" << "M0202" << "供应商";
        QTest::addRow("%s invalid module is in the catalogue", b) << backend << "sbID" << "M0103" << "" << "M0103" << "作废模块";
        QTest::addRow("%s module and sub-module", b) << backend << "ids" << "M02" << "01" << "M0201" << "采购订单";
        QTest::addRow("%s sub-module of another module", b) << backend << "ids" << "M02" << "03" << "" << "";
        // By caption, the second value narrows the match to a sub-module, so the same caption with
        // sub 01 finds nothing.
        QTest::addRow("%s caption and sub-module", b) << backend << "formName" << "供应商" << "02" << "M0202" << "供应商";
        QTest::addRow("%s caption with another sub-module", b) << backend << "formName" << "供应商" << "01" << "" << "";
    }
}

void TestModuleCatalog::catalogueLookUps()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, by);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, sbId);
    QFETCH(QString, caption);
    TestDatabase test(backend);
    fillSite(test.db());
    FakeLauncher launcher(&test.db());
    ModuleCatalog::fill(test.db(), QStringLiteral("u1"), launcher.catalogue);
    // Parks the cursor on the last row, which the lookups must leave there.
    launcher.catalogue.last();

    std::optional<CatalogueModule> found;
    // Dispatches on the by column: the sbID key alone, module and sub-module ids, or caption with
    // sub-module.
    if (by == QLatin1String("sbID"))
        found = launcher.moduleBySbId(first);
    else if (by == QLatin1String("ids"))
        found = launcher.moduleByIds(first, second);
    else
        found = launcher.moduleByFormName(first, second);

    QCOMPARE(found.has_value(), !sbId.isEmpty());
    if (!found)
        return;
    QCOMPARE(found->sbId, sbId);
    // The found module splits sbID back into its 3-character module id and the remaining
    // sub-module id.
    QCOMPARE(found->moduleId, sbId.left(3));
    QCOMPARE(found->moduleSubId, sbId.mid(3));
    QCOMPARE(found->launch.formName, caption);
    QCOMPARE(found->launch.formFile, QStringLiteral("Demomods.dll"));
    // The row found is the one of its record number; the shared cursor stays where it was.
    QCOMPARE(launcher.catalogue.valueAt(found->recNo, QStringLiteral("sbID")).toString().trimmed(), sbId);
    QCOMPARE(launcher.catalogue.recNo(), launcher.catalogue.recordCount());

    // Opening it launches its launch record for the logged-in user; no tab is asked for.
    QVERIFY(launcher.OpenModule(*found));
    launcher.CloseModule(*found);
    QCOMPARE(launcher.launches.size(), 2);
    // Opened directly rather than from the bar, so byInitDllEvt is false and no tab is requested.
    QVERIFY(!launcher.launches.at(0).byInitDllEvt);
    QCOMPARE(launcher.launches.at(0).values.formName, caption);
    // The launch recorded by CloseModule carries form id 10000, not the module's own.
    QCOMPARE(launcher.launches.at(1).values.formId, 10000);
    QVERIFY(launcher.tabs.isEmpty());
}

void TestModuleCatalog::lookUpInACatalogueNeverFilled()
{
    // A launcher built without a database, whose catalogue was never filled; each lookup must come
    // back empty.
    FakeLauncher launcher;
    QVERIFY(!launcher.moduleBySbId(QStringLiteral("M0101")));
    QVERIFY(!launcher.moduleByIds(QStringLiteral("M01"), QStringLiteral("01")));
    QVERIFY(!launcher.moduleAt(1));
}

QTEST_MAIN(TestModuleCatalog)
#include "tst_modulecatalog.moc"
