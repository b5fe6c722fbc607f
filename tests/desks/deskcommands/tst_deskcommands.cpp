/*
 * Checks the desk commands installed into the main window: the flow desk and module settings
 * actions in the drop-down menu, their Ctrl shortcuts, and how the MDI sub-windows and module tabs
 * react. Each test builds its own Site. Site seeds a SQLite test database with one user, one main
 * module with two sub-modules and rights for u01 and ADMIN, then creates the main window and
 * installs the commands. Site::open must come next: it connects, logs in and waits until the home
 * page is the only tab and sub-window. The tests then press keys or trigger actions and read tabs
 * and sub-windows back by caption.
 */
#include "MessageRecorder.h"
#include "PluginTestSupport.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "desks/DeskCommands.h"
#include "desks/FlowGroupBar.h"
#include "desks/U_FlowDeskMain.h"
#include "shell/ModuleTabBar.h"
#include "shell/NavBarFilterBox.h"
#include "shell/U_Main.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include <memory>

namespace {

// Caption of the flow desk action and title of its sub-window; subWindows counts by this title.
const QString DeskCaption = QStringLiteral("导航模式");
// Caption of the home page tab and title of its sub-window, which open shows after login.
const QString HomeCaption = QStringLiteral("我的首页");

// A site with the home page and two demo modules, and a main window with the desks'
// commands, logged in.
class Site
{
public:
    Site()
    {
        // The plugin files are copied into the program folder before the window exists; both
        // sub-modules below name the first file as their form file.
        installShippedPlugin(folder, QStringLiteral("Demomods"), QStringLiteral("Demomods.dll"));
        installShippedPlugin(folder, QStringLiteral("Talbrook"), QStringLiteral("Talbrook.dll"));
        const QStringList statements{
            QStringLiteral("insert into SY_User (UserID, Valid, UserName) values ('u01', 'Y', '张三')"),
            QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M01', '销售管理', 1)"),
            QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                           " values ('M01', 'S01', '销售订单', 'Demomods.dll', 1, 0, 1, 1)"),
            QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                           " values ('M01', 'S02', '采购订单', 'Demomods.dll', 4, 0, 2, 1)"),
        };
        for (const QString &statement : statements)
            DbQuery::execute(test.db(), statement);
        // The insert-select gives each of the two users a right to every row of SY_ModuleSub, so
        // both u01 and ADMIN hold S01 and S02.
        for (const QString &user : {QStringLiteral("u01"), QStringLiteral("ADMIN")})
            DbQuery::execute(test.db(),
                             QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID)"
                                            " select :u, ModuleID, ModuleSubID from SY_ModuleSub"),
                             {{QStringLiteral("u"), user}});
        // The window is built only after the data is in place, and its connection string points at
        // the test database that open then connects to.
        window = std::make_unique<TfrmMain>();
        installDeskCommands(*window);
        window->ADOConnString = test.connectionString();
    }

    // Returns false when the connection fails. Otherwise it logs in with the id as both arguments,
    // shows and activates the window, and reports whether the home page came up as exactly one tab
    // and one sub-window before the wait ran out.
    bool open(const QString &userId = QStringLiteral("u01"))
    {
        if (!window->ConnectDatabase())
            return false;
        window->LoginSucceeded(userId, userId);
        window->show();
        // Keyboard shortcuts reach the window only while it is active, and press relies on that.
        QApplication::setActiveWindow(window.get());
        return QTest::qWaitForWindowExposed(window.get())
            && QTest::qWaitFor([this] { return tabs()->count() == 1 && subWindows(HomeCaption) == 1; });
    }

    ModuleTabBar *tabs() const { return window->cxTabControl1(); }
    QMdiArea *mdiArea() const { return window->findChild<QMdiArea *>(QStringLiteral("mdiArea")); }
    QString currentCaption() const { return tabs()->tabText(tabs()->currentIndex()); }

    // Counts by title instead of finding one, so a duplicated desk or module shows up as 2 rather
    // than passing.
    int subWindows(const QString &caption) const
    {
        int count = 0;
        for (QMdiSubWindow *sub : mdiArea()->subWindowList())
            count += sub->windowTitle() == caption ? 1 : 0;
        return count;
    }

    // sbId is the main module id joined to the sub-module id, as in M01S01. A failed QVERIFY here
    // records the failure and returns from this helper only; the calling test goes on.
    void openModule(const QString &sbId)
    {
        ModuleLauncher &launcher = window->launcher();
        const std::optional<CatalogueModule> module = launcher.moduleBySbId(sbId);
        QVERIFY(module);
        QVERIFY(launcher.OpenModule(*module));
        // ChgForm is called with the same module's key and form name only after OpenModule has
        // succeeded.
        launcher.ChgForm(module->sbId, module->launch.formName);
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // Keys go to the focused widget when there is one, else to the window. The modifier
        // defaults to Ctrl, which every shortcut tested here uses.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }

    // Finds the action by object name; the result is null when no such action was installed.
    QAction *command(const QString &name) const { return window->findChild<QAction *>(name); }

    // Members are built in this order and destroyed in reverse: the window goes first, then the
    // database, then the program folder with the plugins.
    TempProgramFolder folder;
    TestDatabase test{DbBackend::Sqlite};
    std::unique_ptr<TfrmMain> window;
};

} // namespace

