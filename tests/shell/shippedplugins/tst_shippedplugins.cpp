/*
 * Runs three shipped plugin libraries through a real launcher and MDI area against a seeded test
 * database, then checks the forms they open, the message boxes they raise, the events they post
 * and the rows they write. Before each test, init builds a fresh plugin site and takes its host.
 * startSite then creates and fills a database on one backend and logs in as u01. cleanup releases
 * the host pointer, the plugins and the database. Tests open forms through the launcher's
 * OpenModule, CloseModule and CallDllForm, or through PluginHost::launch. They then find child
 * widgets by object name and compare their contents, the recorded messages and the receiver's
 * event counts.
 */
#include "MessageRecorder.h"
#include "PluginTestSupport.h"
#include "ShippedPluginSite.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"
#include "app/LoginContext.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "platform/ProgramFolder.h"
#include "data/LaunchValues.h"
#include "shell/PluginHost.h"
#include "shell/ShellLauncher.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// Registers LaunchValues as a metatype so closeCommandClosesOnlyItsOwnLaunch_data can use it as a
// QTest column type and QFETCH can read it back.
Q_DECLARE_METATYPE(LaunchValues)

namespace {

// Password hash texts under the default password key, made with
// printf PASSWORD | openssl enc -aes-128-ecb -K 716d76263733393129287e2b3d3f7c78 | xxd -p -u
const QString OldPassHash = QStringLiteral("36258D9F33253A040B715640A799D3AB"); // "old-pass"
const QString NewPassHash = QStringLiteral("63B53AD3C8EE087759C3B463E1B6A3EE"); // "new-pass"
const QString XHash = QStringLiteral("DC8774E55C025351254C328FCBC0036F");       // "x"

// Seeds the rights every test relies on. u01 holds M01 S01, S02 and S03 directly, and M02 S01 only
// through role R1. u02 holds only M03 S01. ADMIN holds no rights. M01 S02 has IsValid 0. M02 S01
// spells its library in a different letter case, yet openingFormOpensModule still expects it to
// open.
void fillSite(Database &db)
{
    const QStringList statements{
        QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName, moduleInfo) values ('u01', '%1', 'Y', '张三', '')")
            .arg(OldPassHash),
        QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName, moduleInfo) values ('u02', '', 'Y', '李四', '')"),
        QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName, moduleInfo) values ('ADMIN', '', 'Y', '管理员', '')"),
        QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M01', '销售管理', 1)"),
        QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M02', '采购管理', 2)"),
        QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M03', '仓库管理', 3)"),
        QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, FormPara,"
                       " FormPara1, FormPara2, Idx, IsValid) values ('M01', 'S01', '销售订单', 'Demomods.dll', 1, 0, 'sale',"
                       " 'M02S01', 'second', 1, 1)"),
        QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                       " values ('M01', 'S02', '销售报表', 'Demomods.dll', 2, 1, 2, 0)"),
        QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, FormPara1, Idx, IsValid)"
                       " values ('M01', 'S03', '库存入口', 'Demomods.dll', 5, 0, 'M03S01', 3, 1)"),
        QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                       " values ('M02', 'S01', '采购订单', 'demomods.DLL', 3, 0, 1, 1)"),
        QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                       " values ('M03', 'S01', '库存查询', 'Demomods.dll', 4, 0, 1, 1)"),
        QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('u01', 'M01', 'S01')"),
        QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('u01', 'M01', 'S02')"),
        QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('u01', 'M01', 'S03')"),
        QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('u02', 'M03', 'S01')"),
        QStringLiteral("insert into sy_role (roleId, roleName) values ('R1', '采购员')"),
        QStringLiteral("insert into sy_user_role (UserId, roleId) values ('u01', 'R1')"),
        QStringLiteral("insert into sy_role_right (roleId, ModuleID, ModuleSubID) values ('R1', 'M02', 'S01')"),
        QStringLiteral("insert into SD_SaleOrder (OrderNo, OrderDate, Customer, SalesmanName, OrderQty, PlanQty, Amount)"
                       " values ('SO-001', '2024-03-01 10:00:00', '华东客户', '王五', 10, 5, 100.5)"),
        QStringLiteral("insert into SD_SaleOrder (OrderNo, OrderDate, Customer, SalesmanName, OrderQty, PlanQty, Amount)"
                       " values ('SO-002', '2024-03-02 10:00:00', '华南客户', '王五', 20, 0, 300)"),
        QStringLiteral("insert into SD_SaleOrder (OrderNo, OrderDate, Customer, SalesmanName, OrderQty, PlanQty, Amount)"
                       " values ('SO-003', '2024-03-03 10:00:00', '华北客户', '赵六', 5, 5, 50)"),
    };
    // Statements run in list order and DbQuery::execute's result is ignored, so a failing insert
    // only surfaces as a later assertion.
    for (const QString &statement : statements)
        DbQuery::execute(db, statement);
}

