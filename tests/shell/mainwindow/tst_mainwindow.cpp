/*
 * Drives the main shell window end to end against a SQLite test database and the shipped demo and
 * home-page plug-ins. The Site fixture fills the catalogue, users and rights, and builds a
 * TfrmMain. Its helpers read the tab strip, the MDI area's sub-windows and the open-form registry,
 * click navigation items and close marks, and post plug-in messages. Each test connects, logs in,
 * acts as a user or plug-in would, and compares tabs, windows, registry rows and the message boxes
 * the recorder caught. The home page opens on the first show once a user is logged in, or at the
 * login when the window was shown first.
 */
#include "MessageRecorder.h"
#include "PluginTestSupport.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"
#include "app/LoginContext.h"
#include "shell/ModuleLauncher.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/MemTable.h"
#include "shell/KeepAlive.h"
#include "shell/LookAndFeel.h"
#include "shell/ModuleTabBar.h"
#include "shell/NavBar.h"
#include "shell/OpenFormRegistry.h"
#include "shell/PluginHost.h"
#include "shell/RecentModules.h"
#include "shell/U_Main.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// The main window's caption; the title adds " - [caption]" of the maximised module window.
const QString SysCaption = QStringLiteral("企业管理软件");
// Caption of the home page's sub-window and tab; it is registered with an empty module id.
const QString HomeCaption = QStringLiteral("我的首页");
const QString LongKeyModuleSub = QStringLiteral("S0123456789ABCDEFGHIJ"); // with "ML" a key of 23
// 61 characters, used together with the 23-character key: tabs of these two modules are expected
// to close nothing and launch nothing again.
const QString LongCaption = QStringLiteral("长").repeated(61);

// Three users: u01 without the design right, ADMIN with it, and u09 marked invalid though its
// CanDesign is 1, which designRight expects to count for nothing. Three main modules give the
// navigation bar three groups. M01's S02 and S03 share one caption, and ML holds the long key and
// long caption rows.
void fillSite(Database &db)
{
    const QStringList statements{
        QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName, CanDesign, moduleInfo) values ('u01', '', 'Y', '张三', 0, '')"),
        QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName, CanDesign, moduleInfo) values ('ADMIN', '', 'Y', '管理员', 1, '')"),
        QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName, CanDesign, moduleInfo) values ('u09', '', 'N', '离职', 1, '')"),
        QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M01', '销售管理', 1)"),
        QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M02', '采购管理', 2)"),
        QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('ML', '长名模块', 3)"),
        QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                       " values ('M01', 'S01', '销售订单', 'Demomods.dll', 1, 0, 1, 1)"),
        QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                       " values ('M01', 'S02', '共用标题', 'Demomods.dll', 2, 0, 2, 1)"),
        QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                       " values ('M01', 'S03', '共用标题', 'Demomods.dll', 3, 0, 3, 1)"),
        QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                       " values ('M02', 'S01', '采购订单', 'Demomods.dll', 4, 0, 1, 1)"),
        QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                       " values ('ML', '%1', '长键模块', 'Demomods.dll', 5, 0, 1, 1)")
            .arg(LongKeyModuleSub),
        QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                       " values ('ML', 'S02', '%1', 'Demomods.dll', 6, 0, 2, 1)")
            .arg(LongCaption),
    };
    for (const QString &statement : statements)
        DbQuery::execute(db, statement);
    // Rights to every sub-module in the catalogue so far go to u01 and ADMIN only; u09 gets none,
    // and rows a test adds later need their own SY_Purview row.
    for (const QString &user : {QStringLiteral("u01"), QStringLiteral("ADMIN")}) {
        DbQuery::execute(db,
                         QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID)"
                                        " select :userId, ModuleID, ModuleSubID from SY_ModuleSub"),
                         {{QStringLiteral("userId"), user}});
    }
}

// A site with the demo modules and the home page, a database, and a main window logged in
// as u01 (without the link and login dialogs, which have tests of their own).
class Site
{
public:
    // Both libraries are copied into the program folder before the window exists: the demo modules
    // and the home page's library.
    Site()
    {
        installShippedPlugin(folder, QStringLiteral("Demomods"), QStringLiteral("Demomods.dll"));
        installShippedPlugin(folder, QStringLiteral("Talbrook"), QStringLiteral("Talbrook.dll"));
        fillSite(test.db());
        newWindow();
    }

    // A main window in place of the last one, as the next start of the program makes it.
    void newWindow()
    {
        // The old window is destroyed before the new one is built, so two main windows never exist
        // at once.
        window.reset();
        window = std::make_unique<TfrmMain>();
        window->SysCaption = SysCaption;
        // ConnectDatabase uses this string, and the login context reports the same one afterwards.
        window->ADOConnString = test.connectionString();
    }

    // Logs in and shows the window; its first show opens the home page.
    bool open(const QString &userId = QStringLiteral("u01"), const QString &userName = QStringLiteral("张三"))
    {
        // False when the connection fails, or when, within qWaitFor's default time, the window is
        // not exposed or the home page has not become the one tab.
        if (!window->ConnectDatabase())
            return false;
        window->LoginSucceeded(userId, userName);
        window->show();
        return QTest::qWaitForWindowExposed(window.get())
            && QTest::qWaitFor([this] { return tabs()->count() == 1 && subWindow(HomeCaption); });
    }

    ModuleTabBar *tabs() const { return window->cxTabControl1(); }
    QMdiArea *mdiArea() const { return window->findChild<QMdiArea *>(QStringLiteral("mdiArea")); }

    // First sub-window with this exact title, or null; shared captions need subWindowCount
    // instead.
    QMdiSubWindow *subWindow(const QString &caption) const
    {
        for (QMdiSubWindow *sub : mdiArea()->subWindowList()) {
            if (sub->windowTitle() == caption)
                return sub;
        }
        return nullptr;
    }

