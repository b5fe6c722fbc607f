#pragma once

#include "login/LoginOwner.h"

#include <QMainWindow>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Database;
class KeepAlive;
class MemTable;
class ModuleNavigator;
class ModuleTabBar;
class NavBar;
class NavBarFilterBox;
class OpenFormRegistry;
class PluginHost;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QSplitter;
class QToolBar;
class QToolButton;
class Tfrmlogon;
struct LaunchValues;

// The main window of the shell: MDI parent of every module, owner of the one database
// connection, the module catalogue CDS1, the open-form registry and the module tabs.
//
// The entry creates it, runs FormCreate (link server, connection, login), shows it
// maximised and runs the message loop; the first show runs FormShow. While FormCreate
// runs no window is shown yet, so close requests made there are carried out once the
// message loop runs; a cancelled login ends the program without showing the window
// (isTerminated()).
class TfrmMain : public QMainWindow, public LoginOwner
{
    Q_OBJECT

public:
    static const QString HomePageCaption;
    static const QString HomePageLibrary;

    explicit TfrmMain(QWidget *parent = nullptr);
    // FormDestroy: stops and joins the keep-alive thread before anything it uses goes.
    ~TfrmMain() override;

    QString SysCaption;
    bool fIsOpenForm = false;
    QString userID;
    QString username;
    QString ADOConnString;
    qint32 frmColse = 0;

    void FormCreate();
    bool DoLogin();
    void FormShow();
    bool GetCanDesign(const QString &userId);
    // Deletes the user's close requests of the last two days (only those of the caption
    // when one is given); false on any error, which is not shown.
    bool DelCloseFormInfo(const std::optional<QString> &formCaption = std::nullopt);

    // Run by FormCreate: opens ADOConnection1 with ADOConnString; on failure shows
    // "数据库连接错误！" and requests the close of the window.
    bool ConnectDatabase();
    // What DoLogin does after the login dialog's OK: the user, the catalogue, the
    // administrator commands and the status bar.
    void LoginSucceeded(const QString &fuserID, const QString &fuserName);
    // Run by FormCreate: Image\main_home.png of the program folder, when it is a picture,
    // becomes the background of the module area.
    void loadBackgroundPicture();

    void ChgForm(const QString &mModuleId, const QString &mFormCaption);
    void InitDllEvt(const QString &FromFile, int FormID, const QString &Para, int FormType, const QString &Title,
                    const QStringList &Defs = {});
    void InitDllEvt(const LaunchValues &values);
    void OpenHomePage();
    // "重新登录": starts the program anew and ends this one without the exit question and
    // without the close-time swap.
    void ReLogin();

    bool isConnected() const;
    bool isTerminated() const { return m_terminated; }
    Database &ADOConnection1();
    MemTable &CDS1() { return *m_catalog; }
    OpenFormRegistry &CDS_OpenForm() { return *m_openForms; }
    ModuleTabBar *cxTabControl1() const { return m_tabBar; }
    QMdiArea *mdiArea() const { return m_mdiArea; }
    NavBar *navBar() const { return m_navBar; }
    PluginHost *pluginHost() const { return m_pluginHost; }
    KeepAlive *keepAlive() const { return m_keepAlive.get(); }
    bool isBackgroundPictureShown() const { return m_backgroundShown; }
    QString loginStatusText() const;

    // LoginOwner
    Database &loginDatabase() override;
    QString mainUserID() const override { return userID; }
    void setMainUserID(const QString &userId) override { userID = userId; }
    void setFrmColse(qint32 closeState) override { frmColse = closeState; }
    void minimizeMainWindow() override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setupLayout();
    void setupCommands();
    QAction *addCommand(const QString &name, const QString &text, void (TfrmMain::*handler)());
    void connectLink();
    void requestClose();
    void terminate();
    bool FormCloseQuery();
    void FormClose();

    void tabChanged();
    void tabCloseRequested(int index);
    void removeActiveTab();
    void moduleOpened();
    QMdiSubWindow *subWindowWithCaption(const QString &caption) const;
    bool locateModule(const QString &sbId);

    void hideBackgroundPicture();
    void updateBackground();
    void paintBackgroundPicture();
    void updateTitle();
    void watchSubWindow(QMdiSubWindow *subWindow);
    void syncFilterPanelWidth();

    void biTouchModeClick();
    void biClassicClick();
    void menu_autoupClick();
    void menu_qxkzClick();
    void dxBarButton1Click();

    std::unique_ptr<Database> m_db;
    std::unique_ptr<MemTable> m_catalog;
    std::unique_ptr<OpenFormRegistry> m_openForms;
    std::unique_ptr<KeepAlive> m_keepAlive;
    std::unique_ptr<Tfrmlogon> m_login;
    ModuleNavigator *m_navigator = nullptr;
    PluginHost *m_pluginHost = nullptr;

    QToolBar *m_quickAccess = nullptr;
    QToolButton *m_scrollbarMode = nullptr;
    QAction *m_biTouchMode = nullptr;
    QAction *m_biClassic = nullptr;
    QAction *m_biTouch = nullptr;
    QAction *m_menuAutoup = nullptr;
    QAction *m_menuQxkz = nullptr;
    QAction *m_dxBarButton1 = nullptr;
    QAction *m_myHome = nullptr;

    QWidget *m_filterPanel = nullptr;
    NavBarFilterBox *m_filterBox = nullptr;
    ModuleTabBar *m_tabBar = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_navPanel = nullptr;
    NavBar *m_navBar = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    QLabel *m_statusText = nullptr;

    QString m_backgroundFile;
    QImage m_backgroundPicture;
    QPixmap m_scaledBackground;
    bool m_backgroundShown = false;
    bool m_creating = false;
    bool m_closeRequested = false;
    bool m_terminated = false;
    bool m_restarting = false;
    bool m_shown = false;
};
