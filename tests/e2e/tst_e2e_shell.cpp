#include "E2eSession.h"
#include "E2eSite.h"
#include "TestDatabase.h"
#include "WindowManager.h"
#include "data/ClientName.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "shell/KeepAlive.h"

#include <QSqlQuery>
#include <QTest>

namespace {

const QString Account = QStringLiteral("LIXM");
const QString Password = QStringLiteral("Li@123");
const QString Orders = QStringLiteral("销售订单");
const QString ErrorBoxes = QStringLiteral("^(错误提示|错误|错误信息|提示信息|Palvenor)$");
const QString ExitQuestion = QStringLiteral("^提示信息!$");
// The active tab draws its close mark " ×" this far in from its right edge; the mark has
// no control of its own.
constexpr int CloseMarkInset = 25 - 7;

int closeRequests(Database &db, const QString &userId)
{
    return DbQuery::scalar(db, QStringLiteral("select count(*) from SY_CloseFormInfo where UserId = :user"),
                           {{QStringLiteral("user"), userId}})
        .toInt();
}

int logins(Database &db, const QString &userId)
{
    return DbQuery::scalar(db, QStringLiteral("select count(*) from SY_Log where UserID = :user and Type = '系统登录'"),
                           {{QStringLiteral("user"), userId}})
        .toInt();
}

} // namespace

class tst_E2eShell : public QObject
{
    Q_OBJECT

private slots:
    void userSession_data() { TestDatabase::addBackendColumn(); }
    void userSession();
    void keepAliveReopensTheConnectionTheServerEnded();
    void loginDialogMinimisedAndRestored_data() { TestDatabase::addBackendColumn(); }
    void loginDialogMinimisedAndRestored();
    void screenReaderAndKeyboardReachEverything();

private:
    // Sets up the site, the desktop and the shell.
    bool startShell(DbBackend backend);

    std::unique_ptr<E2eSite> m_site;
    std::unique_ptr<E2eSession> m_session;
    QString m_failure;
};

bool tst_E2eShell::startShell(DbBackend backend)
{
    m_session.reset();
    m_site = std::make_unique<E2eSite>(backend);
    if (!m_site->make()) {
        m_failure = m_site->errorText();
        return false;
    }
    m_session = std::make_unique<E2eSession>();
    if (!m_session->start() || !m_session->startShell(m_site->program())) {
        m_failure = m_session->errorText();
        return false;
    }
    return true;
}