    int subWindowCount(const QString &caption) const
    {
        int count = 0;
        for (QMdiSubWindow *sub : mdiArea()->subWindowList())
            count += sub->windowTitle() == caption ? 1 : 0;
        return count;
    }

    QStringList tabCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < tabs()->count(); ++i)
            captions.append(tabs()->tabText(i));
        return captions;
    }

    QString currentCaption() const { return tabs()->tabText(tabs()->currentIndex()); }

    // The navigation item of a module, clicked as the user clicks it.
    bool clickModule(const QString &caption, int occurrence = 0)
    {
        // occurrence counts down at each item with the caption, so 0 picks the first and 1 the
        // second. E.g. with occurrence 1, the first match sees 1 and leaves 0, and the second
        // match is clicked. The signal is emitted directly, not through the mouse, and the result
        // is false when fewer items carry the caption.
        const NavBarContent &content = window->navBar()->content();
        for (int i = 0; i < content.itemCount(); ++i) {
            if (content.item(i).caption == caption && occurrence-- == 0) {
                emit window->navBar()->itemClicked(i);
                return true;
            }
        }
        return false;
    }

    void clickCloseMark()
    {
        // Clicks the centre of the close mark of whichever tab is current, so tests select the tab
        // first.
        QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->closeMarkRect(tabs()->currentIndex()).center());
    }

    void post(uint32_t message)
    {
        // Delivered at once with sendPostedEvents, so the effect of the plug-in message is visible
        // on return.
        QCoreApplication::postEvent(window.get(), new QEvent(PluginHost::messageEventType(message)));
        QCoreApplication::sendPostedEvents(window.get());
    }

    // Members are destroyed in reverse order: the window goes first, then the recorder, the
    // database and the program folder.
    TempProgramFolder folder;
    TestDatabase test{DbBackend::Sqlite};
    MessageRecorder messages;
    std::unique_ptr<TfrmMain> window;
};

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void firstShowOpensTheHomePage();
    void firstShowWaitsForTheLogin();
    void windowsOpenModulesThroughTheSeam();
    void navigationItemGetsOneTab();
    void moduleThatOpensNoFormGetsNoTab_data();
    void moduleThatOpensNoFormGetsNoTab();
    void sharedCaptionsShareOneTab();
    void homePageTabCannotBeClosed();
    void withoutHomePageLibraryItsCommandGoes();
    void closeMarkClosesTheModuleAndItsTab();
    void removeActiveTabMessage();
    void moduleOpenedMessage_data();
    void moduleOpenedMessage();
    void selectingTabRaisesItsWindow();
    void selectingTabLaunchesAGoneModuleAgain();
    void cutRegistryValuesLeaveTabsInert_data();
    void cutRegistryValuesLeaveTabsInert();
    void loginSetsCommandsAndStatus_data();
    void loginSetsCommandsAndStatus();
    void quickCommandShortcutWithTheMenuClosed();
    void exitQuestion_data();
    void exitQuestion();
    void designRight();
    void closeRequestsOfTheLastTwoDays();
    void startUpWithoutLinkServer();
    void backgroundPictureGoesWithTheFirstLaunch();
    void recentModulesUnderTheDropDown();
    void workingSetComesBackAfterTheClose_data();
    void workingSetComesBackAfterTheClose();
};

void tst_MainWindow::firstShowOpensTheHomePage()
{
    Site site;
    QVERIFY(site.open());
    QCOMPARE(site.tabCaptions(), QStringList{HomeCaption});
    QVERIFY(site.tabs()->isVisible());
    // The home page is registered with an empty module id, which differs from having no entry at
    // all.
    QCOMPARE(site.window->CDS_OpenForm().moduleIdOfCaption(HomeCaption), std::optional<QString>(QString()));
    QCOMPARE(site.window->windowTitle(), SysCaption + QStringLiteral(" - [我的首页]"));
    QVERIFY(site.window->keepAlive()->isActive());
    QVERIFY(site.window->navBar()->content().groupCount() > 0);
    // The first show writes a non-empty TiShi.INI into the program folder.
    QVERIFY(site.folder.readFile(QStringLiteral("TiShi.INI")).size() > 0);
    QVERIFY(!site.window->launcher().login().canDesign);
    QCOMPARE(site.messages.count(), 0);
}

// The minimised login dialog shows the main window before anybody is logged in.
void tst_MainWindow::firstShowWaitsForTheLogin()
{
    Site site;
    Database &db = site.test.db();
    // Close requests are dated one day back through the dialect's expression, inside the span the
    // login clears.
    const auto addCloseRequest = [&db](const QString &caption) {
        DbQuery::execute(db,
                         QStringLiteral("insert into SY_CloseFormInfo (UserId, formCaption, filltime) values ('u01', :caption, ")
                             + db.dialect().currentDateTimePlusDays(-1) + u')',
                         {{QStringLiteral("caption"), caption}});
    };
    const auto closeRequests = [&db] {
        return DbQuery::scalar(db, QStringLiteral("select count(*) from SY_CloseFormInfo")).toInt();
    };
    addCloseRequest(QStringLiteral("销售订单"));
    QVERIFY(site.window->ConnectDatabase());
    // Connected but nobody logged in, as the login dialog leaves it before it is answered.
    site.window->setFrmColse(LoginOwner::CloseStateNotLoggedIn);

    site.window->minimizeMainWindow();
    QTRY_VERIFY(site.window->isVisible());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Showing without a login does none of the login's work: no tabs, no navigation groups, no
    // keep-alive, and the close request stays.
    QCOMPARE(site.tabs()->count(), 0);
    QCOMPARE(site.window->navBar()->content().groupCount(), 0);
    QVERIFY(!site.window->keepAlive()->isActive());
    QCOMPARE(closeRequests(), 1);

    // The login does it all: the home page, three navigation groups from the three main modules,
    // the keep-alive, and the close request removed.
    site.window->LoginSucceeded(QStringLiteral("u01"), QStringLiteral("张三"));
    QTRY_VERIFY(site.tabs()->count() == 1 && site.subWindow(HomeCaption));
    QCOMPARE(site.tabCaptions(), QStringList{HomeCaption});
    QCOMPARE(site.window->navBar()->content().groupCount(), 3);
    QVERIFY(site.window->keepAlive()->isActive());
    QCOMPARE(closeRequests(), 0);
    // The home page was launched for the user: it lists the user's modules.
    const auto *modules = site.subWindow(HomeCaption)->widget()->findChild<QTreeWidget *>(QStringLiteral("modules"));
    QVERIFY(modules);
    QCOMPARE(modules->topLevelItemCount(), 3);

    // It ran once: showing the window again runs none of it.
    addCloseRequest(QStringLiteral("采购订单"));
    site.window->hide();
    site.window->showMaximized();
    QTRY_VERIFY(site.window->isVisible());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The second request survives, and the home page is not opened again.
    QCOMPARE(closeRequests(), 1);
    QCOMPARE(site.subWindowCount(HomeCaption), 1);
    QCOMPARE(site.messages.count(), 0);
}