// The launch record of a module, as a desk reads it from SY_ModuleSub.
QSqlRecord moduleRecord(Database &db, const QString &moduleId, const QString &moduleSubId)
{
    // Binds both ids as named parameters rather than splicing them into the SQL text.
    QSqlQuery query = DbQuery::run(db,
                                   QStringLiteral("select * from SY_ModuleSub where ModuleID = :moduleId and ModuleSubID = :subId"),
                                   {{QStringLiteral("moduleId"), moduleId}, {QStringLiteral("subId"), moduleSubId}});
    // With no matching row an empty record is returned, and callers pass it on to OpenModule
    // unchanged.
    if (!query.next())
        return {};
    return query.record();
}

// Looks a name up in column 0 and returns the text in column 1. This assumes every row has items
// in both columns, since QTableWidget::item returns null for an empty cell.
QString valueOfRow(const QTableWidget *table, const QString &name)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == name)
            return table->item(row, 1)->text();
    }
    // A missing row yields this marker instead of an empty string, so comparing against QString()
    // proves the row exists with empty text. It also lets callers test for presence by the "<no
    // row" prefix.
    return QStringLiteral("<no row %1>").arg(name);
}

QString moduleInfoOf(Database &db, const QString &userId)
{
    // A NULL column converts to an empty QString, so it compares equal to QString() just as an
    // empty text would.
    return DbQuery::scalar(db, QStringLiteral("select moduleInfo from SY_User where UserID = :id"), {{QStringLiteral("id"), userId}})
        .toString();
}

QString passwordOf(Database &db, const QString &userId)
{
    return DbQuery::scalar(db, QStringLiteral("select PassWord from SY_User where UserID = :id"), {{QStringLiteral("id"), userId}})
        .toString();
}

// Flattens a two-level tree into one string per group, for example "销售管理: 销售订单, 库存入口". Children
// below the second level are ignored.
QStringList treeTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *group = tree->topLevelItem(i);
        QStringList children;
        for (int j = 0; j < group->childCount(); ++j)
            children.append(group->child(j)->text(0));
        texts.append(group->text(0) + QStringLiteral(": ") + children.join(QStringLiteral(", ")));
    }
    return texts;
}

} // namespace

// Each slot is one QTest case. A slot's _data twin supplies its rows, and init and cleanup run
// around every row.
class tst_ShippedPlugins : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Adds the backend column that the test's QFETCH reads, so the test runs once per database
    // backend.
    void demoFormShowsLaunchValuesAndOrders_data() { TestDatabase::addBackendColumn(); }
    void demoFormShowsLaunchValuesAndOrders();
    void closeCommandClosesFormAndPostsRemoveTab();
    void sameLaunchBringsFormForward();
    void closeCommandClosesOnlyItsOwnLaunch_data();
    void closeCommandClosesOnlyItsOwnLaunch();
    void openingFormOpensModule_data() { TestDatabase::addBackendColumn(); }
    void openingFormOpensModule();
    void openingFormNeedsRight();
    void passwordChange_data();
    void passwordChange();
    void homePageGreetsUserAndListsModules_data() { TestDatabase::addBackendColumn(); }
    void homePageGreetsUserAndListsModules();
    void permissionFormForAdministratorOnly();

private:
    void startSite(DbBackend backend);
    void login(const QString &userId, const QString &userName);
    QMdiSubWindow *subWindow(const QString &title) const;
    QStringList subWindowTitles() const;

    // Owns the launcher, MDI area, message recorder and event receiver that the tests inspect;
    // recreated for every test.
    std::unique_ptr<ShippedPluginSite> m_plugins;
    // Points into m_plugins' launcher, so it is only valid while m_plugins lives.
    PluginHost *m_host = nullptr;
    // Created only by startSite, so login and every database read require startSite to have run
    // first.
    std::unique_ptr<TestDatabase> m_site;
};

