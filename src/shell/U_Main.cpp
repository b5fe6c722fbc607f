/*
 * Main window of the shell. It builds the layout, the command bar and the shortcuts. FormCreate
 * then runs the start-up chain of link dialog, database, login and appearance, and any failed step
 * ends in a close request. After a login, LoginSucceeded fills the launcher's login context and
 * catalogue, and scheduleFormShow queues FormShow once the window is shown and the login is done.
 * FormShow builds the nav bar, opens the home page and reopens the user's working set. Tab changes
 * feed the recent list and the working set, and plug-ins post their messages into event(). The
 * flags m_creating, m_shown, m_closeRequested, m_terminated and m_restarting decide when queued
 * work and closes run.
 */
#include "U_Main.h"

#include "CommandPalette.h"
#include "DatabaseFailure.h"
#include "GlyphIcon.h"
#include "KeepAlive.h"
#include "ModuleNavigator.h"
#include "MdiBackground.h"
#include "ModuleTabBar.h"
#include "ModuleTabs.h"
#include "NavBar.h"
#include "NavBarFilterBox.h"
#include "OpenFormRegistry.h"
#include "PluginHost.h"
#include "PluginLoader.h"
#include "RecentModules.h"
#include "U_SysParamSet.h"
#include "WorkingSet.h"
#include "app/CloseTimeSwap.h"
#include "app/DeploymentSettings.h"
#include "app/LoginContext.h"
#include "app/SystemSettings.h"
#include "app/TiShiParams.h"
#include "data/ClientName.h"
#include "data/CloseRequestQueries.h"
#include "data/ConnectionString.h"
#include "data/Database.h"
#include "data/MainWindowQueries.h"
#include "data/PermissionRules.h"
#include "login/U_Link.h"
#include "login/U_logon.h"
#include "platform/AppError.h"
#include "platform/EventGuard.h"
#include "platform/LogCategories.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramStarter.h"
#include "platform/ScreenScale.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTcpSocket>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Name the main Database connection is opened under.
const QString MainConnectionName = QStringLiteral("main");
const QString InfoCaption = QStringLiteral("提示信息");

// Value frmColse takes after a login. The form show, the administrator commands and the exit
// question all test against it.
constexpr qint32 CloseStateLoggedIn = 1;
constexpr int TopRowHeight = 40;
constexpr int FilterPanelWidth = 224;
constexpr int NavPanelWidth = 223;
constexpr int StatusBarHeight = 25;
constexpr int CommandButtonSize = 32;

} // namespace

// Order matters. setupLayout creates the MDI area, nav bar and tab bar that the launcher,
// navigator and tabs take. setupCommands creates the actions that setupShortcuts gives keys to.
TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setupLayout();
    setupCommands();
    setupShortcuts();
    m_launcher = std::make_unique<ShellLauncher>(*this, m_mdiArea, this);
    m_navigator = new ModuleNavigator(*m_launcher, m_navBar, this);
    // ModuleTabs is handed OpenHomePage as a callback so it can open the home page itself.
    m_tabs = new ModuleTabs(*m_tabBar, *m_mdiArea, *m_launcher, [this] { OpenHomePage(); }, this);
    // Every tab change rewrites the working set. Before a login m_workingSet is null, so these
    // calls do nothing.
    m_tabs->onTabsChanged([this] { recordWorkingSet(); });
    m_palette = new CommandPalette(this);
    connect(m_palette, &CommandPalette::moduleChosen, this,
            [this](int recNo) { guarded(this, [&] { m_navigator->openModule(recNo); }); });
}

// Holding first keeps the tab changes of the teardown from replacing the recorded set.
TfrmMain::~TfrmMain()
{
    holdWorkingSet();
    if (m_keepAlive)
        m_keepAlive->stop();
    // The plug-ins' forms go while the host they were given still exists.
    qDeleteAll(m_mdiArea->subWindowList());
}