// What a desk does with the seam the main window hands it.
void tst_MainWindow::windowsOpenModulesThroughTheSeam()
{
    Site site;
    QVERIFY(site.open());
    ModuleLauncher &launcher = site.window->launcher();
    QCOMPARE(launcher.login().userId, QStringLiteral("u01"));
    QCOMPARE(launcher.login().userName, QStringLiteral("张三"));
    QCOMPARE(launcher.login().connectionString, site.test.connectionString());

    // The tab added below is registered under M02S01, the two ids joined.
    const std::optional<CatalogueModule> module = launcher.moduleByIds(QStringLiteral("M02"), QStringLiteral("S01"));
    QVERIFY(module);
    QVERIFY(launcher.HasModuleRight(module->sbId));
    QVERIFY(launcher.OpenModule(*module));
    // OpenModule launches the form; ChgForm then gives it a tab and makes it current.
    launcher.ChgForm(module->sbId, module->launch.formName);
    QCOMPARE(site.tabCaptions(), (QStringList{HomeCaption, QStringLiteral("采购订单")}));
    QCOMPARE(site.mdiArea()->currentSubWindow(), site.subWindow(QStringLiteral("采购订单")));
    QCOMPARE(site.window->CDS_OpenForm().moduleIdOfCaption(QStringLiteral("采购订单")),
             std::optional<QString>(QStringLiteral("M02S01")));
    QCOMPARE(site.messages.count(), 0);

    // A module the user holds no right to is refused with the seam's message.
    QVERIFY(!launcher.HasModuleRight(QStringLiteral("M09S01")));
    // HasModuleRight itself shows the refusal box; nothing had been shown before it.
    QCOMPARE(site.messages.texts(), QStringList{QStringLiteral("对不起，您没有此模块的权限!")});
}

void tst_MainWindow::navigationItemGetsOneTab()
{
    Site site;
    QVERIFY(site.open());
    QVERIFY(site.clickModule(QStringLiteral("销售订单")));
    QCOMPARE(site.tabCaptions(), (QStringList{HomeCaption, QStringLiteral("销售订单")}));
    QCOMPARE(site.currentCaption(), QStringLiteral("销售订单"));
    QCOMPARE(site.mdiArea()->currentSubWindow(), site.subWindow(QStringLiteral("销售订单")));
    QCOMPARE(site.window->windowTitle(), SysCaption + QStringLiteral(" - [销售订单]"));
    QCOMPARE(site.window->CDS_OpenForm().moduleIdOfCaption(QStringLiteral("销售订单")),
             std::optional<QString>(QStringLiteral("M01S01")));

    // Opening it again from the home page selects its tab and adds none.
    site.tabs()->setCurrentIndex(0);
    QCOMPARE(site.mdiArea()->currentSubWindow(), site.subWindow(HomeCaption));
    QVERIFY(site.clickModule(QStringLiteral("销售订单")));
    QCOMPARE(site.tabs()->count(), 2);
    QCOMPARE(site.currentCaption(), QStringLiteral("销售订单"));
    QCOMPARE(site.subWindowCount(QStringLiteral("销售订单")), 1);
    // Two registry rows, the home page and the module: the second click registered nothing.
    QCOMPARE(site.window->CDS_OpenForm().table().recordCount(), 2);
    QCOMPARE(site.messages.count(), 0);
}

void tst_MainWindow::moduleThatOpensNoFormGetsNoTab_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<int>("formId");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<bool>("opens");

    // The box a user other than the administrator gets for the administration forms.
    const QString noRight = QStringLiteral("对不起，您没有此模块的权限!");
    // Catalogue rows naming the administration plug-ins as ordinary modules, opened by u01.
    QTest::newRow("Quillet's password form") << QStringLiteral("Quillet.dll") << 2 << QString() << true;
    QTest::newRow("Quillet's permission form, not the administrator")
        << QStringLiteral("Quillet.dll") << 1 << noRight << false;
    QTest::newRow("Quillet, no such form") << QStringLiteral("Quillet.dll") << 9
                                           << QStringLiteral("打不开模块“管理模块”：没有窗体 9！") << false;
    QTest::newRow("Marrowin, not the administrator") << QStringLiteral("Marrowin.dll") << 1 << noRight << false;
    QTest::newRow("Marrowin, no such form") << QStringLiteral("Marrowin.dll") << 2
                                            << QStringLiteral("打不开模块“管理模块”：没有窗体 2！") << false;
    // Its GetDllForm takes the designer's nine arguments: it is never called with a module's.
    QTest::newRow("Vennick, the flow designer")
        << QStringLiteral("Vennick.dll") << 1
        << QStringLiteral("打不开文件Vennick.dll！\n该文件是流程设计器，不是模块插件。") << false;
}

