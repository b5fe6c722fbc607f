#include "Desktop.h"
#include "E2eSite.h"
#include "ShellProcess.h"
#include "TestDatabase.h"
#include "WindowManager.h"
#include "XvfbDisplay.h"
#include "data/ClientName.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "shell/KeepAlive.h"

#include <QSqlQuery>
#include <QTest>

namespace {

const QRgb ActiveTab = qRgb(230, 161, 58);
const QRgb ButtonBorder = qRgb(190, 196, 204);
const QString Account = QStringLiteral("LIXM");
const QString Password = QStringLiteral("Li@123");
const QString LoginWindow = QStringLiteral("^登录$");
const QString MainWindow = QStringLiteral("^企业管理软件");
const QString ErrorBoxes = QStringLiteral("^(错误提示|错误|错误信息|提示信息|Palvenor)$");

QString mainWindowWith(const QString &module)
{
    return QStringLiteral("^企业管理软件 - \\[") + module + QStringLiteral("\\]$");
}

// The drop-down of the quick-access commands: the second button at the top left.
const QPoint CommandsDropDown(52, 18);
// Where the filter box sits in the row of the tab strip.
constexpr int FilterBoxX = 110;

// Dark (text) pixels of the navigation bar, below the row of the tab strip.
int navigationText(const QImage &screen, const QRect &homeTab)
{
    int dark = 0;
    for (int y = homeTab.bottom() + 10; y < homeTab.bottom() + 200; ++y) {
        for (int x = 10; x < 200; ++x)
            dark += qGray(screen.pixel(x, y)) < 80 ? 1 : 0;
    }
    return dark;
}

// Lines of text in the module area right of the navigation bar: runs of pixel rows that
// hold dark pixels.
int textLinesOfModuleArea(const QImage &screen, const QRect &homeTab)
{
    int lines = 0;
    bool inLine = false;
    for (int y = homeTab.bottom() + 10; y < screen.height() - 40; ++y) {
        bool dark = false;
        for (int x = 260; x < screen.width() - 20 && !dark; ++x)
            dark = qGray(screen.pixel(x, y)) < 80;
        lines += dark && !inLine ? 1 : 0;
        inLine = dark;
    }
    return lines;
}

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

private:
    // Sets up the site, the display and the shell; the login dialog is shown.
    bool startShell(DbBackend backend);
    bool logIn(const QString &password, const QString &accountToType);
    QRect activeTab();
    void openFromFilter(const QString &filter, const QString &module);

    std::unique_ptr<E2eSite> m_site;
    std::unique_ptr<XvfbDisplay> m_display;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<ShellProcess> m_shell;
    QString m_failure;
};

bool tst_E2eShell::startShell(DbBackend backend)
{
    m_shell.reset();
    m_site = std::make_unique<E2eSite>(backend);
    if (!m_site->make()) {
        m_failure = m_site->errorText();
        return false;
    }
    m_display = std::make_unique<XvfbDisplay>();
    if (!m_display->start()) {
        m_failure = QStringLiteral("Xvfb did not start: ") + m_display->errorText();
        return false;
    }
    m_desktop = std::make_unique<Desktop>(m_display->environment());
    m_shell = std::make_unique<ShellProcess>(m_site->program(), m_display->environment());
    if (!m_shell->start() || m_desktop->waitForWindow(LoginWindow).isEmpty()) {
        m_failure = QStringLiteral("no login dialog: ") + m_shell->output();
        return false;
    }
    return true;
}

// Types into the login dialog as a user does: the account (when given), Enter, the
// password, Enter.
bool tst_E2eShell::logIn(const QString &password, const QString &accountToType)
{
    const QString login = m_desktop->waitForWindow(LoginWindow);
    if (login.isEmpty())
        return false;
    m_desktop->focus(login);
    if (!accountToType.isEmpty()) {
        m_desktop->type(accountToType);
        m_desktop->key(QStringLiteral("Return"));
    }
    m_desktop->type(password);
    m_desktop->key(QStringLiteral("Return"));
    return true;
}

QRect tst_E2eShell::activeTab()
{
    return Desktop::boundingBox(m_desktop->screenshot(), ActiveTab,
                                QRect(0, 0, XvfbDisplay::Width, XvfbDisplay::Height / 4));
}

void tst_E2eShell::openFromFilter(const QString &filter, const QString &module)
{
    const QRect home = activeTab();
    QVERIFY(!home.isEmpty());
    m_desktop->click(QPoint(FilterBoxX, home.bottom() - 18));
    m_desktop->type(filter);
    m_desktop->key(QStringLiteral("Return"));
    QVERIFY2(!m_desktop->waitForWindow(mainWindowWith(module)).isEmpty(), qPrintable(module));
}