class tst_DeskCommands : public QObject
{
    Q_OBJECT

private slots:
    void commandsInTheDropDown_data();
    void commandsInTheDropDown();
    void flowDeskOnceAndRaised();
    void closedFlowDeskOpensAnew();
    void moduleSettingsForTheAdministrator();
    void tabShortcutsCycleTheModuleTabs();
    void homePageAndFilterShortcuts();
    void windowWithoutTabMarksNoTab();
};

void tst_DeskCommands::commandsInTheDropDown_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("administrator");
    QTest::newRow("user") << QStringLiteral("u01") << false;
    QTest::newRow("administrator") << QStringLiteral("ADMIN") << true;
}

void tst_DeskCommands::commandsInTheDropDown()
{
    QFETCH(QString, userId);
    QFETCH(bool, administrator);
    Site site;
    QVERIFY(site.open(userId));

    // Both actions must sit in the window's drop-down menu. Caption, shortcut and visibility of
    // the flow desk are the same for both users; only the module settings action hides from a
    // non-administrator.
    const QList<QAction *> menu = site.window->findChild<QMenu *>(QStringLiteral("bsiScrollbarModeMenu"))->actions();
    QAction *flowDesk = site.command(QStringLiteral("toFlowDeskForm"));
    QAction *moduleSettings = site.command(QStringLiteral("N_mkpzClick"));
    QVERIFY(flowDesk && moduleSettings);
    QVERIFY(menu.contains(flowDesk) && menu.contains(moduleSettings));
    QCOMPARE(flowDesk->text(), DeskCaption);
    QCOMPARE(flowDesk->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
    QVERIFY(flowDesk->isVisible());
    QCOMPARE(moduleSettings->text(), QStringLiteral("模块配置"));
    QCOMPARE(moduleSettings->isVisible(), administrator);
}

void tst_DeskCommands::flowDeskOnceAndRaised()
{
    Site site;
    QVERIFY(site.open());
    // Ctrl+2 opens the flow desk as a maximised, frameless sub-window.
    site.press(Qt::Key_2);
    QCOMPARE(site.subWindows(DeskCaption), 1);
    QMdiSubWindow *desk = site.mdiArea()->activeSubWindow();
    QVERIFY(desk && qobject_cast<TfrmFlowDeskMain *>(desk->widget()));
    QVERIFY(desk->isMaximized());
    // Placed as a maximised module form: no frame or title bar, the whole module area.
    QVERIFY(desk->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Sizes settle only after layout, hence the retrying compare.
    QTRY_COMPARE(desk->widget()->size(), site.mdiArea()->viewport()->size());

    // Opening a module brings its sub-window in front of the desk.
    site.openModule(QStringLiteral("M01S01"));
    QTRY_COMPARE(site.subWindows(QStringLiteral("销售订单")), 1);
    QVERIFY(site.mdiArea()->activeSubWindow() != desk);
    QCOMPARE(site.currentCaption(), QStringLiteral("销售订单"));

    // A second Ctrl+2 must raise the existing desk, not open another: the count stays 1 and the
    // same sub-window becomes active.
    site.press(Qt::Key_2);
    QCOMPARE(site.subWindows(DeskCaption), 1);
    QCOMPARE(site.mdiArea()->activeSubWindow(), desk);
    // The group bar has the focus again.
    auto *deskWidget = static_cast<TfrmFlowDeskMain *>(desk->widget());
    QTRY_VERIFY(deskWidget->groupBar()->isAncestorOf(QApplication::focusWidget()));
    // The first tab is selected, and the desk stays in front.
    QCOMPARE(site.tabs()->currentIndex(), 0);
    QVERIFY(site.tabs()->isCurrentShown());
    // Pending events run before the last check, so a deferred activation of the module would make
    // the compare fail.
    QApplication::processEvents();
    QCOMPARE(site.mdiArea()->activeSubWindow(), desk);
}

void tst_DeskCommands::closedFlowDeskOpensAnew()
{
    Site site;
    QVERIFY(site.open());
    site.command(QStringLiteral("toFlowDeskForm"))->trigger();
    // QPointer clears itself when the sub-window is deleted, so the retry waits until closing has
    // destroyed it, not just hidden it.
    QPointer<QMdiSubWindow> first = site.mdiArea()->activeSubWindow();
    QVERIFY(first);
    first->close();
    QTRY_VERIFY(!first);
    QCOMPARE(site.subWindows(DeskCaption), 0);

    // With the old desk gone, the command must build a new one.
    site.command(QStringLiteral("toFlowDeskForm"))->trigger();
    QCOMPARE(site.subWindows(DeskCaption), 1);
}

void tst_DeskCommands::moduleSettingsForTheAdministrator()
{
    Site site;
    QVERIFY(site.open(QStringLiteral("ADMIN")));
    MessageRecorder messages;
    // While the plugin file for module settings is missing, the command reports exactly one
    // message, the one the recorder compares.
    site.command(QStringLiteral("N_mkpzClick"))->trigger();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("打不开文件Marrowin.dll！")});

    // After the shipped plugin is installed under that file name, the second trigger opens the
    // settings window, and the count staying at 1 shows that no new message came.
    installShippedPlugin(site.folder, QStringLiteral("Demomods"), QStringLiteral("Marrowin.dll"));
    site.command(QStringLiteral("N_mkpzClick"))->trigger();
    QTRY_COMPARE(site.subWindows(QStringLiteral("模块设置")), 1);
    QCOMPARE(messages.count(), 1);
}

