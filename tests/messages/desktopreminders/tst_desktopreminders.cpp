/*
 * Tests the rule that decides what each reminder check announces on the desktop, and the path from
 * a reminder check to the desktop when no session bus can be reached. DesktopNoticeRule is fed a
 * sequence of pending-reminder lists, and each result is reduced to "count:title" and compared.
 * The second test seeds sy_msg rows, runs ReminderCheck by hand, forwards its checked signal to
 * DesktopReminders::show and reads the log. initTestCase has to set the bus address before
 * anything asks for the bus.
 */
#include "FakeLauncher.h"
#include "LogRecorder.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"

#include "data/DbQuery.h"
#include "messages/DesktopNoticeRule.h"
#include "messages/DesktopReminders.h"
#include "messages/ReminderCheck.h"
#include "messages/U_FromXf10.h"
#include "shell/DeskHost.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Ticks = QList<QStringList>;

// The reminders of one check, newest first, each titled after its id.
QList<MessageQueries::Reminder> pendingOf(const QStringList &ids)
{
    // The title is a fixed prefix plus the id, so a notice's title shows which reminder it names:
    // id 3 gives a title ending in 3.
    QList<MessageQueries::Reminder> pending;
    for (const QString &id : ids)
        pending.append({id, QStringLiteral("消息") + id});
    return pending;
}

// "count:title" of a notice, empty for none.
QString describe(const std::optional<DesktopNotice> &notice)
{
    // Count first, then the title; three pending with 3 newest gives "3:" followed by that title.
    return notice ? QStringLiteral("%1:%2").arg(notice->count).arg(notice->newestTitle) : QString();
}

// A main window that is never asked for: without a bus no notice can be acted on.
class NoWindowHost final : public DeskHost
{
public:
    explicit NoWindowHost(ModuleLauncher &launcher)
        : m_launcher(launcher)
    {
    }
    ModuleLauncher &launcher() override { return m_launcher; }
    // No main window is given, and the other overrides do nothing or report failure, so nothing
    // reached through this host can open a window.
    QWidget *mainWindow() override { return nullptr; }
    QAction *addQuickCommand(const QuickCommand &) override { return nullptr; }
    void whenLoggedIn(const std::function<void()> &) override {}
    QWidget *raiseDesk(const QString &) override { return nullptr; }
    void addDesk(const QString &, QWidget *) override {}
    void selectFirstTabQuietly() override {}
    bool launchDesigner(const QString &, QSize) override { return false; }

private:
    // Held by reference, so the launcher must outlive the host.
    ModuleLauncher &m_launcher;
};

// Every row goes to user LIXM as pending, so a check logged in as LIXM reads it; the test expects
// rows filled later to come first.
void addReminder(Database &db, const QString &text, const QDateTime &filled)
{
    DbQuery::execute(db,
                     QStringLiteral("insert into sy_msg (msg, fillUserName, toUserId, dealstatus, filltime) "
                                    "values (:msg, '李晓梅', 'LIXM', '待处理', :filled)"),
                     {{QStringLiteral("msg"), text}, {QStringLiteral("filled"), filled}});
}

} // namespace

class TestDesktopReminders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void whatToNotify_data();
    void whatToNotify();
    void reminderWorksWithoutSessionBus_data() { TestDatabase::addBackendColumn(); }
    void reminderWorksWithoutSessionBus();
};

// Before anything asks for the session bus, which the process asks for once.
void TestDesktopReminders::initTestCase()
{
    // An address at which no bus can be found makes the connection fail; setting it here makes it
    // hold before any test row runs.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/palvenor-test-bus");
}