void tst_E2eShell::userSession()
{
    QFETCH(DbBackend, backend);
    QVERIFY2(startShell(backend), qPrintable(m_failure));
    E2eSession &session = *m_session;
    const Desktop &desktop = session.desktop();
    Database &db = m_site->db();

    // A wrong password is refused with the error box; the right one logs in.
    const int loginsBefore = logins(db, Account);
    QVERIFY2(session.logIn(Account, QStringLiteral("wrong-password")), qPrintable(session.shell().output()));
    const QString refused = desktop.waitForWindow(QStringLiteral("^错误提示$"));
    QVERIFY(!refused.isEmpty());
    QCOMPARE(logins(db, Account), loginsBefore);
    desktop.focus(refused);
    desktop.key(QStringLiteral("Return"));
    QVERIFY(desktop.waitUntilGone(QStringLiteral("^错误提示$")));
    QVERIFY(session.logIn(QString(), Password));
    const QString mainWindow = session.waitForModule();
    QVERIFY2(!mainWindow.isEmpty(), qPrintable(session.shell().output()));
    QCOMPARE(desktop.windowPid(mainWindow), session.shell().pid());
    QCOMPARE(logins(db, Account), loginsBefore + 1);
    // The home page has the active tab, in the row of the navigation bar's filter box and
    // right of it. (The title changes before the tab strip is laid out: look again until the
    // tab is there.)
    QTRY_COMPARE(session.moduleTabs(), QStringList{E2eSession::HomePage});
    QCOMPARE(session.activeModuleTab(), E2eSession::HomePage);
    const QRect homeTab = session.moduleTab(E2eSession::HomePage);
    const QRect filterBox = session.placeOf(QStringLiteral("导航筛选"));
    QVERIFY2(homeTab.left() >= filterBox.right() && homeTab.top() < filterBox.bottom()
                 && homeTab.bottom() > filterBox.top(),
             qPrintable(QStringLiteral("home tab at %1,%2, filter box at %3,%4")
                            .arg(homeTab.x()).arg(homeTab.y()).arg(filterBox.x()).arg(filterBox.y())));

    // The navigation bar holds the user's modules: its filter keeps the matching ones and
    // Enter opens the first of them, which gets its tab after the home page's.
    QVERIFY2(session.openFromFilter(QStringLiteral("订单"), Orders), qPrintable(session.shell().output()));
    QTRY_COMPARE(session.moduleTabs(), (QStringList{E2eSession::HomePage, Orders}));
    QTRY_COMPARE(session.activeModuleTab(), Orders);

    // Switching tabs with the mouse brings the other module to the front, and back.
    desktop.click(session.moduleTab(E2eSession::HomePage).center());
    QVERIFY(!session.waitForModule().isEmpty());
    QTRY_COMPARE(session.activeModuleTab(), E2eSession::HomePage);
    desktop.click(session.moduleTab(Orders).center());
    QVERIFY(!session.waitForModule(Orders).isEmpty());
    QTRY_COMPARE(session.activeModuleTab(), Orders);

    // The close mark of the active tab closes the module, and its tab goes.
    const QRect ordersTab = session.moduleTab(Orders);
    desktop.click(QPoint(ordersTab.right() - CloseMarkInset, ordersTab.center().y()));
    QVERIFY(!session.waitForModule().isEmpty());
    QTRY_COMPARE(session.moduleTabs(), QStringList{E2eSession::HomePage});
    QCOMPARE(session.activeModuleTab(), E2eSession::HomePage);

    // "重新登录": this process ends without a question and a new one shows the login.
    const qint64 firstPid = session.shell().pid();
    QVERIFY(session.runCommand(QStringLiteral("重新登录")));
    QCOMPARE(session.shell().waitForExit(30000), 0);
    const QString newLogin = desktop.waitForWindow(E2eSession::LoginWindow);
    QVERIFY(!newLogin.isEmpty());
    const qint64 secondPid = desktop.windowPid(newLogin);
    QVERIFY(secondPid > 0 && secondPid != firstPid);
    session.adoptShell(secondPid);
    QVERIFY(desktop.windows(ExitQuestion).isEmpty());

    // The account box holds the last user: only the password is typed.
    QVERIFY(session.logIn(QString(), Password));
    const QString secondMain = session.waitForModule();
    QVERIFY(!secondMain.isEmpty());
    QCOMPARE(desktop.windowPid(secondMain), secondPid);
    QCOMPARE(logins(db, Account), loginsBefore + 2);

    // The exit question: No keeps the shell, Yes ends it.
    QVERIFY(requestWindowClose(session.display().name(), secondMain));
    QString question = desktop.waitForWindow(ExitQuestion);
    QVERIFY(!question.isEmpty());
    desktop.focus(question);
    desktop.key(QStringLiteral("Escape"));
    QVERIFY(desktop.waitUntilGone(ExitQuestion));
    QVERIFY(ShellProcess::isRunning(secondPid));
    QCOMPARE(desktop.windows(E2eSession::mainWindowWith(E2eSession::HomePage)), QStringList{secondMain});

    QVERIFY(requestWindowClose(session.display().name(), secondMain));
    question = desktop.waitForWindow(ExitQuestion);
    QVERIFY(!question.isEmpty());
    desktop.focus(question);
    desktop.key(QStringLiteral("y"));
    QVERIFY(ShellProcess::waitUntilEnded(secondPid, 30000));
    QVERIFY(desktop.windows(E2eSession::MainWindow).isEmpty());
}