void TfrmMain::setupLayout()
{
    // Without a window manager that maximises, the window still covers the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *topRow = new QWidget(central);
    topRow->setObjectName(QStringLiteral("topRow"));
    topRow->setFixedHeight(TopRowHeight);
    auto *topLayout = new QHBoxLayout(topRow);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);

    // Created without a parent because the filter box needs it before the nav panel exists. It is
    // reparented into the nav panel below.
    m_navBar = new NavBar;
    m_filterPanel = new QWidget(topRow);
    m_filterPanel->setObjectName(QStringLiteral("filterPanel"));
    m_filterPanel->setFixedWidth(FilterPanelWidth);
    auto *filterLayout = new QHBoxLayout(m_filterPanel);
    filterLayout->setContentsMargins(4, 4, 4, 4);
    m_filterBox = new NavBarFilterBox(m_navBar, m_filterPanel);
    filterLayout->addWidget(m_filterBox);
    topLayout->addWidget(m_filterPanel);

    m_tabBar = new ModuleTabBar(topRow);
    m_tabBar->hide();
    topLayout->addWidget(m_tabBar, 1, Qt::AlignLeft | Qt::AlignBottom);
    layout->addWidget(topRow);

    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_navPanel = new QWidget(m_splitter);
    m_navPanel->setObjectName(QStringLiteral("navPanel"));
    auto *navLayout = new QVBoxLayout(m_navPanel);
    navLayout->setContentsMargins(0, 0, 0, 0);
    m_navBar->setParent(m_navPanel);
    navLayout->addWidget(m_navBar);
    m_mdiArea = new QMdiArea(m_splitter);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_background = new MdiBackground(*m_mdiArea, this);
    m_mdiArea->setAccessibleName(QStringLiteral("模块区"));
    m_splitter->addWidget(m_navPanel);
    m_splitter->addWidget(m_mdiArea);
    m_splitter->setStretchFactor(1, 1);
    // For example, a window 1920 wide starts with a 223-wide nav panel and a 1697-wide module
    // area. The filter panel is 224 wide, and syncFilterPanelWidth and FormShow bring the two into
    // line.
    m_splitter->setSizes({NavPanelWidth, width() - NavPanelWidth});
    layout->addWidget(m_splitter, 1);
    setCentralWidget(central);

    m_statusText = new QLabel(this);
    m_statusText->setObjectName(QStringLiteral("loginStatus"));
    statusBar()->setFixedHeight(StatusBarHeight);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(m_statusText, 1);

    // A splitter drag resizes the filter panel to the nav panel, so the filter box stays above the
    // nav bar.
    connect(m_splitter, &QSplitter::splitterMoved, this, &TfrmMain::syncFilterPanelWidth);
    // Each activated subwindow gets its state watched, so the title follows maximise and restore
    // as well as activation.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *subWindow) {
        watchSubWindow(subWindow);
        updateTitle();
    });
}

// Creates a window-owned action whose member-function handler runs inside guarded, like the other
// event paths here.
QAction *TfrmMain::addCommand(const QString &name, const QString &text, void (TfrmMain::*handler)())
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
    return action;
}