void tst_ShippedPlugins::init()
{
    // A new site per test means windows, recorded messages and received events all start empty.
    m_plugins = std::make_unique<ShippedPluginSite>(QStringList{QStringLiteral("Demomods"), QStringLiteral("Quillet"), QStringLiteral("Talbrook")});
    m_host = &m_plugins->launcher->pluginHost();
}

void tst_ShippedPlugins::cleanup()
{
    // The host pointer is dropped first and the plugin site, with any open forms, is destroyed
    // before the database.
    m_host = nullptr;
    m_plugins.reset();
    m_site.reset();
}

void tst_ShippedPlugins::startSite(DbBackend backend)
{
    m_site = std::make_unique<TestDatabase>(backend);
    fillSite(m_site->db());
    // Tests that need another user call login again after this.
    login(QStringLiteral("u01"), QStringLiteral("张三"));
}

void tst_ShippedPlugins::login(const QString &userId, const QString &userName)
{
    // Builds the login from the user id, the display name, two false flags and the current
    // database's connection string.
    m_plugins->launcher->setLogin({userId, userName, false, false, m_site->connectionString()});
}

QMdiSubWindow *tst_ShippedPlugins::subWindow(const QString &title) const
{
    // Returns the first match in subWindowList order, so with duplicate titles later windows are
    // never found. Returns null when none matches.
    for (QMdiSubWindow *window : m_plugins->mdiArea->subWindowList()) {
        if (window->windowTitle() == title)
            return window;
    }
    return nullptr;
}

QStringList tst_ShippedPlugins::subWindowTitles() const
{
    QStringList titles;
    // QMdiArea lists sub-windows in creation order by default, which is the order the tests'
    // expected lists use.
    for (const QMdiSubWindow *window : m_plugins->mdiArea->subWindowList())
        titles.append(window->windowTitle());
    return titles;
}

void tst_ShippedPlugins::demoFormShowsLaunchValuesAndOrders()
{
    QFETCH(DbBackend, backend);
    startSite(backend);

    // OpenModule must report success and raise no message box.
    QVERIFY(m_plugins->launcher->OpenModule(moduleRecord(m_site->db(), QStringLiteral("M01"), QStringLiteral("S01"))));
    QCOMPARE(m_plugins->messages.texts(), QStringList());
    QMdiSubWindow *window = subWindow(QStringLiteral("销售订单"));
    QVERIFY(window);
    QCOMPARE(window->widget()->windowTitle(), QStringLiteral("销售订单"));
    // The password form at the other end of the tests is expected not to be maximized, so this is
    // per-form behaviour.
    QVERIFY(window->isMaximized());

    const auto *values = window->widget()->findChild<QTableWidget *>(QStringLiteral("launchValues"));
    QVERIFY(values);
    QCOMPARE(valueOfRow(values, QStringLiteral("FormID")), QStringLiteral("1"));
    QCOMPARE(valueOfRow(values, QStringLiteral("用户编号")), QStringLiteral("u01"));
    QCOMPARE(valueOfRow(values, QStringLiteral("用户名称")), QStringLiteral("张三"));
    QCOMPARE(valueOfRow(values, QStringLiteral("FormPara")), QStringLiteral("sale"));
    QCOMPARE(valueOfRow(values, QStringLiteral("FormPara1")), QStringLiteral("M02S01"));
    QCOMPARE(valueOfRow(values, QStringLiteral("FormPara2")), QStringLiteral("second"));
    // Because valueOfRow returns a marker for absent rows, this proves the FormPara10 row exists
    // and is empty.
    QCOMPARE(valueOfRow(values, QStringLiteral("FormPara10")), QString());
    // The connection string is described, its password never shown.
    QVERIFY(!valueOfRow(values, QStringLiteral("数据库")).startsWith(QStringLiteral("<no row")));
    // Every value cell is scanned, not just the database row, so the checked text must appear
    // nowhere in the table.
    for (int row = 0; row < values->rowCount(); ++row)
        QVERIFY(!values->item(row, 1)->text().contains(QStringLiteral("palvenor-test")));

    const auto *orders = window->widget()->findChild<QTableView *>(QStringLiteral("orders"));
    QVERIFY(orders);
    // All three seeded orders are listed.
    QCOMPARE(orders->model()->rowCount(), 3);
    // SO-003 has the latest OrderDate of the three.
    QCOMPARE(orders->model()->index(0, 0).data().toString(), QStringLiteral("SO-003")); // latest first
    // Row 2 is the oldest order, SO-001, whose customer sits in column 2.
    QCOMPARE(orders->model()->index(2, 2).data().toString(), QStringLiteral("华东客户"));
    // isVisibleTo checks visibility relative to the sub-window, so it does not depend on the test
    // window being shown on screen.
    QVERIFY(window->widget()->findChild<QPushButton *>(QStringLiteral("openLinkedModule"))->isVisibleTo(window));
}