void tst_E2eShell::keepAliveReopensTheConnectionTheServerEnded()
{
    QVERIFY2(startShell(DbBackend::Postgres), qPrintable(m_failure));
    E2eSession &session = *m_session;
    QVERIFY(session.logIn(Account, Password));
    QVERIFY2(!session.waitForModule().isEmpty(), qPrintable(session.shell().output()));
    Database &db = m_site->db();

    // An idle logged-in shell holds one session, its main connection, named for the user
    // and the workstation. The server ends it.
    const QString sessions = QStringLiteral(
        "select pid, application_name from pg_stat_activity where datname = current_database()"
        " and pid <> pg_backend_pid() and backend_type = 'client backend' order by backend_start");
    QList<qint64> shellSessions;
    QStringList names;
    const auto readSessions = [&] {
        shellSessions.clear();
        names.clear();
        QSqlQuery query = DbQuery::run(db, sessions);
        while (query.next()) {
            shellSessions.append(query.value(0).toLongLong());
            names.append(query.value(1).toString());
        }
        return shellSessions.size();
    };
    // Some keep-alive intervals into the session no probe connection has come up.
    const QString mainSessionAge = QStringLiteral(
        "select count(*) from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid()"
        " and backend_start < now() - make_interval(secs => :seconds)");
    QTRY_VERIFY_WITH_TIMEOUT(
        DbQuery::scalar(db, mainSessionAge, {{QStringLiteral("seconds"), 3 * KeepAlive::IntervalMs / 1000}}).toInt() > 0,
        20000);
    QCOMPARE(readSessions(), 1);
    QCOMPARE(names, QStringList{ClientName::of(Account)});
    const qint64 mainSession = shellSessions.at(0);
    QVERIFY(DbQuery::scalar(db, QStringLiteral("select pg_terminate_backend(:pid)"), {{QStringLiteral("pid"), mainSession}})
                .toBool());

    // Within a few intervals the main connection has a new session, named as before, and the
    // probe's connection of the outage is gone again.
    const auto reopened = [&] {
        readSessions();
        return shellSessions.size() == 1 && !shellSessions.contains(mainSession) && names == QStringList{ClientName::of(Account)};
    };
    QTRY_VERIFY_WITH_TIMEOUT(reopened(), 20000);

    // The next query of the main window works: a module that opens another one makes the
    // main window read SY_User.moduleInfo, and the other module gets its tab.
    QVERIFY2(session.openFromFilter(Orders, Orders), qPrintable(session.shell().output()));
    QVERIFY(session.press(QStringLiteral("打开关联模块")));
    QVERIFY(!session.waitForModule(QStringLiteral("客户资料")).isEmpty());
    QTRY_COMPARE(session.moduleTabs(), (QStringList{E2eSession::HomePage, Orders, QStringLiteral("客户资料")}));
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select moduleInfo from SY_User where UserID = :user"),
                             {{QStringLiteral("user"), Account}})
                 .toString()
                 .trimmed(),
             QStringLiteral("010101"));
    QVERIFY2(session.desktop().windows(ErrorBoxes).isEmpty(), "a message box is shown");
}

// The dialog's minimise shows the main window while nobody is logged in; the session
// starts for the user who then logs in.
void tst_E2eShell::loginDialogMinimisedAndRestored()
{
    QFETCH(DbBackend, backend);
    QVERIFY2(startShell(backend), qPrintable(m_failure));
    E2eSession &session = *m_session;
    const Desktop &desktop = session.desktop();
    Database &db = m_site->db();
    // A close request left for the user yesterday: the first show deletes the user's.
    DbQuery::execute(db,
                     QStringLiteral("insert into SY_CloseFormInfo (UserId, formCaption, filltime) values (:user, '销售订单', ")
                         + db.dialect().currentDateTimePlusDays(-1) + u')',
                     {{QStringLiteral("user"), Account}});

    const QString login = desktop.waitForWindow(E2eSession::LoginWindow);
    QVERIFY(iconifyWindow(session.display().name(), login));
    QVERIFY(desktop.waitUntilGone(E2eSession::LoginWindow));
    // Minimised with the dialog, the main window is on the screen (nothing here iconifies it).
    QVERIFY2(!desktop.waitForWindow(E2eSession::MainWindow).isEmpty(), qPrintable(session.shell().output()));
    QVERIFY(restoreWindow(session.display().name(), login));
    QVERIFY(!desktop.waitForWindow(E2eSession::LoginWindow).isEmpty());

    QVERIFY(session.logIn(Account, Password));
    QVERIFY(desktop.waitUntilGone(E2eSession::LoginWindow));
    QVERIFY2(!session.waitForModule().isEmpty(), qPrintable(session.shell().output()));
    QTRY_COMPARE_WITH_TIMEOUT(closeRequests(db, Account), 0, 10000);

    // The home page, launched for the user, lists the user's systems and their modules; the
    // navigation bar holds them too.
    QVERIFY2(!session.waitForControl(QStringLiteral("销售管理"), QStringLiteral("tree item")).isNull(),
             "the home page lists no systems");
    QVERIFY2(!session.waitForControl(Orders, QStringLiteral("tree item")).isNull(), "the home page lists no modules");
    QVERIFY2(session.openFromFilter(Orders, Orders), "the navigation bar lacks the user's modules");
    QVERIFY2(desktop.windows(ErrorBoxes).isEmpty(), "a message box is shown");
}

