#pragma once

#include "Appearance.h"
#include "DeskHost.h"
#include "ShellLauncher.h"
#include "login/LoginOwner.h"
#include "platform/CrashTrace.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CommandPalette;
class Database;
class KeepAlive;
class MdiBackground;
class ModuleNavigator;
class ModuleTabBar;
class ModuleTabs;
class NavBar;
class NavBarFilterBox;
class OpenFormRegistry;
class PluginHost;
class RecentModules;
class WorkingSet;
class QAction;
class QLabel;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class QSplitter;
class QToolBar;
class QToolButton;
class Tfrmlogon;

// The main window of the shell: MDI parent of every module, owner of the one database
// connection, the launch seam (plug-in host, login context, module catalogue CDS1), the
// module tabs (ModuleTabs) and the desks' host. Every window it opens gets the seam,
// launcher(); the desks get the host.
//
// The entry creates it, runs FormCreate (link server, connection, login), shows it
// maximised and runs the message loop. FormShow runs once, after the login succeeded and
// the window is shown, whichever comes last: the minimised login dialog shows the window
// early, with nobody logged in yet. While FormCreate runs no window is shown yet, so
// close requests made there are carried out once the message loop runs; a cancelled
// login ends the program without showing the window (isTerminated()).
class TfrmMain : public QMainWindow, public LoginOwner, public ShellLauncher::Window, public DeskHost
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    // FormDestroy: stops and joins the keep-alive thread before anything it uses goes.
    ~TfrmMain() override;

    QString SysCaption;
    QString ADOConnString;
    qint32 frmColse = 0;

    // The logged-in user, as the login context of the seam holds it.
    const QString &userID() const { return m_launcher->login().userId; }
    const QString &username() const { return m_launcher->login().userName; }

    void FormCreate();
    bool DoLogin();
    void FormShow();
    bool GetCanDesign(const QString &userId);
    // Deletes the user's close requests of the last two days (only those of the caption
    // when one is given); false on any error, which is not shown.
    bool DelCloseFormInfo(const std::optional<QString> &formCaption = std::nullopt);

    // Run by FormCreate: opens ADOConnection1 with ADOConnString; on failure (also a
    // database without the login's table) shows "数据库连接错误！" with the cause and requests
    // the close of the window.
    bool ConnectDatabase();
    // What DoLogin does after the login dialog's OK: the login context, the catalogue, the
    // administrator commands and the status bar.
    void LoginSucceeded(const QString &fuserID, const QString &fuserName, bool superAdmin = false,
                        std::optional<bool> canDesign = std::nullopt);
    // Run by FormCreate: Image\main_home.png of the program folder, when it is a picture,
    // becomes the background of the module area.
    void loadBackgroundPicture();
    bool isBackgroundPictureShown() const;

    void ChgForm(const QString &mModuleId, const QString &mFormCaption) override;
    void OpenHomePage();
    // The module that ended the last run (the crash record), which the working set does
    // not open again.
    void setLastCrash(const std::optional<CrashTrace::LastCrash> &lastCrash) { m_lastCrash = lastCrash; }
    // "重新登录": starts the program anew and ends this one without the exit question and
    // without the close-time swap.
    void ReLogin();

    bool isConnected() const;
    bool isTerminated() const { return m_terminated; }
    Database &ADOConnection1();
    const AppearanceSettings &appearance() const { return m_appearance; }
    OpenFormRegistry &CDS_OpenForm();
    ModuleTabBar *cxTabControl1() const { return m_tabBar; }
    NavBar *navBar() const { return m_navBar; }
    // The logged-in user's recent modules on this workstation; null before a login.
    const RecentModules *recentModules() const { return m_recent.get(); }
    // The logged-in user's working set on this workstation; null before a login and when
    // the site switched it off.
    const WorkingSet *workingSet() const { return m_workingSet.get(); }
    KeepAlive *keepAlive() const { return m_keepAlive.get(); }
    QString loginStatusText() const;

    // LoginOwner
    Database &loginDatabase() override;
    void setFrmColse(qint32 closeState) override { frmColse = closeState; }
    void minimizeMainWindow() override;

    // DeskHost; launcher() is the launch seam that every window opened from here gets.
    ModuleLauncher &launcher() override { return *m_launcher; }
    QWidget *mainWindow() override { return this; }
    QAction *addQuickCommand(const QuickCommand &command) override;
    void whenLoggedIn(const std::function<void()> &handler) override;
    QWidget *raiseDesk(const QString &key) override;
    void addDesk(const QString &key, QWidget *desk) override;
    void selectFirstTabQuietly() override;
    bool launchDesigner(const QString &groupId, QSize canvasSize) override;