void tst_ShippedPlugins::closeCommandClosesFormAndPostsRemoveTab()
{
    startSite(DbBackend::Sqlite);
    const QSqlRecord sales = moduleRecord(m_site->db(), QStringLiteral("M01"), QStringLiteral("S01"));
    const QSqlRecord report = moduleRecord(m_site->db(), QStringLiteral("M01"), QStringLiteral("S02"));
    m_plugins->launcher->OpenModule(sales);
    m_plugins->launcher->OpenModule(report);
    QCOMPARE(subWindowTitles(), (QStringList{QStringLiteral("销售订单"), QStringLiteral("销售报表")}));

    // Closing a form and posting the remove-tab event are asynchronous, hence the QTRY_ forms
    // below.
    m_plugins->launcher->CloseModule(sales);
    QTRY_COMPARE(subWindowTitles(), QStringList{QStringLiteral("销售报表")});
    const QEvent::Type removeTab = PluginHost::messageEventType(PV_MSG_REMOVE_ACTIVE_TAB);
    QTRY_COMPARE(m_plugins->receiver.count(removeTab), 1);
    // Exactly one event reached the receiver, so nothing besides the remove-tab request was
    // posted.
    QCOMPARE(m_plugins->receiver.received.size(), 1);

    // The form is gone already: the tab the user closes still goes.
    m_plugins->launcher->CloseModule(sales);
    // The close request finds no form but still posts a second remove-tab event, and the remaining
    // window is left alone.
    QTRY_COMPARE(m_plugins->receiver.count(removeTab), 2);
    QCOMPARE(subWindowTitles(), QStringList{QStringLiteral("销售报表")});

    // A form the user closed himself is opened again.
    subWindow(QStringLiteral("销售报表"))->close();
    QTRY_COMPARE(subWindowTitles(), QStringList());
    m_plugins->launcher->OpenModule(report);
    QCOMPARE(subWindowTitles(), QStringList{QStringLiteral("销售报表")});
    QCOMPARE(m_plugins->messages.count(), 0);
}

void tst_ShippedPlugins::sameLaunchBringsFormForward()
{
    startSite(DbBackend::Sqlite);
    const QSqlRecord sales = moduleRecord(m_site->db(), QStringLiteral("M01"), QStringLiteral("S01"));
    m_plugins->launcher->OpenModule(sales);
    m_plugins->launcher->OpenModule(moduleRecord(m_site->db(), QStringLiteral("M01"), QStringLiteral("S02")));
    QCOMPARE(m_plugins->mdiArea->activeSubWindow()->windowTitle(), QStringLiteral("销售报表"));
    // Repeating a launch creates no third window, and it makes the earlier window active again.
    m_plugins->launcher->OpenModule(sales);
    QCOMPARE(subWindowTitles().size(), 2);
    QCOMPARE(m_plugins->mdiArea->activeSubWindow()->windowTitle(), QStringLiteral("销售订单"));
}

// Each row differs from base in exactly one field. shownRow is the launchValues row that displays
// that field, and secondShows is its value in the second launch.
void tst_ShippedPlugins::closeCommandClosesOnlyItsOwnLaunch_data()
{
    QTest::addColumn<LaunchValues>("first");
    QTest::addColumn<LaunchValues>("second");
    QTest::addColumn<QString>("shownRow");
    QTest::addColumn<QString>("secondShows");

    // Two modules of one library under the same caption, told apart by one launch value.
    const LaunchValues base{QStringLiteral("Demomods.dll"), 1, QStringLiteral("sale"), 0, QStringLiteral("销售订单"),
                            {QStringLiteral("M02S01"), QStringLiteral("north")}};
    LaunchValues other = base;
    other.formPara = QStringLiteral("sale-return");
    QTest::newRow("FormPara") << base << other << QStringLiteral("FormPara") << QStringLiteral("sale-return");
    other = base;
    other.formParas[1] = QStringLiteral("south");
    QTest::newRow("FormPara2") << base << other << QStringLiteral("FormPara2") << QStringLiteral("south");
    other = base;
    // Base holds two entries, FormPara1 and FormPara2. Appending eight more gives ten, and index 9
    // holds "x", displayed as FormPara10.
    other.formParas.append({QString(), QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("x")});
    QTest::newRow("FormPara10") << base << other << QStringLiteral("FormPara10") << QStringLiteral("x");
    other = base;
    other.formType = 2;
    QTest::newRow("FormType") << base << other << QStringLiteral("FormType") << QStringLiteral("2");
}