void TfrmMain::setupCommands()
{
    m_quickAccess = new QToolBar(this);
    m_quickAccess->setObjectName(QStringLiteral("quickAccessBar"));
    m_quickAccess->setMovable(false);
    m_quickAccess->setFloatable(false);
    m_quickAccess->setContextMenuPolicy(Qt::PreventContextMenu);
    m_quickAccess->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, m_quickAccess);

    m_biTouchMode = addCommand(QStringLiteral("biTouchMode"), QString(), &TfrmMain::biTouchModeClick);
    m_biTouchMode->setIcon(glyphIcon(Glyph::Collapse));
    m_biTouchMode->setToolTip(QStringLiteral("展开/折叠"));
    m_quickAccess->addAction(m_biTouchMode);

    m_biClassic = addCommand(QStringLiteral("biClassic"), QStringLiteral("修改密码"), &TfrmMain::biClassicClick);
    m_biTouch = addCommand(QStringLiteral("biTouch"), QStringLiteral("重新登录"), &TfrmMain::ReLogin);
    m_menuAutoup = addCommand(QStringLiteral("menu_autoup"), QStringLiteral("自动更新"), &TfrmMain::menu_autoupClick);
    m_menuQxkz = addCommand(QStringLiteral("menu_qxkz"), QStringLiteral("权限管理"), &TfrmMain::menu_qxkzClick);
    m_dxBarButton1 = addCommand(QStringLiteral("dxBarButton1"), QStringLiteral("系统参数设置"),
                                &TfrmMain::dxBarButton1Click);
    // Both stay hidden until LoginSucceeded, which shows automatic update always and permissions
    // only to administrators.
    m_menuAutoup->setVisible(false);
    m_menuQxkz->setVisible(false);

    m_quickMenu = new QMenu(this);
    m_quickMenu->setObjectName(QStringLiteral("bsiScrollbarModeMenu"));
    m_recentMenu = m_quickMenu->addMenu(QStringLiteral("最近使用"));
    m_recentMenu->setObjectName(QStringLiteral("recentModulesMenu"));
    // Rebuilt each time the menu is about to open, so it follows the current recent list and
    // catalogue.
    connect(m_recentMenu, &QMenu::aboutToShow, this, [this] { guarded(this, [&] { fillRecentMenu(); }); });
    m_paletteCommand = addCommand(QStringLiteral("commandPalette"), QStringLiteral("查找模块或命令"),
                                  &TfrmMain::openCommandPalette);
    m_quickMenu->addAction(m_paletteCommand);
    m_quickMenu->addSeparator();
    m_quickMenu->addActions({m_biClassic, m_biTouch, m_menuAutoup, m_menuQxkz, m_dxBarButton1});
    m_scrollbarMode = new QToolButton(m_quickAccess);
    m_scrollbarMode->setObjectName(QStringLiteral("bsiScrollbarMode"));
    m_scrollbarMode->setIcon(glyphIcon(Glyph::Menu));
    m_scrollbarMode->setToolTip(QStringLiteral("Scrollbar Mode"));
    m_scrollbarMode->setAccessibleName(QStringLiteral("快速访问命令"));
    m_scrollbarMode->setMenu(m_quickMenu);
    m_scrollbarMode->setPopupMode(QToolButton::InstantPopup);
    m_quickAccess->addWidget(m_scrollbarMode);

    // OpenHomePage hides this command when the home page library is missing.
    m_myHome = addCommand(QStringLiteral("myHome"), ModuleTabs::HomePageCaption, &TfrmMain::OpenHomePage);
    m_myHome->setIcon(glyphIcon(Glyph::Home));
    m_quickAccess->addAction(m_myHome);

    // Fixed places, so that the commands sit where users (and scripts) expect them.
    m_scrollbarMode->setFixedSize(CommandButtonSize, CommandButtonSize);
    // widgetForAction can return null. The checks keep a missing button from being dereferenced.
    if (QWidget *touchMode = m_quickAccess->widgetForAction(m_biTouchMode))
        touchMode->setFixedSize(CommandButtonSize, CommandButtonSize);
    if (auto *home = qobject_cast<QToolButton *>(m_quickAccess->widgetForAction(m_myHome))) {
        home->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        home->setFixedHeight(CommandButtonSize);
    }
}

void TfrmMain::setupShortcuts()
{
    m_myHome->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    // The tooltip reads the home caption followed by the shortcut in the platform's notation, for
    // instance "(Ctrl+1)".
    m_myHome->setToolTip(ModuleTabs::HomePageCaption + QStringLiteral(" (") + m_myHome->shortcut().toString(QKeySequence::NativeText)
                         + u')');

    m_paletteCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));

    auto *nextTab = new QAction(this);
    nextTab->setObjectName(QStringLiteral("nextModuleTab"));
    nextTab->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    connect(nextTab, &QAction::triggered, this, [this] { guarded(this, [&] { m_tabs->step(1); }); });
    auto *previousTab = new QAction(this);
    previousTab->setObjectName(QStringLiteral("previousModuleTab"));
    // Qt commonly reports Shift+Tab as Backtab, so both sequences are bound.
    previousTab->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
    connect(previousTab, &QAction::triggered, this, [this] { guarded(this, [&] { m_tabs->step(-1); }); });
    auto *closeTab = new QAction(this);
    closeTab->setObjectName(QStringLiteral("closeModuleTab"));
    closeTab->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    connect(closeTab, &QAction::triggered, this, [this] { guarded(this, [&] { m_tabs->closeActive(); }); });
    auto *filter = new QAction(this);
    filter->setObjectName(QStringLiteral("focusNavFilter"));
    filter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(filter, &QAction::triggered, this, [this] {
        m_filterBox->setFocus(Qt::ShortcutFocusReason);
        // Selecting the text makes typing replace the previous filter.
        m_filterBox->selectAll();
    });
    // Actions without a visible widget have to be added to the window for their window-wide
    // shortcuts to fire.
    addActions({nextTab, previousTab, closeTab, filter});
}

