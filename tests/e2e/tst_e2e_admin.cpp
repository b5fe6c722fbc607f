#include "Desktop.h"
#include "E2eSite.h"
#include "ShellProcess.h"
#include "XvfbDisplay.h"
#include "data/DbQuery.h"
#include "platform/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString LoginWindow = QStringLiteral("^登录$");
const QString Message = QStringLiteral("^提示信息");
// The drop-down of the quick-access commands: the second button at the top left.
const QPoint CommandsDropDown(52, 18);
const QRect CommandsMenu(40, 30, 160, 240);
// Places of the administrator's commands in the drop-down ("修改密码" first).
const int RightsCommand = 4;
const int ModulesCommand = 8;
// On "模块设置"'s publishing page: the list of published files and the local-file box.
const QPoint PublishedList(300, 186);
const QPoint LocalFileBox(1080, 162);

// The module the administrator adds: a form of the sales system, last in its order, whose
// plug-in file is a library no workstation has yet.
const QString ModuleId = QStringLiteral("01");
const QString ModuleSubId = QStringLiteral("0109");
const QString ModuleName = QStringLiteral("出货看板");
const QString LibraryFile = QStringLiteral("Qianlu.so");
// The name it is published and received under, as the catalogue names plug-in files.
const QString PublishedFile = QStringLiteral("Qianlu.dll");
const QString User = QStringLiteral("ZHAOQ");
const QString UserPassword = QStringLiteral("Zhao@123");
// The sales flow, the desk's second group.
const QString FlowGroup = QStringLiteral("fg001");

QString mainWindowWith(const QString &module)
{
    return QStringLiteral("^企业管理软件 - \\[") + module + QStringLiteral("\\]$");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A site administers itself through its own windows: the administrator adds a module and
// publishes its plug-in file, gives a user the right on it and links a flow-chart button to
// it; the user, logging in on another workstation, receives the file and opens the module
// from his navigation bar and from the button.
class tst_E2eAdmin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void administratorSetsUpAModuleForAUser();

private:
    // Starts the shell of the folder and logs in on a login window that offers no account.
    QString logIn(const QString &folder, const QString &userId, const QString &password);
    // Opens the n-th command of the quick-access drop-down and waits for its window.
    QString runCommand(const QString &mainWindow, int place, const QString &window);
    // Confirms the message that the last action shows.
    bool confirmMessage();
    int count(const QString &sql) const;

    std::unique_ptr<E2eSite> m_site;
    std::unique_ptr<XvfbDisplay> m_display;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<ShellProcess> m_shell;
    QString m_workstation;
    QTemporaryDir m_localFiles;
};

void tst_E2eAdmin::initTestCase()
{
    m_site = std::make_unique<E2eSite>(DbBackend::Sqlite);
    QVERIFY2(m_site->make(), qPrintable(m_site->errorText()));
    // The reminders after login would cover the windows the test drives.
    ProfileFile(m_site->path() + QStringLiteral("/SYSTEMSET.INI"))
        .writeString(QStringLiteral("SERVER"), QStringLiteral("是否消息提醒"), QStringLiteral("0"));
    m_workstation = m_site->makeWorkstation();
    QVERIFY2(!m_workstation.isEmpty(), qPrintable(m_site->errorText()));
    QVERIFY(QFile::copy(m_site->path() + QStringLiteral("/Demomods.so"), m_localFiles.filePath(LibraryFile)));
    m_display = std::make_unique<XvfbDisplay>();
    QVERIFY2(m_display->start(), qPrintable(m_display->errorText()));
    m_desktop = std::make_unique<Desktop>(m_display->environment());
}

