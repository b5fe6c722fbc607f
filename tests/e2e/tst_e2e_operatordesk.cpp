#include "E2eSession.h"
#include "E2eSite.h"
#include "TestDatabase.h"
#include "data/DbQuery.h"

#include <QDir>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString Account = QStringLiteral("LIXM");
const QString OperatorDesk = QStringLiteral("我的桌面");
// The demo user's two pending messages of the day, in the grid's order (newest first:
// below the handled one).
const QString FirstPending = QStringLiteral("客户华纺进出口信用额度即将用完，请跟进回款");
const QString SecondPending = QStringLiteral("订单XS0025已排产，请通知客户交期");

struct MessageState
{
    QString dealstatus;
    QString qruserid;
    QString qruserName;
    bool confirmedAt = false;
};

MessageState messageState(Database &db, const QString &msg)
{
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select dealstatus, qruserid, qruserName, qrtime from sy_msg"
                                                      " where msg = :msg and toUserId = :user"),
                                   {{QStringLiteral("msg"), msg}, {QStringLiteral("user"), Account}});
    if (!query.next())
        return {};
    return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(), !query.value(3).isNull()};
}

} // namespace

class tst_E2eOperatorDesk : public QObject
{
    Q_OBJECT

private slots:
    void tilesAndMessages_data() { TestDatabase::addBackendColumn(); }
    void tilesAndMessages();
};

void tst_E2eOperatorDesk::tilesAndMessages()
{
    QFETCH(DbBackend, backend);
    E2eSite site(backend);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    // No reminder window floating over the desk (it has a test of its own).
    site.switchOffReminders();
    E2eSession session;
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    QVERIFY2(session.startLoggedIn(site.program(), Account, QStringLiteral("Li@123")), qPrintable(session.errorText()));
    const Desktop &desktop = session.desktop();

    // Ctrl+3 opens the desk with the task tiles focused and the first tile current (the
    // user's first warning statement by its text: the sales orders not fully scheduled);
    // once the tiles are there, Enter opens its module.
    QVERIFY2(session.keysOpen({QStringLiteral("ctrl+3")}, OperatorDesk), qPrintable(session.shell().output()));
    QVERIFY(!session.waitForControl(QStringLiteral("销售发货"), QStringLiteral("label")).isNull());
    QVERIFY2(session.keysOpen({QStringLiteral("Return")}, QStringLiteral("销售订单")), qPrintable(session.shell().output()));

    // Back on the desk, a click on the second tile opens its module.
    QVERIFY(session.keysOpen({QStringLiteral("ctrl+3")}, OperatorDesk));
    QVERIFY(session.click(QStringLiteral("销售发货"), QStringLiteral("label")));
    QVERIFY2(!session.waitForModule(QStringLiteral("销售发货")).isEmpty(), qPrintable(session.shell().output()));

    // Back on the desk: a click puts the message grid on the first pending message, Right
    // moves on to its status, and there Enter asks for the confirmation.
    QVERIFY(session.keysOpen({QStringLiteral("ctrl+3")}, OperatorDesk));
    const auto askForConfirmation = [&] {
        if (!session.click(FirstPending, QStringLiteral("cell"))
            || !session.stepFocusTo(QStringLiteral("待处理"), QStringLiteral("Right")))
            return QString();
        desktop.key(QStringLiteral("Return"));
        return session.waitForUntitledWindow();
    };
    // Escape writes nothing.
    QString confirmation = askForConfirmation();
    QVERIFY2(!confirmation.isEmpty(), qPrintable(session.shell().output()));
    QCOMPARE(desktop.windowPid(confirmation), session.shell().pid());
    desktop.focus(confirmation);
    desktop.key(QStringLiteral("Escape"));
    QVERIFY(desktop.waitUntilClosed(confirmation));
    QCOMPARE(messageState(site.db(), FirstPending).dealstatus, QStringLiteral("待处理"));

    // Again, with a reply typed; then "回复确认": the message is handled by the user, with
    // the time of the confirmation, and the other pending one stays as it was.
    confirmation = askForConfirmation();
    QVERIFY2(!confirmation.isEmpty(), qPrintable(session.shell().output()));
    desktop.focus(confirmation);
    desktop.type(QStringLiteral("已联系客户"));
    QVERIFY(session.press(QStringLiteral("回复确认")));
    QVERIFY(desktop.waitUntilClosed(confirmation));
    // The shell writes the confirmation once its dialog has closed: wait for the row.
    QTRY_COMPARE_WITH_TIMEOUT(messageState(site.db(), FirstPending).dealstatus, QStringLiteral("已处理"), 15000);
    const MessageState handled = messageState(site.db(), FirstPending);
    QCOMPARE(handled.qruserid, Account);
    QCOMPARE(handled.qruserName, QStringLiteral("李晓梅"));
    QVERIFY(handled.confirmedAt);
    QCOMPARE(messageState(site.db(), SecondPending).dealstatus, QStringLiteral("待处理"));
}

QTEST_GUILESS_MAIN(tst_E2eOperatorDesk)
#include "tst_e2e_operatordesk.moc"