// Lets other code add commands to the quick menu. Administrator commands are listed so that
// LoginSucceeded can set their visibility again. One added before a login starts hidden, and one
// added after a login is shown only to an administrator.
QAction *TfrmMain::addQuickCommand(const QuickCommand &command)
{
    auto *action = new QAction(command.text, this);
    action->setObjectName(command.name);
    action->setShortcut(command.shortcut);
    connect(action, &QAction::triggered, this, [this, handler = command.handler] { guarded(this, handler); });
    // The drop-down hangs on a shown tool button, so its shortcuts work while it is closed.
    m_quickMenu->addAction(action);
    if (command.audience == QuickCommand::Administrator) {
        action->setVisible(frmColse == CloseStateLoggedIn && PermissionRules::isAdministrator(userID()));
        m_administratorCommands.append(action);
    }
    return action;
}

// Connects to loggedIn, which is emitted at the end of LoginSucceeded. A handler connected after
// that emission is not called for the login already done.
void TfrmMain::whenLoggedIn(const std::function<void()> &handler)
{
    connect(this, &TfrmMain::loggedIn, this, handler);
}

// ---- desks ----

QWidget *TfrmMain::raiseDesk(const QString &key)
{
    // Returns null when no desk is registered under the key. Otherwise the desk's subwindow is
    // brought to the front, maximised, and its widget is returned.
    QMdiSubWindow *subWindow = m_desks.value(key);
    if (!subWindow)
        return nullptr;
    m_mdiArea->setActiveSubWindow(subWindow);
    subWindow->showMaximized();
    return subWindow->widget();
}

void TfrmMain::addDesk(const QString &key, QWidget *desk)
{
    // Placed as a maximised module form: no frame, no title bar, maximised again whenever it
    // comes to the front, so it is laid out for the whole area.
    m_launcher->pluginHost().addMdiChild(desk, PV_MDI_MAXIMIZED);
    // After addMdiChild the desk's parent is its subwindow. If the cast fails, null is stored and
    // raiseDesk returns null for that key.
    m_desks.insert(key, qobject_cast<QMdiSubWindow *>(desk->parentWidget()));
}

void TfrmMain::selectFirstTabQuietly()
{
    m_tabs->selectFirstQuietly();
}

bool TfrmMain::launchDesigner(const QString &groupId, QSize canvasSize)
{
    return m_launcher->pluginHost().launchDesigner(groupId, canvasSize, m_launcher->login().launchIdentity());
}

// ---- start-up ----