signals:
    // At the end of LoginSucceeded: the login context and the catalogue are filled.
    void loggedIn();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setupLayout();
    void setupCommands();
    // Ctrl+1 home page, Ctrl+(Shift+)Tab next/previous module tab, Ctrl+F navigation filter.
    void setupShortcuts();
    QAction *addCommand(const QString &name, const QString &text, void (TfrmMain::*handler)());
    // The connection string from the link server; false (the user told once) without one.
    bool connectLink();
    void linkFailed();
    void nameMainSession();
    void requestClose();
    // Queues FormShow once the login succeeded, FormCreate is over and the window is shown.
    void scheduleFormShow();
    void terminate();
    bool FormCloseQuery();
    void FormClose();

    void moduleOpened();
    // Ctrl+K: the palette over the modules, desks and commands, built anew after a login.
    void openCommandPalette();
    // The "最近使用" drop-down: the recent modules that the catalogue still holds.
    void fillRecentMenu();
    // The module tabs of the last session, opened as the navigation bar opens them.
    void restoreWorkingSet();
    void recordWorkingSet();
    // From here on the shell closes its windows: the set to be restored stays as it is.
    void holdWorkingSet();

    // ShellLauncher::Window
    void moduleLaunched() override;
    void updateTitle();
    void watchSubWindow(QMdiSubWindow *subWindow);
    void syncFilterPanelWidth();

    void biTouchModeClick();
    void biClassicClick();
    void menu_autoupClick();
    void menu_qxkzClick();
    void dxBarButton1Click();

    std::unique_ptr<Database> m_db;
    std::unique_ptr<ShellLauncher> m_launcher;
    AppearanceSettings m_appearance;
    std::unique_ptr<KeepAlive> m_keepAlive;
    std::unique_ptr<Tfrmlogon> m_login;
    ModuleNavigator *m_navigator = nullptr;
    std::unique_ptr<RecentModules> m_recent;
    std::unique_ptr<WorkingSet> m_workingSet;
    std::optional<CrashTrace::LastCrash> m_lastCrash;
    CommandPalette *m_palette = nullptr;
    bool m_paletteStale = true;

    QToolBar *m_quickAccess = nullptr;
    QToolButton *m_scrollbarMode = nullptr;
    QAction *m_biTouchMode = nullptr;
    QAction *m_biClassic = nullptr;
    QAction *m_biTouch = nullptr;
    QAction *m_menuAutoup = nullptr;
    QAction *m_menuQxkz = nullptr;
    QAction *m_dxBarButton1 = nullptr;
    QAction *m_myHome = nullptr;
    QMenu *m_quickMenu = nullptr;
    QMenu *m_recentMenu = nullptr;
    QAction *m_paletteCommand = nullptr;
    QList<QAction *> m_administratorCommands;
    QHash<QString, QPointer<QMdiSubWindow>> m_desks; // by the desk's key

    QWidget *m_filterPanel = nullptr;
    NavBarFilterBox *m_filterBox = nullptr;
    ModuleTabBar *m_tabBar = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_navPanel = nullptr;
    NavBar *m_navBar = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    QLabel *m_statusText = nullptr;
    ModuleTabs *m_tabs = nullptr;
    MdiBackground *m_background = nullptr;

    bool m_creating = false;
    bool m_closeRequested = false;
    bool m_terminated = false;
    bool m_restarting = false;
    bool m_shown = false;
    bool m_formShowQueued = false;
};