void TestDesktopReminders::whatToNotify_data()
{
    QTest::addColumn<bool>("reminders");
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<Ticks>("ticks");         // the pending ids of each check, newest first
    QTest::addColumn<QStringList>("notices"); // what each check announces, "count:title"

    // The first check announces the total pending with the newest title.
    QTest::newRow("first check") << true << true << Ticks{{u"3"_s, u"2"_s, u"1"_s}} << QStringList{u"3:消息3"_s};
    QTest::newRow("nothing pending") << true << true << Ticks{{}} << QStringList{QString()};
    // An unchanged pending list is announced only the first time.
    QTest::newRow("same again") << true << true << Ticks{{u"2"_s, u"1"_s}, {u"2"_s, u"1"_s}, {u"2"_s, u"1"_s}}
                                << QStringList{u"2:消息2"_s, QString(), QString()};
    QTest::newRow("one new") << true << true << Ticks{{u"1"_s}, {u"2"_s, u"1"_s}}
                             << QStringList{u"1:消息1"_s, u"2:消息2"_s};
    // Several new reminders give one notice: the count is all pending, the title the newest.
    QTest::newRow("several new in one notice") << true << true << Ticks{{u"1"_s}, {u"4"_s, u"3"_s, u"2"_s, u"1"_s}}
                                               << QStringList{u"1:消息1"_s, u"4:消息4"_s};
    // Id 4 is new though older than the known 5: the count covers both pending, but the title is
    // that of 4, the new one.
    QTest::newRow("new one older than the known") << true << true << Ticks{{u"5"_s}, {u"5"_s, u"4"_s}}
                                                  << QStringList{u"1:消息5"_s, u"2:消息4"_s};
    // A reminder dropping out of the pending list announces nothing.
    QTest::newRow("one handled") << true << true << Ticks{{u"2"_s, u"1"_s}, {u"1"_s}}
                                 << QStringList{u"2:消息2"_s, QString()};
    // A reminder that left and came back is announced again, so ids no longer pending are
    // forgotten.
    QTest::newRow("pending again after handled") << true << true << Ticks{{u"1"_s}, {}, {u"1"_s}}
                                                 << QStringList{u"1:消息1"_s, QString(), u"1:消息1"_s};
    // With either switch off no check announces anything.
    QTest::newRow("desktop switch off") << true << false << Ticks{{u"1"_s}, {u"2"_s, u"1"_s}}
                                        << QStringList{QString(), QString()};
    QTest::newRow("reminders off") << false << true << Ticks{{u"1"_s}, {u"2"_s, u"1"_s}}
                                   << QStringList{QString(), QString()};
}

void TestDesktopReminders::whatToNotify()
{
    QFETCH(bool, reminders);
    QFETCH(bool, desktop);
    QFETCH(Ticks, ticks);
    QFETCH(QStringList, notices);
    // One rule object serves all ticks of a row, so what it has seen carries from one check to the
    // next.
    DesktopNoticeRule rule(reminders, desktop);
    QStringList announced;
    for (const QStringList &tick : std::as_const(ticks))
        announced << describe(rule.next(pendingOf(tick)));
    QCOMPARE(announced, notices);
}

// With DBUS_SESSION_BUS_ADDRESS pointing nowhere the check floats its window as before, hands
// the desktop its reminders newest first with their texts, and the desktop says once why it
// stays silent.
void TestDesktopReminders::reminderWorksWithoutSessionBus()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    TempProgramFolder folder;
    FakeLauncher launcher(&test.db());
    // The check reads reminders for the logged-in user, matching the toUserId addReminder writes.
    launcher.loginContext.userId = u"LIXM"_s;
    addReminder(test.db(), u"客户资料待补全"_s, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    addReminder(test.db(), u"销售订单待审批"_s, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    NoWindowHost host(launcher);
    // Timer2Timer is called directly below, so the test needs no running timer.
    ReminderCheck check(launcher, nullptr);
    DesktopReminders desktop(host);
    desktop.setSwitches(true, true);
    connect(&check, &ReminderCheck::checked, &desktop, &DesktopReminders::show);
    QSignalSpy checked(&check, &ReminderCheck::checked);

    // Capture begins here, so only messages from the checks below are counted.
    LogRecorder log;
    check.Timer2Timer();
    // The notification window is still shown although no bus is reachable.
    QVERIFY(check.notificationWindow());
    QCOMPARE(checked.size(), 1);
    // The signal's first argument is the pending list, the later filled reminder first.
    const auto pending = checked.at(0).at(0).value<QList<MessageQueries::Reminder>>();
    QCOMPARE(pending.size(), 2);
    QCOMPARE(pending.at(0).title, u"销售订单待审批"_s);
    QCOMPARE(pending.at(1).title, u"客户资料待补全"_s);
    QVERIFY2(log.textOf(u"palvenor.messages"_s).contains(u"no session bus"_s), qPrintable(log.allText()));

    // A later reminder: still floating, the bus not asked for again.
    addReminder(test.db(), u"外销合同待审批"_s, QDateTime(QDate(2026, 3, 3), QTime(9, 0)));
    check.Timer2Timer();
    QVERIFY(check.notificationWindow());
    // A count of one shows the missing bus is reported once, not on every check.
    QCOMPARE(log.textOf(u"palvenor.messages"_s).count(u"no session bus"_s), 1);
}

QTEST_MAIN(TestDesktopReminders)
#include "tst_desktopreminders.moc"