void TfrmMain::FormCreate()
{
    // While m_creating is set, requestClose only records the request and scheduleFormShow does
    // nothing. Both are carried out after the chain.
    m_creating = true;
    guarded(this, [&] {
        TiShiParams &tiShi = tiShiParams();
        tiShi.showMainMenu = 0;
        tiShi.windowMode.clear();

        SysCaption = SystemSettings::softwareName();
        m_appearance.skin = SystemSettings::skin();
        m_appearance.grid = SystemSettings::grid();
        setWindowTitle(SysCaption);
        loadBackgroundPicture();

        // One box per failure: without a connection string the database is never tried.
        if (!connectLink() || !ConnectDatabase())
            return;
        // A failed login has already called terminate. The requestClose on this path only sets the
        // flag, and m_terminated keeps a close from being queued afterwards.
        if (DoLogin())
            InitAppearance(m_appearance, *m_db, GetScreenScale(), {m_filterBox, m_quickAccess, m_tabBar}, m_navBar);
        else
            requestClose();
    });
    m_creating = false;
    // LoginSucceeded's own call was ignored while m_creating was set, so the form show is
    // scheduled here.
    scheduleFormShow();
    // Close requests made while no message loop ran are carried out once it runs.
    if (m_closeRequested && !m_terminated)
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

// Returns true with ADOConnString set when the dialog is accepted. A thrown exception leaves the
// cause empty, so the generic text naming the server address and port is shown.
bool TfrmMain::connectLink()
{
    QString cause;
    try {
        TfrmLink link(this);
        if (link.exec() == QDialog::Accepted) {
            ADOConnString = link.fADOConnString;
            link.CSocket->close();
            return true;
        }
        // The link dialog's own box has told the user already.
        if (link.isFailureReported()) {
            linkFailed();
            return false;
        }
        cause = link.failureCause();
    } catch (...) {
        qCWarning(lcLink).noquote() << "The link step failed:" << errorText(std::current_exception());
    }
    if (cause.isEmpty())
        cause = QStringLiteral("与通讯服务器 %1 端口 %2 的连接失败（原因见 palvenor.log），请确认通讯服务器已启动")
                    .arg(SystemSettings::serverAddress())
                    .arg(SystemSettings::serverPort());
    MessageBoxes::show(this, QStringLiteral("通讯服务器连接错误！\n") + cause, InfoCaption, MessageIcon::Error);
    linkFailed();
    return false;
}

void TfrmMain::linkFailed()
{
    ADOConnString.clear();
    requestClose();
}

bool TfrmMain::ConnectDatabase()
{
    // The keep-alive is built on *m_db and the launcher holds a pointer to it, so both are let go
    // before the old connection.
    m_keepAlive.reset();
    m_launcher->setDatabase(nullptr);
    m_db.reset();
    // The log shows the masked form of the connection string, or a marker when there is none.
    const QString target = ADOConnString.isEmpty() ? QStringLiteral("(no connection string)")
                                                   : ConnectionString::masked(ADOConnString);
    QString cause;
    try {
        auto db = std::make_unique<Database>(ADOConnString, MainConnectionName);
        db->open();
        // An opened database without its tables is not kept: db goes out of scope, m_db stays null
        // and the box below reports the cause.
        if (DatabaseFailure::isUninitialised(*db)) {
            qCWarning(lcDb).noquote() << "The database" << target
                                      << "has no table SY_User: palvenor-admin db init has not been run on it";
            cause = DatabaseFailure::uninitialisedCause();
        } else {
            m_db = std::move(db);
        }
    } catch (...) {
        qCWarning(lcDb).noquote() << "Cannot open the database" << target << ':'
                                  << errorText(std::current_exception());
        cause = DatabaseFailure::openCause(ADOConnString);
    }
    if (!m_db) {
        MessageBoxes::show(this, QStringLiteral("数据库连接错误！\n") + cause, InfoCaption, MessageIcon::Error);
        requestClose();
        return false;
    }
    // The launcher and the keep-alive receive the connection only after it has passed both checks.
    m_launcher->setDatabase(m_db.get());
    m_keepAlive = std::make_unique<KeepAlive>(*m_db);
    return true;
}

bool TfrmMain::DoLogin()
{
    // The dialog is kept after an accepted login. A rejected one is dropped and the process quits.
    m_login = std::make_unique<Tfrmlogon>(*this, this);
    if (m_login->exec() == QDialog::Accepted) {
        LoginSucceeded(m_login->fuserID, m_login->fuserName, m_login->fSuperAdmin, m_login->fCanDesign);
        return true;
    }
    // Nobody logged in: the login context was never written.
    m_login.reset();
    terminate();
    return false;
}

void TfrmMain::LoginSucceeded(const QString &fuserID, const QString &fuserName, bool superAdmin,
                              std::optional<bool> canDesign)
{
    // canDesign from the dialog defaults to false here, and FormShow reads it again from the
    // database.
    m_launcher->setLogin({fuserID.trimmed(), fuserName.trimmed(), superAdmin, canDesign.value_or(false), ADOConnString,
                          DeploymentSettings::readOnlyCountLink()});
    // From here on scheduleFormShow can queue, administrator commands can show and closing asks
    // for confirmation.
    frmColse = CloseStateLoggedIn;
    nameMainSession();
    ModuleCatalog::fill(ADOConnection1(), userID(), m_launcher->catalogue());
    m_recent = std::make_unique<RecentModules>(userID());
    m_workingSet = WorkingSet::ofUser(userID());
    // Until FormShow has reopened it: the home page's tab comes first and must not replace it.
    holdWorkingSet();
    // The catalogue just changed, so the palette rebuilds its content the next time it opens.
    m_paletteStale = true;
    const bool administrator = PermissionRules::isAdministrator(userID());
    m_menuQxkz->setVisible(administrator);
    for (QAction *command : std::as_const(m_administratorCommands))
        command->setVisible(administrator);
    m_menuAutoup->setVisible(true);
    m_statusText->setText(username() + u' ' + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                          + QStringLiteral("登录"));
    // This does nothing while FormCreate runs or before the first show. The end of FormCreate and
    // showEvent call it again.
    scheduleFormShow();
    // Emitted last, so handlers see the login context, catalogue, recent list and working set
    // already in place.
    emit loggedIn();
}

// From now on the database administrator sees the user beside the workstation.
void TfrmMain::nameMainSession()
{
    // A failure is only logged, and the login goes on without the named session.
    try {
        ADOConnection1().setApplicationName(ClientName::of(userID()));
    } catch (const AppError &error) {
        qCWarning(lcDb).noquote() << "The main connection cannot be given the user's name:" << error.message();
    }
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    m_shown = true;
    scheduleFormShow();
}

void TfrmMain::scheduleFormShow()
{
    // The minimised login dialog shows this window while nobody is logged in yet; the
    // first show's work waits for the login, and runs once.
    if (m_formShowQueued || !m_shown || m_creating || frmColse != CloseStateLoggedIn)
        return;
    m_formShowQueued = true;
    // After the show has been painted, as the first show of a form runs.
    QMetaObject::invokeMethod(this, [this] { guarded(this, [&] { FormShow(); }); }, Qt::QueuedConnection);
}

void TfrmMain::FormShow()
{
    // A close requested before the queued call ran, or a lost connection, skips the whole form
    // show.
    if (!isConnected() || m_closeRequested)
        return;
    // The result is ignored, since a failure is logged inside.
    DelCloseFormInfo();
    m_navigator->InitNavBar(m_appearance.fFontSize);
    // Gives the nav panel the filter panel's width, for example 224 and the rest of the splitter.
    m_splitter->setSizes({m_filterPanel->width(), m_splitter->width() - m_filterPanel->width()});
    if (TiShiParamExists())
        ReadTiShiParam();
    else
        SaveTiShiParam();
    // Copied, changed and set back, because setLogin is the only way to write the context.
    LoginContext login = m_launcher->login();
    login.canDesign = GetCanDesign(login.userId);
    m_launcher->setLogin(login);
    SaveWindowSet(m_appearance, login.canDesign);
    // The home page opens first so its tab leads, and the working set held since the login is
    // reopened after it.
    OpenHomePage();
    restoreWorkingSet();
    // Reached only with an open connection, and ConnectDatabase creates the keep-alive together
    // with it, so m_keepAlive is not null here.
    m_keepAlive->start();
}

// Any failure to read the right shows a warning and is taken as no design right.
bool TfrmMain::GetCanDesign(const QString &userId)
{
    try {
        return MainWindowQueries::canDesign(ADOConnection1(), userId);
    } catch (...) {
        qCWarning(lcDb).noquote() << "The design right of" << userId
                                  << "cannot be read:" << errorText(std::current_exception());
        MessageBoxes::show(this, QStringLiteral("获取操作权限时发生错误!"), QStringLiteral("警告信息"),
                           MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
}

// With no caption given the optional stays empty and is passed on as it is. Returns false, after
// logging, when the deletion throws.
bool TfrmMain::DelCloseFormInfo(const std::optional<QString> &formCaption)
{
    try {
        CloseRequestQueries::deleteRecent(ADOConnection1(), userID(), formCaption);
        return true;
    } catch (...) {
        qCWarning(lcDb).noquote() << "The close requests of" << userID()
                                  << "cannot be deleted:" << errorText(std::current_exception());
        return false;
    }
}

bool TfrmMain::isConnected() const
{
    return m_db && m_db->isOpen();
}

// Throws AppError while no connection is held, matching ShellLauncher::database.
Database &TfrmMain::ADOConnection1()
{
    if (!m_db)
        throw AppError(QStringLiteral("The database connection is not open."));
    return *m_db;
}

Database &TfrmMain::loginDatabase()
{
    return ADOConnection1();
}

void TfrmMain::minimizeMainWindow()
{
    showMinimized();
}

QString TfrmMain::loginStatusText() const
{
    return m_statusText->text();
}

// ---- closing ----

void TfrmMain::requestClose()
{
    // Queued, so the close runs from the event loop after the current handler returns.
    m_closeRequested = true;
    if (!m_creating)
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void TfrmMain::terminate()
{
    // Quits without a close event. The flag keeps FormCreate from queueing a close after this.
    m_terminated = true;
    m_closeRequested = true;
    QCoreApplication::quit();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // ReLogin has already held the working set and started the new process, so there is no
    // question and no FormClose.
    if (m_restarting) {
        event->accept();
        return;
    }
    bool mayClose = true;
    guarded(this, [&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    guarded(this, [&] { FormClose(); });
    event->accept();
}

bool TfrmMain::FormCloseQuery()
{
    // Nothing to lose before a login or without a connection, so the window closes without asking.
    if (!isConnected() || frmColse == LoginOwner::CloseStateNotLoggedIn)
        return true;
    return MessageBoxes::show(this, QStringLiteral("您完成了所有的操作了吗？您是否要退出系统？"),
                              QStringLiteral("提示信息!"), MessageIcon::Question, MessageButtons::YesNo)
        == MessageAnswer::Yes;
}

void TfrmMain::FormClose()
{
    holdWorkingSet();
    const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList();
    // Subwindows are closed in reverse order and queued. QPointer skips any that is deleted before
    // its turn.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QPointer<QMdiSubWindow> child = *it;
        QMetaObject::invokeMethod(
            this,
            [child] {
                if (child)
                    child->close();
            },
            Qt::QueuedConnection);
    }
    RunCloseTimeSwap();
}

void TfrmMain::ReLogin()
{
    // The flag lets closeEvent accept at once. The held working set stays as it was for the new
    // process to reopen.
    m_restarting = true;
    holdWorkingSet();
    ProgramStarter::startProgram(QCoreApplication::applicationFilePath());
    QCoreApplication::quit();
}

// ---- module tabs ----

void TfrmMain::ChgForm(const QString &mModuleId, const QString &mFormCaption)
{
    m_tabs->ChgForm(mModuleId, mFormCaption);
    // Only an id whose trimmed form is a catalogue module is recorded. The home page passes an
    // empty id.
    if (m_recent && m_launcher->moduleBySbId(mModuleId.trimmed()))
        m_recent->record(mModuleId);
}

OpenFormRegistry &TfrmMain::CDS_OpenForm()
{
    return m_tabs->CDS_OpenForm();
}

void TfrmMain::moduleOpened()
{
    // The database tells which module the user last opened. An empty key or one not in the
    // catalogue changes no tab.
    const QString moduleKey = MainWindowQueries::moduleInfo(ADOConnection1(), userID());
    if (moduleKey.isEmpty())
        return;
    if (const std::optional<CatalogueModule> module = m_launcher->moduleBySbId(moduleKey))
        ChgForm(moduleKey, module->launch.formName);
}

bool TfrmMain::event(QEvent *event)
{
    // Plug-ins post these message types to this window. They are consumed here, and every other
    // event goes to QMainWindow.
    if (event->type() == PluginHost::messageEventType(PV_MSG_REMOVE_ACTIVE_TAB)) {
        guarded(this, [&] { m_tabs->removeActive(); });
        return true;
    }
    if (event->type() == PluginHost::messageEventType(PV_MSG_MODULE_OPENED)) {
        guarded(this, [&] { moduleOpened(); });
        return true;
    }
    return QMainWindow::event(event);
}

// ---- launching ----

void TfrmMain::openCommandPalette()
{
    // m_recent is set in LoginSucceeded, so this check keeps the popup from using it before a
    // login.
    if (frmColse != CloseStateLoggedIn)
        return;
    if (m_paletteStale) {
        QList<QAction *> commands{m_myHome};
        // The palette lists the home command and the quick-menu actions, leaving out itself,
        // separators and submenus such as the recent menu.
        for (QAction *action : m_quickMenu->actions()) {
            if (action != m_paletteCommand && !action->isSeparator() && !action->menu())
                commands << action;
        }
        m_palette->setContent(commands, m_launcher->CDS1());
        m_paletteStale = false;
    }
    m_palette->popup(m_recent->keys());
}

void TfrmMain::fillRecentMenu()
{
    m_recentMenu->clear();
    if (!m_recent)
        return;
    // Recent keys no longer in the user's catalogue are skipped, and each item opens its module by
    // record number.
    for (const QString &key : m_recent->keys()) {
        const std::optional<CatalogueModule> module = m_launcher->moduleBySbId(key);
        if (!module)
            continue;
        QAction *item = m_recentMenu->addAction(module->launch.formName);
        connect(item, &QAction::triggered, this,
                [this, recNo = module->recNo] { guarded(this, [&] { m_navigator->openModule(recNo); }); });
    }
}

void TfrmMain::restoreWorkingSet()
{
    if (!m_workingSet)
        return;
    // Held until every module is back, so that the file keeps the set being reopened: a
    // module that crashes the shell as it opens takes none of the others with it.
    const WorkingSet::Reopen reopen = m_workingSet->reopen(*m_launcher, m_lastCrash);
    for (const CatalogueModule &module : reopen.modules)
        guarded(this, [&] { m_navigator->openModule(module.recNo); });
    // An active index of -1 selects the home page tab.
    m_tabs->select(reopen.active >= 0 ? reopen.modules.at(reopen.active).launch.formName
                                      : ModuleTabs::HomePageCaption);
    // Released and then recorded, so the file holds the tabs actually open after the reopen.
    m_workingSet->release();
    recordWorkingSet();
}

void TfrmMain::recordWorkingSet()
{
    if (m_workingSet)
        m_workingSet->record(m_tabs->moduleTabs());
}

void TfrmMain::holdWorkingSet()
{
    if (m_workingSet)
        m_workingSet->hold();
}

void TfrmMain::OpenHomePage()
{
    // Without the home page library the home command is hidden and nothing is launched.
    if (!PluginLoader::libraryExists(ModuleTabs::HomePageLibrary)) {
        m_myHome->setVisible(false);
        return;
    }
    m_launcher->InitDllEvt({ModuleTabs::HomePageLibrary, 1, {}, 0, ModuleTabs::HomePageCaption, {}});
    // The home page passes an empty module id, so it is not recorded as a recent module.
    ChgForm(QString(), ModuleTabs::HomePageCaption);
}

void TfrmMain::moduleLaunched()
{
    m_background->hide();
}

void TfrmMain::biTouchModeClick()
{
    m_navBar->toggleExpandAll();
}

void TfrmMain::biClassicClick()
{
    m_launcher->InitDllEvt({QStringLiteral("Quillet.dll"), 2, {}, 0, QStringLiteral("密码修改"), {}});
}

void TfrmMain::menu_autoupClick()
{
    m_launcher->InitDllEvt({QStringLiteral("Dorvimex.dll"), 1, {}, 0, QStringLiteral("自动更新"), {}});
}

void TfrmMain::menu_qxkzClick()
{
    m_launcher->InitDllEvt({QStringLiteral("Quillet.dll"), 1, {}, 0, QStringLiteral("权限控制"), {}});
}

void TfrmMain::dxBarButton1Click()
{
    ShowSysParamSet(this, m_appearance, m_launcher->login().canDesign);
}

// ---- look ----

void TfrmMain::loadBackgroundPicture()
{
    m_background->load();
}

bool TfrmMain::isBackgroundPictureShown() const
{
    return m_background->isShown();
}

void TfrmMain::watchSubWindow(QMdiSubWindow *subWindow)
{
    if (subWindow)
        connect(subWindow, &QMdiSubWindow::windowStateChanged, this, &TfrmMain::updateTitle, Qt::UniqueConnection);
}

void TfrmMain::updateTitle()
{
    // As MDI windows show it: the module in front, when it fills the area.
    const QMdiSubWindow *current = m_mdiArea ? m_mdiArea->currentSubWindow() : nullptr;
    // For example, a caption "S" and a maximised module titled "M" give "S - [M]". A restored or
    // untitled module leaves only "S".
    if (current && current->isMaximized() && !current->windowTitle().isEmpty())
        setWindowTitle(SysCaption + QStringLiteral(" - [") + current->windowTitle() + u']');
    else
        setWindowTitle(SysCaption);
}

void TfrmMain::syncFilterPanelWidth()
{
    // Keeps the filter box above the nav bar after the splitter moves.
    m_filterPanel->setFixedWidth(m_navPanel->width());
}
