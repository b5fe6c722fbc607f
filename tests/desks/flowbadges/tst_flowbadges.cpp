#include "FlowDeskSite.h"
#include "LogRecorder.h"
#include "MessageRecorder.h"
#include "desks/FlowButtonBadges.h"
#include "desks/U_FlowDeskMain.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

const QString User = QStringLiteral("u01");

struct LinkedModule
{
    const char *subId;
    const char *warSql;
    bool right;
    bool throughRole = false; // the right comes through a role, not the user's own
};

// The modules the chart's buttons flow_bit_1 to flow_bit_6 link to, in that order: the
// user's pending messages ("@user" replaced), no statement, a count of 0, a statement
// without a "count" column, a count of a module the user has no right on, and one of a
// module the user has through a role only (the button's click asks for a direct right).
const LinkedModule Linked[] = {
    {"S01", "select count(*) as count from sy_msg where toUserId = '@user' and dealstatus = '待处理'", true},
    {"S02", "", true},
    {"S03", "select count(*) as count from sy_msg where toUserId = 'nobody'", true},
    {"S04", "select count(*) as total from sy_msg", true},
    {"S05", "select count(*) as count from sy_msg", false},
    {"S06", "select count(*) as count from sy_msg", true, true},
};

// A database with the linked modules, the user's messages (three pending, one handled, one
// for another user) and two flow groups: fg001 charting the five buttons, fg002 using
// flow_bit_1 without a link.
class BadgeSite : public FlowDeskSite
{
public:
    explicit BadgeSite(DbBackend backend)
        : FlowDeskSite(backend)
    {
        exec(QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M01', '销售管理', 1)"));
        int n = 1;
        for (const LinkedModule &module : Linked) {
            const QString subId = QString::fromLatin1(module.subId);
            exec(QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType,"
                                " Idx, IsValid, warSql) values ('M01', :s, :n, 'Demomods.dll', 1, 0, 1, 1, :w)"),
                 {{QStringLiteral("s"), subId}, {QStringLiteral("n"), QString(QStringLiteral("模块") + subId)},
                  {QStringLiteral("w"), QString::fromUtf8(module.warSql)}});
            if (module.right && module.throughRole)
                exec(QStringLiteral("insert into sy_role_right (roleId, ModuleID, ModuleSubID) values ('R1', 'M01', :s)"),
                     {{QStringLiteral("s"), subId}});
            else if (module.right)
                exec(QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values (:u, 'M01', :s)"),
                     {{QStringLiteral("u"), User}, {QStringLiteral("s"), subId}});
            addButton(QStringLiteral("fg001"), n++, QStringLiteral("M01") + subId);
        }
        exec(QStringLiteral("insert into sy_user_role (UserId, roleId) values (:u, 'R1')"), {{QStringLiteral("u"), User}});
        addButton(QStringLiteral("fg002"), 1, QString());
        for (const QString &group : {QStringLiteral("fg001"), QStringLiteral("fg002")})
            addGroup(group, group, 1);
        for (const auto &[to, status] : {std::pair{User, "待处理"}, {User, "待处理"}, {User, "待处理"}, {User, "已处理"},
                                         {QStringLiteral("u02"), "待处理"}})
            addMessage(to, QString::fromUtf8(status));
        logIn(User, User, false);
    }

    void addMessage(const QString &toUserId, const QString &status)
    {
        exec(QStringLiteral("insert into sy_msg (msg, toUserId, dealstatus) values ('消息', :u, :s)"),
             {{QStringLiteral("u"), toUserId}, {QStringLiteral("s"), status}});
    }

private:
    void addButton(const QString &groupId, int number, const QString &link)
    {
        const QString name = QStringLiteral("flow_bit_%1").arg(number);
        addChartItem({.groupId = groupId, .name = name, .caption = name, .left = 100 * number, .link = link});
    }
};

// Chooses the group and waits until every count of it is in.
bool chooseAndCount(TfrmFlowDeskMain &desk, const QString &groupId)
{
    QSignalSpy arrived(desk.badges(), &FlowButtonBadges::countsArrived);
    return FlowDeskSite::chooseGroup(desk, groupId) && QTest::qWaitFor([&] { return !arrived.isEmpty(); }, 20000);
}

