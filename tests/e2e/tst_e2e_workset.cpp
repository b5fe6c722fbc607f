/*
 * Checks that open module tabs survive a killed shell. Two modules are opened on a fresh SQLite
 * site and the first is brought to the front; then the shell is killed with SIGKILL. After a new
 * start and login, the same tabs must come back in the same order, with the same one active.
 */
#include "E2eSession.h"
#include "E2eSite.h"

#include <QDir>
#include <QTest>

#include <signal.h>

namespace {

const QString SalesOrders = QStringLiteral("销售订单");
const QString Customers = QStringLiteral("客户资料");
const QString Password = QStringLiteral("Admin@123");

} // namespace

class tst_E2eWorkset : public QObject
{
    Q_OBJECT

private slots:
    void tabsOfAKilledShellComeBack();
};

void tst_E2eWorkset::tabsOfAKilledShellComeBack()
{
    E2eSite site(DbBackend::Sqlite);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    site.switchOffReminders();
    E2eSession session;
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    QVERIFY2(session.startLoggedIn(site.program(), QStringLiteral("ADMIN"), Password), qPrintable(session.errorText()));

    QVERIFY2(session.openFromFilter(QStringLiteral("销售订单"), SalesOrders), qPrintable(session.shell().output()));
    QVERIFY2(session.openFromFilter(QStringLiteral("客户资料"), Customers), qPrintable(session.shell().output()));
    // Polled, because the tabs appear after the module windows open.
    QTRY_COMPARE(session.moduleTabs(), (QStringList{E2eSession::HomePage, SalesOrders, Customers}));
    // The tab in front is not the last one opened.
    session.desktop().click(session.moduleTab(SalesOrders).center());
    QVERIFY(!session.waitForModule(SalesOrders).isEmpty());
    QTRY_COMPARE(session.activeModuleTab(), SalesOrders);

    // Killed: no close handler runs, only what was written as the tabs changed is left.
    const qint64 pid = session.shell().pid();
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QVERIFY(ShellProcess::waitUntilEnded(pid, 30000));

    QVERIFY2(session.startShell(site.program()), qPrintable(session.errorText()));
    // Only the password is given; the user id is passed empty.
    QVERIFY(session.logIn(QString(), Password));
    QVERIFY2(!session.waitForModule(SalesOrders).isEmpty(), qPrintable(session.shell().output()));
    QTRY_COMPARE(session.moduleTabs(), (QStringList{E2eSession::HomePage, SalesOrders, Customers}));
    // Salesorders is active although Customers was opened last, so the active tab itself was
    // restored.
    QCOMPARE(session.activeModuleTab(), SalesOrders);
}

QTEST_GUILESS_MAIN(tst_E2eWorkset)
#include "tst_e2e_workset.moc"