void tst_ShippedPlugins::closeCommandClosesOnlyItsOwnLaunch()
{
    QFETCH(LaunchValues, first);
    QFETCH(LaunchValues, second);
    QFETCH(QString, shownRow);
    QFETCH(QString, secondShows);
    startSite(DbBackend::Sqlite);
    const LaunchIdentity identity{QStringLiteral("u01"), QStringLiteral("张三"), m_site->connectionString()};
    // Reads the first remaining sub-window's launch table. Returns an empty string if that form
    // has no such table.
    const auto shownValue = [&] {
        const auto *values = m_plugins->mdiArea->subWindowList().constFirst()->widget()->findChild<QTableWidget *>(
            QStringLiteral("launchValues"));
        return values ? valueOfRow(values, shownRow) : QString();
    };
    // Keeps every field except the form id, so which window closes depends only on the values the
    // two launches differ in.
    const auto closeCommand = [](LaunchValues values) {
        values.formId = PV_FORM_ID_CLOSE;
        return values;
    };
    m_host->launch(first, identity);
    m_host->launch(second, identity);
    QCOMPARE(subWindowTitles(), (QStringList{QStringLiteral("销售订单"), QStringLiteral("销售订单")}));
    const QEvent::Type removeTab = PluginHost::messageEventType(PV_MSG_REMOVE_ACTIVE_TAB);

    m_host->launch(closeCommand(first), identity);
    QTRY_COMPARE(m_plugins->receiver.count(removeTab), 1);
    QTRY_COMPARE(subWindowTitles(), QStringList{QStringLiteral("销售订单")});
    // The survivor shows the second launch's value, proving the first launch's window was the one
    // closed.
    QCOMPARE(shownValue(), secondShows);

    m_host->launch(closeCommand(second), identity);
    QTRY_COMPARE(m_plugins->receiver.count(removeTab), 2);
    QTRY_COMPARE(subWindowTitles(), QStringList());
    QCOMPARE(m_plugins->messages.count(), 0);
}

void tst_ShippedPlugins::openingFormOpensModule()
{
    QFETCH(DbBackend, backend);
    startSite(backend);
    m_plugins->launcher->OpenModule(moduleRecord(m_site->db(), QStringLiteral("M01"), QStringLiteral("S01")));
    QMdiSubWindow *window = subWindow(QStringLiteral("销售订单"));
    QVERIFY(window);
    auto *open = window->widget()->findChild<QPushButton *>(QStringLiteral("openLinkedModule"));
    QVERIFY(open);

    QTest::mouseClick(open, Qt::LeftButton);

    QCOMPARE(m_plugins->messages.texts(), QStringList());
    // Clicking writes the linked id taken from FormPara1 into the clicking user's moduleInfo and
    // leaves other users untouched.
    QCOMPARE(moduleInfoOf(m_site->db(), QStringLiteral("u01")), QStringLiteral("M02S01"));
    QCOMPARE(moduleInfoOf(m_site->db(), QStringLiteral("u02")), QString());
    QVERIFY(subWindow(QStringLiteral("采购订单")));
    // The linked form is reached only through u01's role R1 right, and it becomes the active
    // window.
    QCOMPARE(m_plugins->mdiArea->activeSubWindow()->windowTitle(), QStringLiteral("采购订单"));
    // The opened notification arrives asynchronously, and it is the only event received.
    QTRY_COMPARE(m_plugins->receiver.count(PluginHost::messageEventType(PV_MSG_MODULE_OPENED)), 1);
    QCOMPARE(m_plugins->receiver.received.size(), 1);
}