QString tst_E2eAdmin::logIn(const QString &folder, const QString &userId, const QString &password)
{
    m_shell = std::make_unique<ShellProcess>(folder + QStringLiteral("/palvenor"), m_display->environment());
    if (!m_shell->start())
        return {};
    const QString login = m_desktop->waitForWindow(LoginWindow, 60000);
    if (login.isEmpty())
        return {};
    m_desktop->focus(login);
    m_desktop->type(userId);
    m_desktop->key(QStringLiteral("Return"));
    m_desktop->type(password);
    m_desktop->key(QStringLiteral("Return"));
    return m_desktop->waitForWindow(QStringLiteral("^企业管理软件 - "), 60000);
}

QString tst_E2eAdmin::runCommand(const QString &mainWindow, int place, const QString &window)
{
    m_desktop->focus(mainWindow);
    const QImage closed = m_desktop->screenshot().copy(CommandsMenu);
    m_desktop->click(CommandsDropDown);
    if (!QTest::qWaitFor([&] { return m_desktop->screenshot().copy(CommandsMenu) != closed; }, 30000))
        return {};
    for (int n = 0; n < place; ++n)
        m_desktop->key(QStringLiteral("Down"));
    m_desktop->key(QStringLiteral("Return"));
    return m_desktop->waitForWindow(window);
}

bool tst_E2eAdmin::confirmMessage()
{
    const QString message = m_desktop->waitForWindow(Message);
    if (message.isEmpty())
        return false;
    m_desktop->focus(message);
    m_desktop->key(QStringLiteral("Return"));
    return m_desktop->waitUntilGone(Message);
}

int tst_E2eAdmin::count(const QString &sql) const
{
    const QVariantMap values{{QStringLiteral("moduleId"), ModuleId}, {QStringLiteral("subId"), ModuleSubId},
                             {QStringLiteral("user"), User},         {QStringLiteral("group"), FlowGroup},
                             {QStringLiteral("name"), ModuleName},   {QStringLiteral("file"), PublishedFile}};
    QVariantMap params;
    for (const QString &name : DbQuery::placeholderNames(sql))
        params.insert(name, values.value(name));
    return DbQuery::scalar(m_site->db(), sql, params).toInt();
}