void tst_DeskCommands::tabShortcutsCycleTheModuleTabs()
{
    Site site;
    QVERIFY(site.open());
    site.openModule(QStringLiteral("M01S01"));
    site.openModule(QStringLiteral("M01S02"));
    // Home plus two modules makes three tabs, and the module opened last is current.
    QTRY_COMPARE(site.tabs()->count(), 3);
    QCOMPARE(site.currentCaption(), QStringLiteral("采购订单"));

    // Ctrl+Tab from the last tab wraps round to the first, home, then moves on to the first
    // module.
    site.press(Qt::Key_Tab);
    QCOMPARE(site.currentCaption(), HomeCaption);
    site.press(Qt::Key_Tab);
    QCOMPARE(site.currentCaption(), QStringLiteral("销售订单"));
    QTRY_COMPARE(site.mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("销售订单"));
    // Shift with Tab arrives as Backtab; Ctrl+Shift+Tab goes back to home, then wraps from the
    // first tab to the last.
    site.press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(site.currentCaption(), HomeCaption);
    site.press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(site.currentCaption(), QStringLiteral("采购订单"));
}

void tst_DeskCommands::homePageAndFilterShortcuts()
{
    Site site;
    QVERIFY(site.open());
    site.openModule(QStringLiteral("M01S01"));
    QTRY_COMPARE(site.currentCaption(), QStringLiteral("销售订单"));

    // Ctrl+1 selects the home tab and brings its sub-window to the front.
    site.press(Qt::Key_1);
    QCOMPARE(site.currentCaption(), HomeCaption);
    QTRY_COMPARE(site.mdiArea()->activeSubWindow()->windowTitle(), HomeCaption);

    auto *filter = site.window->findChild<NavBarFilterBox *>();
    QVERIFY(filter);
    QVERIFY(!filter->hasFocus());
    // Ctrl+F moves the focus into the navigation filter box.
    site.press(Qt::Key_F);
    QTRY_VERIFY(filter->hasFocus());
}

void tst_DeskCommands::windowWithoutTabMarksNoTab()
{
    Site site;
    QVERIFY(site.open());
    site.openModule(QStringLiteral("M01S01"));
    QTRY_COMPARE(site.mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("销售订单"));
    QVERIFY(site.tabs()->isCurrentShown());

    // A desk that selects no tab, as the operator desk, in front of the module.
    auto *desk = new QWidget;
    // addSubWindow gives the widget a sub-window as its parent, so the MDI area owns it.
    QMdiSubWindow *deskWindow = site.mdiArea()->addSubWindow(desk);
    deskWindow->setWindowTitle(QStringLiteral("我的桌面"));
    deskWindow->showMaximized();
    site.mdiArea()->setActiveSubWindow(deskWindow);
    // The current tab keeps the module's caption even though the module is behind, and it is
    // marked as not shown, with no close mark.
    QCOMPARE(site.currentCaption(), QStringLiteral("销售订单"));
    QVERIFY(!site.tabs()->isCurrentShown());
    QVERIFY(site.tabs()->closeMarkRect(site.tabs()->currentIndex()).isEmpty());
    // Ctrl+W closes what is marked: nothing here, the module behind the desk stays open.
    const int tabCount = site.tabs()->count();
    // Ctrl+W with no marked tab must close nothing.
    site.press(Qt::Key_W);
    QCoreApplication::processEvents();
    QCOMPARE(site.tabs()->count(), tabCount);
    QCOMPARE(site.subWindows(QStringLiteral("销售订单")), 1);

    // A click on the unmarked current tab brings its module in front.
    QTest::mouseClick(site.tabs(), Qt::LeftButton, {}, site.tabs()->tabRect(site.tabs()->currentIndex()).center());
    // Clicking the centre of the current tab must activate the module's sub-window and mark the
    // tab shown again, without opening a second copy.
    QTRY_COMPARE(site.mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("销售订单"));
    QVERIFY(site.tabs()->isCurrentShown());
    QCOMPARE(site.subWindows(QStringLiteral("销售订单")), 1);
}

// Widgets need a full QApplication, hence QTEST_MAIN.
QTEST_MAIN(tst_DeskCommands)
#include "tst_deskcommands.moc"
