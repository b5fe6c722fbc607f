#include "E2eSession.h"
#include "E2eSite.h"
#include "StopProcess.h"
#include "data/DbQuery.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace {

const QString Account = u"LIXM"_s;
// The first check runs one reminder interval (30 s) after the login, the next 30 s later.
constexpr int CheckWaitMs = 75000;
const QString BusName = u"e2e-desktopnotice"_s;

// dunst on the session's bus and display, printing every notification it receives;
// notifications stay until acted on or closed, so that the test reaches them however
// loaded the machine is.
class NotificationServer
{
public:
    ~NotificationServer() { stopProcess(m_process); }

    bool start(const QProcessEnvironment &environment)
    {
        const QString config = m_folder.filePath(u"dunstrc"_s);
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) || file.write("[urgency_normal]\ntimeout = 0\n") < 0)
            return false;
        file.close();
        m_process.setProcessEnvironment(environment);
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.start(u"dunst"_s, {u"-config"_s, config, u"-print"_s});
        if (!m_process.waitForStarted())
            return false;
        QDBusConnection bus = QDBusConnection::connectToBus(environment.value(u"DBUS_SESSION_BUS_ADDRESS"_s), BusName);
        const QDeadlineTimer deadline(30000);
        while (!bus.interface()->isServiceRegistered(u"org.freedesktop.Notifications"_s) && !deadline.hasExpired())
            QTest::qWait(100);
        return bus.interface()->isServiceRegistered(u"org.freedesktop.Notifications"_s);
    }

    // How many notifications are on the screen; -1 when dunst does not answer.
    int displayed() const
    {
        const QDBusMessage reply = QDBusConnection(BusName).call(
            QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
                                           u"org.freedesktop.DBus.Properties"_s, u"Get"_s)
            << u"org.dunstproject.cmd0"_s << u"displayedLength"_s);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return -1;
        return reply.arguments().value(0).value<QDBusVariant>().variant().toInt();
    }

    // Everything dunst printed so far.
    const QString &received()
    {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output;
    }

    // How many notifications it received with this summary and body.
    qsizetype count(const QString &summary, const QString &body)
    {
        return received().count(u"summary: '%1'\n\tbody: '%2'\n"_s.arg(summary, body));
    }

    // The default action of the newest notification, as a click on it does.
    bool invokeNewest()
    {
        const QDBusMessage reply = QDBusConnection(BusName).call(QDBusMessage::createMethodCall(
            u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s, u"org.dunstproject.cmd0"_s,
            u"NotificationAction"_s) << 0u);
        return reply.type() == QDBusMessage::ReplyMessage;
    }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_output;
};

QString newestPending(Database &db)
{
    return DbQuery::scalar(db,
                           u"select msg from sy_msg where toUserId = :user and dealstatus = '待处理' "
                           "order by filltime desc, id desc"_s,
                           {{u"user"_s, Account}})
        .toString();
}

qsizetype pendingCount(Database &db)
{
    return DbQuery::scalar(db, u"select count(*) from sy_msg where toUserId = :user and dealstatus = '待处理'"_s,
                           {{u"user"_s, Account}})
        .toLongLong();
}

} // namespace

class tst_E2eDesktopNotice : public QObject
{
    Q_OBJECT

private slots:
    void newMessagesReachTheDesktop();
};

// The demo user's pending messages reach the desktop once, and the notification's action
// brings the shell to the front with 我的桌面; a message that arrives later reaches it with
// the new count and its own text; once none is pending the notification is withdrawn.
void tst_E2eDesktopNotice::newMessagesReachTheDesktop()
{
    E2eSite site(DbBackend::Sqlite);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    site.writeServerSetting(u"桌面消息提醒"_s, u"1"_s);
    E2eSession session;
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    NotificationServer dunst;
    QVERIFY(dunst.start(session.environment()));
    QVERIFY2(session.startLoggedIn(site.program(), Account, u"Li@123"_s), qPrintable(session.errorText()));

    const QString summary = u"%1 条待处理消息"_s.arg(pendingCount(site.db()));
    const QString newest = newestPending(site.db());
    QVERIFY(!newest.isEmpty());
    QTRY_VERIFY2_WITH_TIMEOUT(dunst.count(summary, newest) == 1, qPrintable(dunst.received()), CheckWaitMs);
    QVERIFY(dunst.invokeNewest());
    QVERIFY2(!session.waitForModule(u"我的桌面"_s).isEmpty(), qPrintable(session.shell().output()));

    const QString arrived = u"新订单XS0031待审批"_s;
    DbQuery::execute(site.db(),
                     u"insert into sy_msg (msg, fillUserName, toUserId, dealstatus, filltime) "
                     "values (:msg, '王五', :user, '待处理', :filled)"_s,
                     {{u"msg"_s, arrived},
                      {u"user"_s, Account},
                      {u"filled"_s, QDateTime::currentDateTime().addSecs(60)}});
    const QString more = u"%1 条待处理消息"_s.arg(pendingCount(site.db()));
    QTRY_VERIFY2_WITH_TIMEOUT(dunst.count(more, arrived) == 1, qPrintable(dunst.received()), CheckWaitMs);
    // Each once: the earlier messages were not announced again with the new one.
    QCOMPARE(dunst.received().count(u"summary: "_s), 2);
    // The first went with its action.
    QCOMPARE(dunst.displayed(), 1);

    DbQuery::execute(site.db(), u"update sy_msg set dealstatus = '已处理' where toUserId = :user"_s,
                     {{u"user"_s, Account}});
    QTRY_COMPARE_WITH_TIMEOUT(dunst.displayed(), 0, CheckWaitMs);
    QCOMPARE(dunst.received().count(u"summary: "_s), 2);
}

QTEST_GUILESS_MAIN(tst_E2eDesktopNotice)
#include "tst_e2e_desktopnotice.moc"