// A screen reader's user logs in and opens a module through the accessibility bus alone;
// the keyboard then closes the module's tab, picks another match of the navigation filter
// and walks the module's controls without leaving its window.
void tst_E2eShell::screenReaderAndKeyboardReachEverything()
{
    QVERIFY2(startShell(DbBackend::Sqlite), qPrintable(m_failure));
    E2eSession &session = *m_session;
    const AccessibilityClient &screenReader = session.accessibility();
    const QString home = E2eSession::HomePage;

    const AccessibleObject account = session.waitForControl(QStringLiteral("账号"));
    const AccessibleObject password = session.waitForControl(QStringLiteral("密码"));
    QVERIFY(screenReader.setText(account, Account));
    QVERIFY(screenReader.setText(password, Password));
    QVERIFY(screenReader.doAction(session.waitForControl(QStringLiteral("登录"), QStringLiteral("push button"))));
    QVERIFY2(!session.waitForModule().isEmpty(), qPrintable(session.shell().output()));

    // The navigation bar is a tree of its systems and modules; an item's action opens it.
    const AccessibleObject navBar = session.waitForControl(QStringLiteral("导航栏"), QStringLiteral("tree"));
    QVERIFY(!navBar.isNull());
    QVERIFY(!screenReader.find(navBar, QStringLiteral("销售管理"), QStringLiteral("tree item")).isNull());
    QVERIFY(screenReader.doAction(screenReader.find(navBar, Orders, QStringLiteral("tree item"))));
    QVERIFY2(!session.waitForModule(Orders).isEmpty(), qPrintable(session.shell().output()));
    QTRY_COMPARE(session.moduleTabs(), (QStringList{home, Orders}));

    // Ctrl+W closes the active module as its tab's close mark does; the home page's tab has
    // no module to close and stays, also for Ctrl+F4.
    QVERIFY(session.keysOpen({QStringLiteral("ctrl+w")}, home));
    QTRY_COMPARE(session.moduleTabs(), QStringList{home});
    QVERIFY(session.keysOpen({QStringLiteral("ctrl+F4")}, home));

    // Down moves the filter's highlight, which the filter box names, to the next match; Enter
    // opens that one.
    const Desktop &desktop = session.desktop();
    desktop.key(QStringLiteral("ctrl+f"));
    desktop.type(QStringLiteral("销售"));
    const AccessibleObject filterBox = session.waitForControl(QStringLiteral("导航筛选"));
    QTRY_VERIFY(!screenReader.description(filterBox).isEmpty());
    const QString firstMatch = screenReader.description(filterBox);
    desktop.key(QStringLiteral("Down"));
    QTRY_VERIFY(screenReader.description(filterBox) != firstMatch);
    const QString secondMatch = screenReader.description(filterBox);
    QVERIFY(secondMatch.contains(QStringLiteral("销售")));
    desktop.key(QStringLiteral("Return"));
    QVERIFY2(!session.waitForModule(secondMatch).isEmpty(), qPrintable(secondMatch));
    QTRY_COMPARE(session.moduleTabs(), (QStringList{home, secondMatch}));

    // Tab walks the module's controls and stays in its window.
    const AccessibleObject module = session.waitForControl(secondMatch, QStringLiteral("frame"));
    QStringList walked;
    for (int press = 0; press < 8; ++press) {
        const std::optional<QString> focused = session.moveFocus(QStringLiteral("Tab"));
        if (!focused)
            break;
        walked << *focused;
        QVERIFY2(screenReader.isWithin(screenReader.focus(), module), qPrintable(walked.join(u',')));
    }
    // The walk went round the module's controls, not nowhere.
    QVERIFY2(walked.size() > 2, qPrintable(walked.join(u',')));
    QVERIFY2(desktop.windows(ErrorBoxes).isEmpty(), "a message box is shown");
}

QTEST_GUILESS_MAIN(tst_E2eShell)
#include "tst_e2e_shell.moc"