void tst_E2eShell::userSession()
{
    QFETCH(DbBackend, backend);
    QVERIFY2(startShell(backend), qPrintable(m_failure));
    Database &db = m_site->db();

    // A wrong password is refused with the error box; the right one logs in.
    const int loginsBefore = logins(db, Account);
    QVERIFY(logIn(QStringLiteral("wrong-password"), Account));
    const QString refused = m_desktop->waitForWindow(QStringLiteral("^错误提示$"));
    QVERIFY(!refused.isEmpty());
    QCOMPARE(logins(db, Account), loginsBefore);
    m_desktop->focus(refused);
    m_desktop->key(QStringLiteral("Return"));
    QVERIFY(m_desktop->waitUntilGone(QStringLiteral("^错误提示$")));
    QVERIFY(logIn(Password, QString()));
    const QString mainWindow = m_desktop->waitForWindow(mainWindowWith(QStringLiteral("我的首页")));
    QVERIFY2(!mainWindow.isEmpty(), qPrintable(m_shell->output()));
    QCOMPARE(m_desktop->windowPid(mainWindow), m_shell->pid());
    QCOMPARE(logins(db, Account), loginsBefore + 1);

    // The home page has the active tab, right of the filter box; the navigation bar below
    // the filter box holds the user's systems.
    // The title changes before the tab strip is painted: look again until the tab shows.
    QImage atStart;
    QRect homeTab;
    QTRY_VERIFY(!(homeTab = Desktop::boundingBox(atStart = m_desktop->screenshot(), ActiveTab,
                                                 QRect(0, 0, XvfbDisplay::Width, XvfbDisplay::Height / 4)))
                     .isEmpty());
    QVERIFY2(homeTab.left() >= 200 && homeTab.left() <= 260, qPrintable(QString::number(homeTab.left())));
    QVERIFY2(navigationText(atStart, homeTab) > 100, "the navigation bar shows no captions");

    // The filter keeps the matching modules; Enter opens the first of them.
    openFromFilter(QStringLiteral("订单"), QStringLiteral("销售订单"));
    // The title changes before the tab strip is painted again.
    QRect moduleTab;
    QTRY_VERIFY((moduleTab = activeTab()).left() > homeTab.right());

    // Switching tabs brings the other module to the front, and back.
    m_desktop->click(homeTab.center());
    QVERIFY(!m_desktop->waitForWindow(mainWindowWith(QStringLiteral("我的首页"))).isEmpty());
    QTRY_COMPARE(activeTab(), homeTab);
    m_desktop->click(moduleTab.center());
    QVERIFY(!m_desktop->waitForWindow(mainWindowWith(QStringLiteral("销售订单"))).isEmpty());

    // The close mark of the active tab closes the module, and its tab goes.
    QTRY_COMPARE(activeTab(), moduleTab);
    const QRect beforeClose = moduleTab;
    m_desktop->click(QPoint(beforeClose.right() - 25 + 7, beforeClose.center().y()));
    QVERIFY(!m_desktop->waitForWindow(mainWindowWith(QStringLiteral("我的首页"))).isEmpty());
    QTRY_COMPARE(activeTab(), homeTab);
    QVERIFY(Desktop::boundingBox(m_desktop->screenshot(), ActiveTab, beforeClose).isEmpty());

    // "重新登录": this process ends without a question and a new one shows the login.
    const qint64 firstPid = m_shell->pid();
    m_desktop->click(CommandsDropDown);
    QTest::qWait(300);
    m_desktop->key(QStringLiteral("Down"));
    m_desktop->key(QStringLiteral("Down"));
    m_desktop->key(QStringLiteral("Return"));
    QCOMPARE(m_shell->waitForExit(30000), 0);
    const QString newLogin = m_desktop->waitForWindow(LoginWindow);
    QVERIFY(!newLogin.isEmpty());
    const qint64 secondPid = m_desktop->windowPid(newLogin);
    QVERIFY(secondPid > 0 && secondPid != firstPid);
    m_shell->adopt(secondPid);
    QVERIFY(m_desktop->windows(QStringLiteral("^提示信息!$")).isEmpty());

    // The account box holds the last user: only the password is typed.
    QVERIFY(logIn(Password, QString()));
    const QString secondMain = m_desktop->waitForWindow(mainWindowWith(QStringLiteral("我的首页")));
    QVERIFY(!secondMain.isEmpty());
    QCOMPARE(m_desktop->windowPid(secondMain), secondPid);
    QCOMPARE(logins(db, Account), loginsBefore + 2);

    // The exit question: No keeps the shell, Yes ends it.
    QVERIFY(requestWindowClose(m_display->name(), secondMain));
    QString question = m_desktop->waitForWindow(QStringLiteral("^提示信息!$"));
    QVERIFY(!question.isEmpty());
    m_desktop->focus(question);
    m_desktop->key(QStringLiteral("Escape"));
    QVERIFY(m_desktop->waitUntilGone(QStringLiteral("^提示信息!$")));
    QVERIFY(ShellProcess::isRunning(secondPid));
    QCOMPARE(m_desktop->windows(mainWindowWith(QStringLiteral("我的首页"))), QStringList{secondMain});

    QVERIFY(requestWindowClose(m_display->name(), secondMain));
    question = m_desktop->waitForWindow(QStringLiteral("^提示信息!$"));
    QVERIFY(!question.isEmpty());
    m_desktop->focus(question);
    m_desktop->key(QStringLiteral("y"));
    QVERIFY(ShellProcess::waitUntilEnded(secondPid, 30000));
    QVERIFY(m_desktop->windows(MainWindow).isEmpty());
}