void tst_MainWindow::moduleThatOpensNoFormGetsNoTab()
{
    QFETCH(QString, library);
    QFETCH(int, formId);
    QFETCH(QString, message);
    QFETCH(bool, opens);

    Site site;
    // The folder name is the library without its four-character ".dll", e.g. X.dll goes under X.
    installShippedPlugin(site.folder, library.chopped(4), library);
    // A catalogue row under M02 that points at the library and form of the data row.
    DbQuery::execute(site.test.db(),
                     QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                                    " values ('M02', 'S09', '管理模块', :library, :formId, 0, 9, 1)"),
                     {{QStringLiteral("library"), library}, {QStringLiteral("formId"), formId}});
    // u01 holds the right, so any refusal comes from the module's own rule, not from SY_Purview.
    DbQuery::execute(site.test.db(),
                     QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('u01', 'M02', 'S09')"));
    QVERIFY(site.open());

    QVERIFY(site.clickModule(QStringLiteral("管理模块")));
    // Exactly the row's box, or no box when the column is empty.
    QCOMPARE(site.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(site.subWindowCount(QStringLiteral("管理模块")), opens ? 1 : 0);
    const QStringList tabs = opens ? QStringList{HomeCaption, QStringLiteral("管理模块")} : QStringList{HomeCaption};
    QCOMPARE(site.tabCaptions(), tabs);
    // The new tab becomes current; when nothing opened, the home page stays current.
    QCOMPARE(site.currentCaption(), tabs.last());
}

void tst_MainWindow::sharedCaptionsShareOneTab()
{
    Site site;
    QVERIFY(site.open());
    // Occurrences 0 and 1 are the S02 and S03 items, which share one caption.
    QVERIFY(site.clickModule(QStringLiteral("共用标题"), 0));
    QVERIFY(site.clickModule(QStringLiteral("共用标题"), 1));
    QCOMPARE(site.tabCaptions(), (QStringList{HomeCaption, QStringLiteral("共用标题")}));
    const OpenFormRegistry &registry = site.window->CDS_OpenForm();
    QVERIFY(registry.containsModule(QStringLiteral("M01S02")));
    QVERIFY(registry.containsModule(QStringLiteral("M01S03")));
    // The caption maps to the module registered first.
    QCOMPARE(registry.moduleIdOfCaption(QStringLiteral("共用标题")), std::optional<QString>(QStringLiteral("M01S02")));
    // Two sub-windows sit behind the one tab.
    QCOMPARE(site.subWindowCount(QStringLiteral("共用标题")), 2);

    // The close mark sends the close command with the launch record of the module
    // registered first (the plug-in decides which of its forms that closes); the plug-in's
    // message removes the tab.
    site.clickCloseMark();
    QTRY_COMPARE(site.tabCaptions(), QStringList{HomeCaption});
    // Fewer than two rather than none: which of the two forms closes is up to the plug-in.
    QTRY_VERIFY(site.subWindowCount(QStringLiteral("共用标题")) < 2);
}

void tst_MainWindow::homePageTabCannotBeClosed()
{
    Site site;
    QVERIFY(site.open());
    QMdiSubWindow *home = site.subWindow(HomeCaption);
    site.clickCloseMark();
    // Queued events are flushed so a delayed close would show before the checks.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(site.tabCaptions(), QStringList{HomeCaption});
    // The same pointer: the home page window was neither closed nor rebuilt.
    QCOMPARE(site.subWindow(HomeCaption), home);
}

void tst_MainWindow::withoutHomePageLibraryItsCommandGoes()
{
    Site site;
    // Removed after Site installed it, so the home page's library is missing at login.
    QVERIFY(QFile::remove(site.folder.filePath(QStringLiteral("Talbrook.dll"))));
    QVERIFY(site.window->ConnectDatabase());
    site.window->LoginSucceeded(QStringLiteral("u01"), QStringLiteral("张三"));
    auto *myHome = site.window->findChild<QAction *>(QStringLiteral("myHome"));
    QVERIFY(myHome && myHome->isVisible());
    site.window->OpenHomePage();
    // Failing to open the home page hides its command quietly: no tab and no box.
    QVERIFY(!myHome->isVisible());
    QCOMPARE(site.tabs()->count(), 0);
    QCOMPARE(site.messages.count(), 0);
}

void tst_MainWindow::closeMarkClosesTheModuleAndItsTab()
{
    Site site;
    QVERIFY(site.open());
    QVERIFY(site.clickModule(QStringLiteral("销售订单")));
    QVERIFY(site.clickModule(QStringLiteral("采购订单")));
    QCOMPARE(site.currentCaption(), QStringLiteral("采购订单"));

    // The close mark acts on the current tab, 采购订单, the last one opened.
    site.clickCloseMark();
    QTRY_COMPARE(site.tabCaptions(), (QStringList{HomeCaption, QStringLiteral("销售订单")}));
    QTRY_VERIFY(!site.subWindow(QStringLiteral("采购订单")));
    QVERIFY(site.subWindow(QStringLiteral("销售订单")));
    // The registry keeps its rows.
    QCOMPARE(site.window->CDS_OpenForm().table().recordCount(), 3);
    QCOMPARE(site.messages.count(), 0);
}

void tst_MainWindow::removeActiveTabMessage()
{
    Site site;
    QVERIFY(site.open());
    QVERIFY(site.clickModule(QStringLiteral("销售订单")));
    QVERIFY(site.clickModule(QStringLiteral("采购订单")));
    // Index 1 is 销售订单, opened first.
    site.tabs()->setCurrentIndex(1);

    site.post(PV_MSG_REMOVE_ACTIVE_TAB);
    QCOMPARE(site.tabCaptions(), (QStringList{HomeCaption, QStringLiteral("采购订单")}));
    // The message leaves the module's window alone; only its tab goes.
    QVERIFY(site.subWindow(QStringLiteral("销售订单")));
    // Two more removals take the home page and 采购订单, and the empty strip is hidden.
    site.post(PV_MSG_REMOVE_ACTIVE_TAB);
    site.post(PV_MSG_REMOVE_ACTIVE_TAB);
    QCOMPARE(site.tabs()->count(), 0);
    QVERIFY(site.tabs()->isHidden());
    // Removing from an empty strip does nothing.
    site.post(PV_MSG_REMOVE_ACTIVE_TAB);
    QCOMPARE(site.tabs()->count(), 0);

    // A new tab shows the strip again.
    QVERIFY(site.clickModule(QStringLiteral("销售订单")));
    QVERIFY(site.tabs()->isVisible());
    // The home page is not opened again: the new tab stands alone.
    QCOMPARE(site.tabCaptions(), QStringList{QStringLiteral("销售订单")});
    QCOMPARE(site.messages.count(), 0);
}

void tst_MainWindow::moduleOpenedMessage_data()
{
    // The SY_User moduleInfo value the message reads: blanks are trimmed, and a blank or unknown
    // id opens nothing.
    QTest::addColumn<QString>("moduleInfo");
    QTest::addColumn<QStringList>("tabs");
    QTest::newRow("empty") << QString() << QStringList{HomeCaption};
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringList{HomeCaption};
    QTest::newRow("no catalogue row") << QStringLiteral("M09S01") << QStringList{HomeCaption};
    QTest::newRow("module") << QStringLiteral(" M02S01 ") << QStringList{HomeCaption, QStringLiteral("采购订单")};
}

void tst_MainWindow::moduleOpenedMessage()
{
    QFETCH(QString, moduleInfo);
    QFETCH(QStringList, tabs);

    Site site;
    QVERIFY(site.open());
    // Written after the login, so only the message can pick it up.
    DbQuery::execute(site.test.db(), QStringLiteral("update SY_User set moduleInfo = :info where UserID = 'u01'"),
                     {{QStringLiteral("info"), moduleInfo}});
    site.post(PV_MSG_MODULE_OPENED);
    QCOMPARE(site.tabCaptions(), tabs);
    QCOMPARE(site.currentCaption(), tabs.last());
    // One registry row per tab, the home page's included.
    QCOMPARE(site.window->CDS_OpenForm().table().recordCount(), tabs.size());
    if (tabs.size() > 1)
        QVERIFY(site.window->CDS_OpenForm().containsModule(QStringLiteral("M02S01")));
    QCOMPARE(site.messages.count(), 0);
}

void tst_MainWindow::selectingTabRaisesItsWindow()
{
    Site site;
    QVERIFY(site.open());
    QVERIFY(site.clickModule(QStringLiteral("销售订单")));
    QVERIFY(site.clickModule(QStringLiteral("采购订单")));
    QCOMPARE(site.mdiArea()->currentSubWindow(), site.subWindow(QStringLiteral("采购订单")));

    // Selecting a tab makes its module window current, and its caption goes into the title.
    site.tabs()->setCurrentIndex(1);
    QCOMPARE(site.mdiArea()->currentSubWindow(), site.subWindow(QStringLiteral("销售订单")));
    QCOMPARE(site.window->windowTitle(), SysCaption + QStringLiteral(" - [销售订单]"));
    // The home page tab opens the home page again, which brings its window forward.
    site.tabs()->setCurrentIndex(0);
    QCOMPARE(site.mdiArea()->currentSubWindow(), site.subWindow(HomeCaption));
    QCOMPARE(site.subWindowCount(HomeCaption), 1);

    // A module window that no longer fills the area shows the plain caption.
    site.subWindow(HomeCaption)->showNormal();
    QCOMPARE(site.window->windowTitle(), SysCaption);
}

void tst_MainWindow::selectingTabLaunchesAGoneModuleAgain()
{
    Site site;
    QVERIFY(site.open());
    QVERIFY(site.clickModule(QStringLiteral("销售订单")));
    QVERIFY(site.clickModule(QStringLiteral("采购订单")));
    // Closing the module window leaves its tab behind.
    site.subWindow(QStringLiteral("销售订单"))->close();
    QTRY_VERIFY(!site.subWindow(QStringLiteral("销售订单")));

    // Selecting the orphaned tab launches the module again behind the same tab; no tab is added.
    site.tabs()->setCurrentIndex(1);
    QVERIFY(site.subWindow(QStringLiteral("销售订单")));
    QCOMPARE(site.mdiArea()->currentSubWindow(), site.subWindow(QStringLiteral("销售订单")));
    QCOMPARE(site.tabs()->count(), 3);
}

void tst_MainWindow::cutRegistryValuesLeaveTabsInert_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("module key of 23") << QStringLiteral("长键模块");
    QTest::newRow("caption of 61") << LongCaption;
}