void tst_ShippedPlugins::openingFormNeedsRight()
{
    startSite(DbBackend::Sqlite);
    // S03 links to M03 S01, which u01 holds neither directly nor through R1.
    m_plugins->launcher->OpenModule(moduleRecord(m_site->db(), QStringLiteral("M01"), QStringLiteral("S03")));
    QMdiSubWindow *window = subWindow(QStringLiteral("库存入口"));
    QVERIFY(window);

    QTest::mouseClick(window->widget()->findChild<QPushButton *>(QStringLiteral("openLinkedModule")), Qt::LeftButton);

    // The refusal arrives as one message box, and moduleInfo stays empty and no window opens.
    QCOMPARE(m_plugins->messages.texts(), QStringList{QStringLiteral("对不起，您没有此模块的权限!")});
    QCOMPARE(m_plugins->messages.last().caption, QStringLiteral("提示信息"));
    QCOMPARE(moduleInfoOf(m_site->db(), QStringLiteral("u01")), QString());
    QCOMPARE(subWindowTitles(), QStringList{QStringLiteral("库存入口")});
    // The absence of a posted event cannot be awaited with QTRY_, so the event loop runs briefly
    // before counting.
    QTest::qWait(50);
    QCOMPARE(m_plugins->receiver.received.size(), 0);
}

void tst_ShippedPlugins::passwordChange_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmPassword");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("storedAfter");

    // Every backend gets the same four rows. name is passed to addRow's %s.
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // The new and confirmation texts differ only by surrounding spaces, yet the change is
        // expected to succeed and store the hash of the unpadded text.
        QTest::addRow("%s: changed", name) << backend << QStringLiteral("u01") << QStringLiteral("old-pass")
                                           << QStringLiteral(" new-pass") << QStringLiteral("new-pass ")
                                           << QStringLiteral("密码修改成功！") << QStringLiteral("提示信息") << NewPassHash;
        // The old password differs only in letter case and must be rejected, with its own caption.
        QTest::addRow("%s: wrong old password", name) << backend << QStringLiteral("u01") << QStringLiteral("Old-pass")
                                                      << QStringLiteral("new-pass") << QStringLiteral("new-pass")
                                                      << QStringLiteral("原密码错误！") << QStringLiteral("错误提示")
                                                      << OldPassHash;
        QTest::addRow("%s: new password twice differs", name)
            << backend << QStringLiteral("u01") << QStringLiteral("old-pass") << QStringLiteral("new-pass")
            << QStringLiteral("new-pas") << QStringLiteral("两次输入的新密码不一致！") << QStringLiteral("提示信息")
            << OldPassHash;
        // u02 has an empty stored password, so an empty old password is accepted.
        QTest::addRow("%s: account without password", name)
            << backend << QStringLiteral("u02") << QString() << QStringLiteral("x") << QStringLiteral("x")
            << QStringLiteral("密码修改成功！") << QStringLiteral("提示信息") << XHash;
    }
}

void tst_ShippedPlugins::passwordChange()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, userId);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmPassword);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(QString, storedAfter);
    startSite(backend);
    login(userId, QStringLiteral("用户"));

    // Opens form 2 of the Quillet library with no FormPara values; the window takes the caption
    // given here.
    m_plugins->launcher->CallDllForm({QStringLiteral("Quillet.dll"), 2, {}, 0, QStringLiteral("密码修改"), {}});
    // QPointer turns null when the window is deleted, which is how a successful change is seen
    // closing the form.
    QPointer<QMdiSubWindow> window = subWindow(QStringLiteral("密码修改"));
    QVERIFY(window);
    QVERIFY(!window->isMaximized());
    QWidget *form = window->widget();
    form->findChild<QLineEdit *>(QStringLiteral("oldPassword"))->setText(oldPassword);
    form->findChild<QLineEdit *>(QStringLiteral("newPassword"))->setText(newPassword);
    form->findChild<QLineEdit *>(QStringLiteral("confirmPassword"))->setText(confirmPassword);
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);

    QCOMPARE(m_plugins->messages.texts(), QStringList{message});
    QCOMPARE(m_plugins->messages.last().caption, caption);
    QCOMPARE(passwordOf(m_site->db(), userId), storedAfter);
    // Rows that leave the old hash in place expect the form to stay open, and the others wait for
    // it to close.
    if (storedAfter == OldPassHash)
        QVERIFY(!window.isNull());
    else
        QTRY_VERIFY(window.isNull());
}