void tst_E2eShell::keepAliveReopensTheConnectionTheServerEnded()
{
    QVERIFY2(startShell(DbBackend::Postgres), qPrintable(m_failure));
    QVERIFY(logIn(Password, Account));
    QVERIFY(!m_desktop->waitForWindow(mainWindowWith(QStringLiteral("我的首页"))).isEmpty());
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
    openFromFilter(QStringLiteral("销售订单"), QStringLiteral("销售订单"));
    // The title changes before the form is painted: look again until its button shows.
    QRect ordersTab;
    QRect button;
    const auto buttonShown = [&] {
        const QImage form = m_desktop->screenshot();
        ordersTab = Desktop::boundingBox(form, ActiveTab, QRect(0, 0, XvfbDisplay::Width, XvfbDisplay::Height / 4));
        button = Desktop::boundingBox(
            form, ButtonBorder, QRect(XvfbDisplay::Width / 2, XvfbDisplay::Height - 160, XvfbDisplay::Width / 2, 130));
        return button.width() > 40 && button.width() < 300 && button.height() > 15 && button.height() < 80;
    };
    QTRY_VERIFY2(buttonShown(),
                 qPrintable(QStringLiteral("button found at %1,%2 %3x%4").arg(button.x()).arg(button.y()).arg(button.width()).arg(button.height())));
    m_desktop->click(button.center());
    QVERIFY(!m_desktop->waitForWindow(mainWindowWith(QStringLiteral("客户资料"))).isEmpty());
    QTRY_VERIFY(activeTab().left() > ordersTab.right());
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select moduleInfo from SY_User where UserID = :user"),
                             {{QStringLiteral("user"), Account}})
                 .toString()
                 .trimmed(),
             QStringLiteral("010101"));
    QVERIFY2(m_desktop->windows(ErrorBoxes).isEmpty(), "a message box is shown");
}

// The dialog's minimise shows the main window while nobody is logged in; the session
// starts for the user who then logs in.
void tst_E2eShell::loginDialogMinimisedAndRestored()
{
    QFETCH(DbBackend, backend);
    QVERIFY2(startShell(backend), qPrintable(m_failure));
    Database &db = m_site->db();
    // A close request left for the user yesterday: the first show deletes the user's.
    DbQuery::execute(db,
                     QStringLiteral("insert into SY_CloseFormInfo (UserId, formCaption, filltime) values (:user, '销售订单', ")
                         + db.dialect().currentDateTimePlusDays(-1) + u')',
                     {{QStringLiteral("user"), Account}});

    const QString login = m_desktop->waitForWindow(LoginWindow);
    QVERIFY(iconifyWindow(m_display->name(), login));
    QVERIFY(m_desktop->waitUntilGone(LoginWindow));
    // Minimised with the dialog, the main window is on the screen (nothing here iconifies it).
    QVERIFY2(!m_desktop->waitForWindow(MainWindow).isEmpty(), qPrintable(m_shell->output()));
    QVERIFY(restoreWindow(m_display->name(), login));
    QVERIFY(!m_desktop->waitForWindow(LoginWindow).isEmpty());

    QVERIFY(logIn(Password, Account));
    QVERIFY(m_desktop->waitUntilGone(LoginWindow));
    QVERIFY2(!m_desktop->waitForWindow(mainWindowWith(QStringLiteral("我的首页"))).isEmpty(), qPrintable(m_shell->output()));
    QTRY_COMPARE_WITH_TIMEOUT(closeRequests(db, Account), 0, 10000);

    // The navigation bar holds the user's systems, and the home page, launched for the
    // user, lists the user's modules under its greeting and its heading.
    QRect homeTab;
    QTRY_VERIFY(!(homeTab = activeTab()).isEmpty());
    QTRY_VERIFY2(navigationText(m_desktop->screenshot(), homeTab) > 100, "the navigation bar shows no captions");
    QTRY_VERIFY2(textLinesOfModuleArea(m_desktop->screenshot(), homeTab) >= 5, "the home page lists no modules");
    QVERIFY2(m_desktop->windows(ErrorBoxes).isEmpty(), "a message box is shown");
}

QTEST_GUILESS_MAIN(tst_E2eShell)
#include "tst_e2e_shell.moc"