void tst_MainWindow::cutRegistryValuesLeaveTabsInert()
{
    QFETCH(QString, caption);

    Site site;
    QVERIFY(site.open());
    QVERIFY(site.clickModule(caption));
    QVERIFY(site.clickModule(QStringLiteral("销售订单")));
    // Index 1 is the long entry, opened before 销售订单.
    QCOMPARE(site.tabs()->indexOfCaption(caption), 1);
    QCOMPARE(site.window->CDS_OpenForm().table().recordCount(), 3);

    // The close mark finds no module for the tab: nothing closes.
    site.tabs()->setCurrentIndex(1);
    site.clickCloseMark();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(site.tabs()->count(), 3);
    QVERIFY(site.subWindow(caption));

    // Nor is the module launched again when its window has gone.
    site.subWindow(caption)->close();
    QTRY_VERIFY(!site.subWindow(caption));
    // Going away and back selects tab 1 again, which relaunches an ordinary module whose window
    // has gone, but not this one.
    site.tabs()->setCurrentIndex(2);
    site.tabs()->setCurrentIndex(1);
    QVERIFY(!site.subWindow(caption));
    QCOMPARE(site.messages.count(), 0);
}

void tst_MainWindow::loginSetsCommandsAndStatus_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("administrator");
    QTest::newRow("ADMIN") << QStringLiteral("ADMIN") << true;
    // The administrator check trims the id and ignores its case.
    QTest::newRow("admin in lower case") << QStringLiteral(" admin ") << true;
    QTest::newRow("other user") << QStringLiteral("u01") << false;
    // A dotless ı in place of i must not count as ADMIN, even though its upper case reads ADMIN.
    QTest::newRow("not ASCII") << QStringLiteral("admın") << false;
}