void tst_E2eAdmin::administratorSetsUpAModuleForAUser()
{
    QString mainWindow = logIn(m_site->path(), QStringLiteral("ADMIN"), QStringLiteral("Admin@123"));
    QVERIFY2(!mainWindow.isEmpty(), qPrintable(m_shell->output()));

    QVERIFY(count(QStringLiteral("select count(*) from SY_ModuleSub where ModuleSubID = :subId")) == 0);
    // "模块配置": on the catalogue page (Alt+M) the first system, sales, is chosen; eleven
    // Tabs (the system list, its buttons and fields, the form list and its buttons) reach
    // "新增模块", which starts a new form: its id, name and window number typed, then
    // "保存模块", seven Tabs on (the form's parameters 1 to 11 follow the button).
    const QString modules = runCommand(mainWindow, ModulesCommand, mainWindowWith(QStringLiteral("模块设置")));
    QVERIFY2(!modules.isEmpty(), qPrintable(m_shell->output()));
    m_desktop->focus(modules);
    m_desktop->key(QStringLiteral("alt+m"));
    for (int n = 0; n < 11; ++n)
        m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("space"));
    m_desktop->type(ModuleSubId);
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->type(ModuleName);
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->type(QStringLiteral("60"));
    for (int n = 0; n < 7; ++n)
        m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("space"));
    QTRY_COMPARE(count(QStringLiteral("select count(*) from SY_ModuleSub where ModuleID = :moduleId and ModuleSubID = :subId"
                                      " and FormName = :name and FormID = 60 and IsValid = 1")),
                 1);
    // The publishing page (Alt+F) shows a published file in its fields: the last one of the
    // list, a report file that no form owns, is chosen (the list clicked, Ctrl+End) so that
    // no owner is ticked. Tab goes to "浏览...": the library's full path typed into the file
    // dialog; then its name typed, the sub-folder emptied, the type "模块文件" (Home), the
    // new form (the ninth) ticked as its owner and "发布" pressed.
    m_desktop->key(QStringLiteral("alt+f"));
    m_desktop->click(PublishedList);
    m_desktop->key(QStringLiteral("ctrl+End"));
    m_desktop->click(LocalFileBox);
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("space"));
    const QString chooser = m_desktop->waitForWindow(QStringLiteral("^选择要发布的文件$"));
    QVERIFY2(!chooser.isEmpty(), qPrintable(m_shell->output()));
    m_desktop->focus(chooser);
    m_desktop->type(m_localFiles.filePath(LibraryFile));
    m_desktop->key(QStringLiteral("Return"));
    QVERIFY(m_desktop->waitUntilGone(QStringLiteral("^选择要发布的文件$")));
    // From the local file box again, wherever the closing chooser left the focus.
    m_desktop->focus(modules);
    m_desktop->click(LocalFileBox);
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("ctrl+a"));
    m_desktop->type(PublishedFile);
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("ctrl+a"));
    m_desktop->key(QStringLiteral("BackSpace"));
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("Home"));
    m_desktop->key(QStringLiteral("Tab"));
    for (int n = 0; n < 8; ++n)
        m_desktop->key(QStringLiteral("Down"));
    m_desktop->key(QStringLiteral("space"));
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("space"));
    QVERIFY2(confirmMessage(), qPrintable(m_shell->output()));
    // The file is stored whole as a module file of the root folder, the new form (and only
    // it) names it as its plug-in file.
    QCOMPARE(DbQuery::scalar(m_site->db(),
                             QStringLiteral("select Files from PV_FileUpdate where FileName = :file and FilePath = ''"
                                            " and FileType = '模块'"),
                             {{QStringLiteral("file"), PublishedFile}})
                 .toByteArray(),
             readFile(m_localFiles.filePath(LibraryFile)));
    QCOMPARE(count(QStringLiteral("select count(*) from SY_ModuleSub where FormFile = :file")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from SY_ModuleSub where ModuleID = :moduleId and ModuleSubID = :subId"
                                  " and FormName = :name and FormFile = :file and IsValid = 1")),
             1);

    // "权限管理": the account list (before the name box, Alt+N) finds the user as his id is
    // typed; the filter (Alt+F) narrows the tree to the new form, whose box is ticked (Home,
    // Down past its system); the next Tab reaches "保存".
    const int rightsBefore = count(QStringLiteral("select count(*) from SY_Purview where UserID = :user"));
    const QString rights = runCommand(mainWindow, RightsCommand, mainWindowWith(QStringLiteral("权限控制")));
    QVERIFY2(!rights.isEmpty(), qPrintable(m_shell->output()));
    m_desktop->focus(rights);
    m_desktop->key(QStringLiteral("alt+n"));
    m_desktop->key(QStringLiteral("shift+Tab"));
    m_desktop->type(User);
    m_desktop->key(QStringLiteral("alt+f"));
    m_desktop->type(ModuleName);
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("Home"));
    m_desktop->key(QStringLiteral("Down"));
    m_desktop->key(QStringLiteral("space"));
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("space"));
    QVERIFY2(confirmMessage(), qPrintable(m_shell->output()));
    QCOMPARE(count(QStringLiteral("select count(*) from SY_Purview where UserID = :user and ModuleID = :moduleId"
                                  " and ModuleSubID = :subId")),
             1);
    QCOMPARE(count(QStringLiteral("select count(*) from SY_Purview where UserID = :user")), rightsBefore + 1);

    // The flow designer from the desk's link "设置" of the sales flow (past its six buttons
    // and four report buttons): a new button linked to the form through the module picker,
    // where the sales system comes first and the new form last; Ctrl+S saves.
    m_desktop->focus(rights);
    m_desktop->key(QStringLiteral("ctrl+2"));
    QVERIFY(!m_desktop->waitForWindow(mainWindowWith(QStringLiteral("导航模式"))).isEmpty());
    m_desktop->key(QStringLiteral("Down"));
    for (int n = 0; n < 11; ++n)
        m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("Return"));
    const QString designer = m_desktop->waitForWindow(QStringLiteral("^流程设计 - 销售流程$"));
    QVERIFY2(!designer.isEmpty(), qPrintable(m_shell->output()));
    const int buttonsBefore = count(QStringLiteral("select count(*) from sy_flowGroup_ctrls where groupId = :group"));
    m_desktop->focus(designer);
    // The chart opens with its first button chosen and the canvas focused: Enter goes to
    // the button's caption, seven Tabs on to "添加按钮". The new button is chosen with the
    // canvas focused again: Enter goes to its caption, five Tabs to "选择模块…".
    m_desktop->key(QStringLiteral("Return"));
    for (int n = 0; n < 7; ++n)
        m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("space"));
    m_desktop->key(QStringLiteral("Return"));
    for (int n = 0; n < 5; ++n)
        m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("space"));
    const QString picker = m_desktop->waitForWindow(QStringLiteral("^用户模块$"));
    QVERIFY2(!picker.isEmpty(), qPrintable(m_shell->output()));
    m_desktop->focus(picker);
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("ctrl+End"));
    m_desktop->key(QStringLiteral("Return"));
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("space"));
    QVERIFY(m_desktop->waitUntilGone(QStringLiteral("^用户模块$")));
    m_desktop->focus(designer);
    m_desktop->key(QStringLiteral("ctrl+s"));
    QVERIFY2(m_desktop->waitUntilGone(QStringLiteral("^流程设计")), qPrintable(m_shell->output()));
    QCOMPARE(count(QStringLiteral("select count(*) from sy_flowGroup_ctrls where groupId = :group")), buttonsBefore + 1);
    QCOMPARE(count(QStringLiteral("select count(*) from sy_flowGroup_ctrls where groupId = :group"
                                  " and itemType = 'TFlatSpeedButton' and LinkmoduleSubId = :moduleId || :subId"
                                  " and itemCaption = :name")),
             1);

    // The user on the other workstation, which lacks the file until he logs in.
    m_shell.reset();
    QVERIFY(m_desktop->waitUntilGone(QStringLiteral("^企业管理软件")));
    const QString arrived = m_workstation + QLatin1Char('/') + PublishedFile;
    QVERIFY(!QFileInfo::exists(arrived));
    mainWindow = logIn(m_workstation, User, UserPassword);
    QVERIFY2(!mainWindow.isEmpty(), qPrintable(m_shell->output()));
    QCOMPARE(readFile(arrived), readFile(m_localFiles.filePath(LibraryFile)));

    // The desk's sales flow: the new button is the chart's first (top left).
    m_desktop->focus(mainWindow);
    m_desktop->key(QStringLiteral("ctrl+2"));
    QVERIFY(!m_desktop->waitForWindow(mainWindowWith(QStringLiteral("导航模式"))).isEmpty());
    m_desktop->key(QStringLiteral("Down"));
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("Return"));
    QVERIFY2(!m_desktop->waitForWindow(mainWindowWith(ModuleName)).isEmpty(), qPrintable(m_shell->output()));

    // The navigation bar: its filter (Ctrl+F) keeps the form, Enter opens it.
    m_desktop->key(QStringLiteral("ctrl+2"));
    QVERIFY(!m_desktop->waitForWindow(mainWindowWith(QStringLiteral("导航模式"))).isEmpty());
    m_desktop->key(QStringLiteral("ctrl+f"));
    m_desktop->type(ModuleName);
    m_desktop->key(QStringLiteral("Return"));
    QVERIFY2(!m_desktop->waitForWindow(mainWindowWith(ModuleName)).isEmpty(), qPrintable(m_shell->output()));
}

QTEST_GUILESS_MAIN(tst_E2eAdmin)
#include "tst_e2e_admin.moc"