void tst_ShippedPlugins::homePageGreetsUserAndListsModules()
{
    QFETCH(DbBackend, backend);
    startSite(backend);

    // Launches through the host directly, passing the identity rather than relying on the
    // launcher's login.
    m_host->launch({QStringLiteral("Talbrook.dll"), 1, {}, 0, QStringLiteral("我的首页"), {}},
                   {QStringLiteral("u01"), QStringLiteral("张三"), m_site->connectionString()});
    QMdiSubWindow *window = subWindow(QStringLiteral("我的首页"));
    QVERIFY(window);
    QVERIFY(window->widget()->findChild<QLabel *>(QStringLiteral("greeting"))->text().contains(QStringLiteral("张三")));
    const auto *modules = window->widget()->findChild<QTreeWidget *>(QStringLiteral("modules"));
    QVERIFY(modules);
    // Direct rights and role rights; not the invalid form, not the form of another user.
    QCOMPARE(treeTexts(modules), (QStringList{QStringLiteral("销售管理: 销售订单, 库存入口"),
                                              QStringLiteral("采购管理: 采购订单")}));

    // The library knows no other form, and says so.
    QCOMPARE(m_host->launch({QStringLiteral("Talbrook.dll"), 2, {}, 0, QStringLiteral("其他"), {}}, {}),
             PluginHost::LaunchResult::NoForm);
    QCOMPARE(subWindowTitles(), QStringList{QStringLiteral("我的首页")});
    // The message names both the caption and the missing form id.
    QCOMPARE(m_plugins->messages.texts(), QStringList{QStringLiteral("打不开模块“其他”：没有窗体 2！")});
}

void tst_ShippedPlugins::permissionFormForAdministratorOnly()
{
    startSite(DbBackend::Sqlite);
    // startSite logged in u01, who holds no right to this form, so it is refused without opening a
    // window.
    m_plugins->launcher->CallDllForm({QStringLiteral("Quillet.dll"), 1, {}, 0, QStringLiteral("权限控制"), {}});
    QCOMPARE(m_plugins->messages.texts(), QStringList{QStringLiteral("对不起，您没有此模块的权限!")});
    QCOMPARE(subWindowTitles(), QStringList());

    // The seeded id is 'ADMIN'; logging in with the lowercase id is still expected to open the
    // form.
    login(QStringLiteral("admin"), QStringLiteral("管理员"));
    m_plugins->launcher->CallDllForm({QStringLiteral("Quillet.dll"), 1, {}, 0, QStringLiteral("权限控制"), {}});
    QMdiSubWindow *window = subWindow(QStringLiteral("权限控制"));
    QVERIFY(window);
    QWidget *userPage = window->widget()->findChild<QWidget *>(QStringLiteral("userPage"));
    QVERIFY(userPage);
    auto *users = userPage->findChild<QTableWidget *>(QStringLiteral("users"));
    const auto *rights = userPage->findChild<QTreeWidget *>(QStringLiteral("rightsTree"));
    QVERIFY(users && rights);
    const QList<QTableWidgetItem *> u01 = users->findItems(QStringLiteral("u01"), Qt::MatchExactly);
    QCOMPARE(u01.size(), 1);
    // Selecting the user fills the rights tree for that user.
    users->setCurrentItem(u01.constFirst());
    // Each form with the user's own right (checked) and the roles that grant it.
    QStringList shown;
    for (int i = 0; i < rights->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *system = rights->topLevelItem(i);
        for (int j = 0; j < system->childCount(); ++j) {
            const QTreeWidgetItem *form = system->child(j);
            // A checked form means the user holds the right directly. Column 2 names the roles
            // that grant it, when any do.
            if (form->checkState(0) == Qt::Checked)
                shown.append(form->text(0) + QStringLiteral("/本人权限"));
            if (!form->text(2).isEmpty())
                shown.append(form->text(0) + QStringLiteral("/角色 ") + form->text(2));
        }
    }
    // The inactive S02 form is listed with a suffix. Both lists are sorted because the tree's
    // order is not part of the check.
    QStringList expected{QStringLiteral("销售订单/本人权限"), QStringLiteral("销售报表（未启用）/本人权限"),
                         QStringLiteral("库存入口/本人权限"), QStringLiteral("采购订单/角色 R1")};
    shown.sort();
    expected.sort();
    QCOMPARE(shown, expected);
    // The single message is the earlier refusal to u01; opening as administrator adds none.
    QCOMPARE(m_plugins->messages.count(), 1);
}

// QTEST_MAIN supplies main and creates the application object the widgets need.
QTEST_MAIN(tst_ShippedPlugins)
#include "tst_shippedplugins.moc"