void tst_MainWindow::loginSetsCommandsAndStatus()
{
    QFETCH(QString, userId);
    QFETCH(bool, administrator);

    Site site;
    auto *permissions = site.window->findChild<QAction *>(QStringLiteral("menu_qxkz"));
    auto *autoUpdate = site.window->findChild<QAction *>(QStringLiteral("menu_autoup"));
    // Quick commands are added before the login; Everyone commands show at once, and Administrator
    // ones stay hidden until an administrator logs in.
    QAction *forEveryone = site.window->addQuickCommand({QStringLiteral("forEveryone"), QStringLiteral("导航模式"),
                                                         {}, QuickCommand::Everyone, [] {}});
    QAction *forAdministrator = site.window->addQuickCommand(
        {QStringLiteral("forAdministrator"), QStringLiteral("流程组管理"), {}, QuickCommand::Administrator, [] {}});
    QVERIFY(permissions && autoUpdate);
    QVERIFY(!permissions->isVisible());
    QVERIFY(!autoUpdate->isVisible());
    QVERIFY(!forAdministrator->isVisible());
    QVERIFY(forEveryone->isVisible());

    QVERIFY(site.window->ConnectDatabase());
    // The name comes with blanks, and the window keeps it trimmed, as it does the id.
    site.window->LoginSucceeded(userId, QStringLiteral(" 张三 "));
    QCOMPARE(site.window->userID(), userId.trimmed());
    const LoginContext &login = site.window->launcher().login();
    QCOMPARE(login.userId, userId.trimmed());
    QCOMPARE(login.userName, QStringLiteral("张三"));
    QCOMPARE(login.connectionString, site.test.connectionString());
    // frmColse becomes 1 on login, the logged-in state exitQuestion relies on.
    QCOMPARE(site.window->frmColse, 1);
    QCOMPARE(permissions->isVisible(), administrator);
    QCOMPARE(forAdministrator->isVisible(), administrator);
    QVERIFY(forEveryone->isVisible());
    // The update command shows for every user, and the permissions command only for the
    // administrator.
    QVERIFY(autoUpdate->isVisible());
    // Quick commands are also listed in this menu, hidden or not.
    QVERIFY(site.window->findChild<QMenu *>(QStringLiteral("bsiScrollbarModeMenu"))->actions().contains(forAdministrator));
    // Name, a blank, the login date and time to the minute, then 登录 with no blank before it.
    static const QRegularExpression status(QStringLiteral("^张三 \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d登录$"));
    QVERIFY2(status.match(site.window->loginStatusText()).hasMatch(), qPrintable(site.window->loginStatusText()));
}