bool refreshAndCount(TfrmFlowDeskMain &desk)
{
    QSignalSpy arrived(desk.badges(), &FlowButtonBadges::countsArrived);
    QMetaObject::invokeMethod(desk.badges()->refreshTimer(), "timeout");
    return QTest::qWaitFor([&] { return !arrived.isEmpty(); }, 20000);
}

// The text of the button's badge; empty when it shows none.
QString badgeText(TfrmFlowDeskMain &desk, int number)
{
    const auto *button = desk.findChild<QToolButton *>(QStringLiteral("flow_bit_%1").arg(number));
    const QLabel *badge = button ? FlowButtonBadges::badgeOf(button) : nullptr;
    return badge && !badge->isHidden() ? badge->text() : QString();
}

} // namespace

class tst_flowbadges : public QObject
{
    Q_OBJECT

private slots:
    void badgesOfTheLinkedModules_data() { TestDatabase::addBackendColumn(); }
    void badgesOfTheLinkedModules();
    void badgesFollowRefreshAndGroup_data() { TestDatabase::addBackendColumn(); }
    void badgesFollowRefreshAndGroup();
};

void tst_flowbadges::badgesOfTheLinkedModules()
{
    QFETCH(DbBackend, backend);
    BadgeSite site(backend);
    MessageRecorder boxes;
    LogRecorder log;
    auto desk = site.openDesk();
    QVERIFY(chooseAndCount(*desk, QStringLiteral("fg001")));

    QCOMPARE(badgeText(*desk, 1), QStringLiteral("3"));
    auto *counted = desk->findChild<QToolButton *>(QStringLiteral("flow_bit_1"));
    const QRect badge = FlowButtonBadges::badgeOf(counted)->geometry();
    QVERIFY2(counted->rect().contains(badge) && badge.right() > counted->width() - 10 && badge.top() < 10,
             "the badge is not at the button's top right corner");
    QVERIFY(site.launcher.moduleBySbId(QStringLiteral("M01S06")));
    for (int number = 2; number <= 6; ++number)
        QVERIFY2(badgeText(*desk, number).isEmpty(), qPrintable(QStringLiteral("flow_bit_%1").arg(number)));
    // The failing statement is logged, never shown.
    QCOMPARE(boxes.count(), 0);
    QVERIFY2(log.textOf(QStringLiteral("palvenor.desks")).contains(QStringLiteral("flow_bit_4")),
             qPrintable(log.allText()));
}

void tst_flowbadges::badgesFollowRefreshAndGroup()
{
    QFETCH(DbBackend, backend);
    BadgeSite site(backend);
    auto desk = site.openDesk();
    QVERIFY(chooseAndCount(*desk, QStringLiteral("fg001")));
    QCOMPARE(badgeText(*desk, 1), QStringLiteral("3"));
    QVERIFY(desk->badges()->refreshTimer()->isActive());

    // The timed refresh reads the counts again: one more pending message, and a first
    // one where the count was 0.
    site.addMessage(User, QStringLiteral("待处理"));
    site.addMessage(QStringLiteral("nobody"), QStringLiteral("待处理"));
    QVERIFY(refreshAndCount(*desk));
    QCOMPARE(badgeText(*desk, 1), QStringLiteral("4"));
    QCOMPARE(badgeText(*desk, 3), QStringLiteral("1"));

    // Another group that uses the same button without a link: no badge.
    QVERIFY(chooseAndCount(*desk, QStringLiteral("fg002")));
    QVERIFY(desk->findChild<QToolButton *>(QStringLiteral("flow_bit_1"))->isVisible());
    QCOMPARE(badgeText(*desk, 1), QString());
    QCOMPARE(badgeText(*desk, 3), QString());

    // Back, and a count gone to 0 at the next refresh takes its badge off.
    QVERIFY(chooseAndCount(*desk, QStringLiteral("fg001")));
    QCOMPARE(badgeText(*desk, 1), QStringLiteral("4"));
    site.exec(QStringLiteral("update sy_msg set dealstatus = '已处理' where toUserId = :u"), {{QStringLiteral("u"), User}});
    QVERIFY(refreshAndCount(*desk));
    QCOMPARE(badgeText(*desk, 1), QString());
    QCOMPARE(badgeText(*desk, 3), QStringLiteral("1"));
}

QTEST_MAIN(tst_flowbadges)
#include "tst_flowbadges.moc"