void tst_MainWindow::quickCommandShortcutWithTheMenuClosed()
{
    Site site;
    int triggered = 0;
    const QKeySequence shortcut(Qt::CTRL | Qt::Key_2);
    // Ctrl+2 bumps a counter; the command is added before the first show.
    QAction *command = site.window->addQuickCommand(
        {QStringLiteral("toFlowDeskForm"), QStringLiteral("导航模式"), shortcut, QuickCommand::Everyone, [&] { ++triggered; }});
    QVERIFY(site.open());
    QCOMPARE(command->shortcut(), shortcut);
    // The window must be active for the shortcut to fire; the menu holding the command is never
    // opened.
    QApplication::setActiveWindow(site.window.get());
    QTest::keyClick(site.window.get(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(triggered, 1);
}

void tst_MainWindow::exitQuestion_data()
{
    QTest::addColumn<int>("frmColse");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");
    QTest::newRow("logged in, No") << 1 << true << MessageAnswer::No << true << false;
    QTest::newRow("logged in, Yes") << 1 << true << MessageAnswer::Yes << true << true;
    // A frmColse other than 1, the logged-in state, closes without the question.
    QTest::newRow("not logged in") << 999 << true << MessageAnswer::No << false << true;
    // Without an open connection nothing is asked either.
    QTest::newRow("no connection") << 1 << false << MessageAnswer::No << false << true;
}

void tst_MainWindow::exitQuestion()
{
    QFETCH(int, frmColse);
    QFETCH(bool, connected);
    QFETCH(MessageAnswer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);

    Site site;
    QVERIFY(site.open());
    QVERIFY(site.clickModule(QStringLiteral("销售订单")));
    site.window->frmColse = frmColse;
    // Closes the main connection under the window.
    if (!connected)
        site.window->ADOConnection1().close();
    // The recorder answers the next box with this.
    site.messages.enqueue(answer);

    // close() returns whether the window accepted the close.
    QCOMPARE(site.window->close(), closes);
    QCOMPARE(site.messages.count(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(site.messages.last().text, QStringLiteral("您完成了所有的操作了吗？您是否要退出系统？"));
        QCOMPARE(site.messages.last().caption, QStringLiteral("提示信息!"));
        QCOMPARE(site.messages.last().icon, MessageIcon::Question);
        QCOMPARE(site.messages.last().buttons, MessageButtons::YesNo);
    }
    QCOMPARE(site.window->isVisible(), !closes);
    // Answering No keeps every module open; closing asks every module window to close.
    QTRY_COMPARE(site.mdiArea()->subWindowList().size(), closes ? 0 : 2);
}

void tst_MainWindow::designRight()
{
    Site site;
    QVERIFY(site.window->ConnectDatabase());
    // ADMIN has CanDesign 1 and u01 has 0; u09 has 1 but is marked invalid.
    QVERIFY(site.window->GetCanDesign(QStringLiteral("ADMIN")));
    QVERIFY(!site.window->GetCanDesign(QStringLiteral("u01")));
    QVERIFY(!site.window->GetCanDesign(QStringLiteral("u09")));
    QCOMPARE(site.messages.count(), 0);

    // With the connection closed the query fails: false, and one warning box.
    site.window->ADOConnection1().close();
    QVERIFY(!site.window->GetCanDesign(QStringLiteral("ADMIN")));
    QCOMPARE(site.messages.count(), 1);
    QCOMPARE(site.messages.last().text, QStringLiteral("获取操作权限时发生错误!"));
    QCOMPARE(site.messages.last().caption, QStringLiteral("警告信息"));
    QCOMPARE(site.messages.last().buttons, MessageButtons::Ok);
}

void tst_MainWindow::closeRequestsOfTheLastTwoDays()
{
    Site site;
    QVERIFY(site.window->ConnectDatabase());
    site.window->LoginSucceeded(QStringLiteral("u01"), QStringLiteral("张三"));
    Database &db = site.test.db();
    // One day back falls inside the two days, and three days back falls outside.
    const QString insert = QStringLiteral("insert into SY_CloseFormInfo (UserId, formCaption, filltime) values (:user, :caption, ")
        + db.dialect().currentDateTimePlusDays(-1) + u')';
    const QString insertOld = QStringLiteral("insert into SY_CloseFormInfo (UserId, formCaption, filltime) values (:user, :caption, ")
        + db.dialect().currentDateTimePlusDays(-3) + u')';
    const auto add = [&](const QString &statement, const QString &user, const QString &caption) {
        DbQuery::execute(db, statement, {{QStringLiteral("user"), user}, {QStringLiteral("caption"), caption}});
    };
    add(insert, QStringLiteral("u01"), QStringLiteral("销售订单"));
    add(insert, QStringLiteral("u01"), QStringLiteral("采购订单"));
    add(insertOld, QStringLiteral("u01"), QStringLiteral("销售订单"));
    add(insert, QStringLiteral("ADMIN"), QStringLiteral("销售订单"));
    const auto remaining = [&] {
        return DbQuery::scalar(db, QStringLiteral("select count(*) from SY_CloseFormInfo")).toInt();
    };

    // With a caption only u01's request for that form goes, so 4 rows become 3.
    QVERIFY(site.window->DelCloseFormInfo(QStringLiteral("采购订单")));
    QCOMPARE(remaining(), 3);
    // Without a caption u01's remaining recent request goes; u01's old row and ADMIN's row stay, 2
    // in all.
    QVERIFY(site.window->DelCloseFormInfo());
    QCOMPARE(remaining(), 2);
    // Nothing left to delete still counts as success.
    QVERIFY(site.window->DelCloseFormInfo());
    QCOMPARE(remaining(), 2);

    site.window->ADOConnection1().close();
    // A failure with the connection closed returns false without a box.
    QVERIFY(!site.window->DelCloseFormInfo());
    QCOMPARE(site.messages.count(), 0);
}

void tst_MainWindow::startUpWithoutLinkServer()
{
    Site site;
    // Listening and then closing leaves a local port that refuses connections.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    // Server address, port and software name; the name becomes the title.
    site.folder.writeFile(QStringLiteral("SYSTEMSET.INI"),
                          QStringLiteral("[SERVER]\r\n服务器地址=127.0.0.1\r\n服务器端口=%1\r\n软件名称=测试企业\r\n")
                              .arg(closedPort)
                              .toUtf8());

    // The start tries the link server; its refusal ends the start before the database is tried.
    site.window->FormCreate();
    // One box for the one failure: the database was never tried.
    QCOMPARE(site.messages.texts(),
             QStringList{QStringLiteral("连接通讯服务器失败！\n通讯服务器 127.0.0.1 端口 %1 拒绝连接，请确认通讯服务器已启动")
                             .arg(closedPort)});
    // Neither connected nor terminated: the window stays until it is shown.
    QVERIFY(!site.window->isConnected());
    QVERIFY(!site.window->isTerminated());
    QCOMPARE(site.window->windowTitle(), QStringLiteral("测试企业"));
    QVERIFY(site.window->launcher().login().connectionString.isEmpty());
    QVERIFY(site.window->launcher().login().userId.isEmpty());

    // Shown, the window closes by itself, without the exit question and without a login.
    site.window->show();
    QTRY_VERIFY(!site.window->isVisible());
    // Still the one box: closing asked nothing.
    QCOMPARE(site.messages.count(), 1);
    QCOMPARE(site.tabs()->count(), 0);
}

void tst_MainWindow::backgroundPictureGoesWithTheFirstLaunch()
{
    // The look the program entry gives the shell (this desktop's palette is light).
    ApplyLookAndFeel(*qApp);
    Site site;
    QVERIFY(!site.window->isBackgroundPictureShown());
    // A file that is no image leaves the picture off.
    site.folder.writeFile(QStringLiteral("image/MAIN_HOME.png"), QByteArray("not a picture"));
    site.window->loadBackgroundPicture();
    QVERIFY(!site.window->isBackgroundPictureShown());

    // A real PNG of one colour, so any pixel it covers reads darkCyan.
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(site.folder.filePath(QStringLiteral("image/MAIN_HOME.png")), "PNG"));
    site.window->loadBackgroundPicture();
    QVERIFY(site.window->isBackgroundPictureShown());
    site.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(site.window.get()));
    QWidget *area = site.mdiArea()->viewport();
    const QImage painted = area->grab().toImage();
    // The viewport's centre shows the picture.
    QCOMPARE(painted.pixelColor(painted.rect().center()), QColor(Qt::darkCyan));

    // A library that cannot be opened leaves the picture; a launch hides it for good.
    QVERIFY(site.window->ConnectDatabase());
    site.window->LoginSucceeded(QStringLiteral("u01"), QStringLiteral("张三"));
    // A launch of a library that is not in the folder fails with one box and keeps the picture.
    site.window->launcher().InitDllEvt({QStringLiteral("Missing.dll"), 1, {}, 0, QStringLiteral("缺少"), {}});
    QCOMPARE(site.messages.texts(), QStringList{QStringLiteral("打不开文件Missing.dll！")});
    QVERIFY(site.window->isBackgroundPictureShown());
    // The demo module launches, and the picture goes.
    site.window->launcher().InitDllEvt({QStringLiteral("Demomods.dll"), 1, {}, 0, QStringLiteral("销售订单"), {}});
    QVERIFY(!site.window->isBackgroundPictureShown());
    QVERIFY(site.subWindow(QStringLiteral("销售订单")));
    // Moved to the corner in normal size, the module window leaves the bottom-right of the
    // viewport bare, showing the shell's window colour.
    site.subWindow(QStringLiteral("销售订单"))->showNormal();
    site.subWindow(QStringLiteral("销售订单"))->move(0, 0);
    const QImage plain = area->grab().toImage();
    QCOMPARE(plain.pixelColor(plain.width() - 2, plain.height() - 2), QColor(ShellColors::Window));
}

void tst_MainWindow::recentModulesUnderTheDropDown()
{
    Site site;
    QVERIFY(site.open());
    QVERIFY(site.clickModule(QStringLiteral("销售订单")));
    QVERIFY(site.clickModule(QStringLiteral("采购订单")));
    // The home page is no module of the catalogue and is not listed.
    site.tabs()->setCurrentIndex(0);
    // Most recent first; selecting the home page tab last adds nothing.
    QCOMPARE(site.window->recentModules()->keys(), (QStringList{QStringLiteral("M02S01"), QStringLiteral("M01S01")}));

    auto *recentMenu = site.window->findChild<QMenu *>(QStringLiteral("recentModulesMenu"));
    QVERIFY(recentMenu);
    // The menu is filled when it is about to show.
    emit recentMenu->aboutToShow();
    QStringList captions;
    for (const QAction *item : recentMenu->actions())
        captions << item->text();
    QCOMPARE(captions, (QStringList{QStringLiteral("采购订单"), QStringLiteral("销售订单")}));
    // The second entry, 销售订单, selects its tab and moves to the front of the list.
    recentMenu->actions().at(1)->trigger();
    QCOMPARE(site.currentCaption(), QStringLiteral("销售订单"));
    QCOMPARE(site.window->recentModules()->keys(), (QStringList{QStringLiteral("M01S01"), QStringLiteral("M02S01")}));
}

void tst_MainWindow::workingSetComesBackAfterTheClose_data()
{
    QTest::addColumn<bool>("rightRevoked");
    QTest::addColumn<QStringList>("restored");
    QTest::newRow("every tab back") << false
                                    << QStringList{HomeCaption, QStringLiteral("采购订单"), QStringLiteral("销售订单")};
    // Revoking u01's right to M01S01 drops 销售订单 from the restored tabs, with no box.
    QTest::newRow("module no longer allowed") << true << QStringList{HomeCaption, QStringLiteral("采购订单")};
}

void tst_MainWindow::workingSetComesBackAfterTheClose()
{
    QFETCH(bool, rightRevoked);
    QFETCH(QStringList, restored);

    Site site;
    QVERIFY(site.open());
    QVERIFY(site.clickModule(QStringLiteral("采购订单")));
    QVERIFY(site.clickModule(QStringLiteral("销售订单")));
    // Tabs are home, 采购订单, 销售订单; the current one must come back current.
    site.tabs()->setCurrentIndex(1);
    QCOMPARE(site.currentCaption(), QStringLiteral("采购订单"));

    // Closing asks every module window to close and the plug-ins' forms take their tabs
    // with them: none of that may empty the set to be restored.
    site.messages.enqueue(MessageAnswer::Yes);
    QVERIFY(site.window->close());
    QTRY_COMPARE(site.mdiArea()->subWindowList().size(), 0);
    // A plug-in's tab removal arriving after the close.
    site.post(PV_MSG_REMOVE_ACTIVE_TAB);
    if (rightRevoked)
        DbQuery::execute(site.test.db(), QStringLiteral("delete from SY_Purview where UserID = 'u01' and ModuleSubID = 'S01'"
                                                        " and ModuleID = 'M01'"));

    // A fresh window, as the next start builds it; the recorder and the database carry over.
    site.newWindow();
    QVERIFY(site.window->ConnectDatabase());
    site.window->LoginSucceeded(QStringLiteral("u01"), QStringLiteral("张三"));
    site.window->show();
    // The tabs come back in their old order, home page first.
    QTRY_COMPARE(site.tabCaptions(), restored);
    QCOMPARE(site.currentCaption(), QStringLiteral("采购订单"));
    QCOMPARE(site.mdiArea()->currentSubWindow(), site.subWindow(QStringLiteral("采购订单")));
    // The one box is the first window's exit question; the revoked module shows none.
    QCOMPARE(site.messages.count(), 1);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
