#include "E2eSession.h"
#include "E2eSite.h"
#include "data/DbQuery.h"
#include "platform/ProfileFile.h"

#include <QDateTime>
#include <QDir>
#include <QTest>

namespace {

const QString Account = QStringLiteral("LIXM");
const QString Notification = QStringLiteral("^悬浮$");
// The first check runs one reminder interval (30 s) after the login.
constexpr int CheckWaitMs = 75000;
// The demo user's pending messages; the demo files the last one two days ago.
const QStringList Pending = {QStringLiteral("客户华纺进出口信用额度即将用完，请跟进回款"),
                             QStringLiteral("订单XS0025已排产，请通知客户交期"), QStringLiteral("请于周五前提交本月销售预测")};

} // namespace

class tst_E2eNotification : public QObject
{
    Q_OBJECT

private slots:
    void floatsWhilePendingAndSavesItsPlace_data();
    void floatsWhilePendingAndSavesItsPlace();
};

void tst_E2eNotification::floatsWhilePendingAndSavesItsPlace_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// The user's pending messages are two days old: the reminder floats, and handling them on
// the operator desk ends it.
void tst_E2eNotification::floatsWhilePendingAndSavesItsPlace()
{
    QFETCH(QSize, screen);
    E2eSite site(DbBackend::Sqlite);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    DbQuery::execute(site.db(), QStringLiteral("update sy_msg set filltime = :old where toUserId = :user"),
                     {{QStringLiteral("old"), QDateTime::currentDateTime().addDays(-2).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                      {QStringLiteral("user"), Account}});
    E2eSession session(screen);
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    QVERIFY2(session.startLoggedIn(site.program(), Account, QStringLiteral("Li@123")), qPrintable(session.errorText()));
    const Desktop &desktop = session.desktop();

    // The demo user has pending messages: the window floats at the bottom right, 200 pixels
    // above the bottom edge and as far in from the right one as its 240-pixel picture needs
    // to lie wholly on the screen, in the shape of its picture.
    const QString window = desktop.waitForWindow(Notification, CheckWaitMs);
    QVERIFY2(!window.isEmpty(), qPrintable(session.shell().output()));
    QCOMPARE(desktop.windowPid(window), session.shell().pid());
    const QRect shown = desktop.windowGeometry(window);
    QCOMPARE(shown, QRect(screen.width() - 240, screen.height() - 200, 240, 120));
    QVERIFY(QRect(QPoint(0, 0), screen).contains(shown));

    // Dragged with the left button to another place.
    const QPoint grip = shown.topLeft() + QPoint(40, 60);
    const QPoint target(700, 300);
    desktop.drag(grip, target);
    const QPoint dropped = target - QPoint(40, 60);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.windowGeometry(window).topLeft(), dropped, 10000);

    // The operator desk lists the old pending messages; each is confirmed on its status
    // cell. The next check closes the window, which keeps its place in TiShi.INI.
    QVERIFY2(session.keysOpen({QStringLiteral("ctrl+3")}, QStringLiteral("我的桌面")), qPrintable(session.shell().output()));
    for (const QString &pending : Pending) {
        QVERIFY(session.click(pending, QStringLiteral("cell")));
        QVERIFY(session.stepFocusTo(QStringLiteral("待处理"), QStringLiteral("Right")));
        desktop.key(QStringLiteral("Return"));
        const QString confirmation = session.waitForUntitledWindow();
        QVERIFY2(!confirmation.isEmpty(), qPrintable(session.shell().output()));
        QVERIFY(session.press(QStringLiteral("回复确认")));
        QVERIFY(desktop.waitUntilClosed(confirmation));
    }
    QCOMPARE(DbQuery::scalar(site.db(), QStringLiteral("select count(*) from sy_msg where toUserId = :user and dealstatus = '待处理'"),
                             {{QStringLiteral("user"), Account}})
                 .toInt(),
             0);
    QVERIFY2(desktop.waitUntilGone(Notification, CheckWaitMs), qPrintable(session.shell().output()));
    const QString tiShi = QDir(site.path()).filePath(QStringLiteral("TiShi.INI"));
    QTRY_COMPARE_WITH_TIMEOUT(ProfileFile(tiShi).readInteger(QStringLiteral("Image1"), QStringLiteral("左边距离"), 0),
                              dropped.x(), 10000);
    QCOMPARE(ProfileFile(tiShi).readInteger(QStringLiteral("Image1"), QStringLiteral("高度距离"), 0), dropped.y());
    QVERIFY(ShellProcess::isRunning(session.shell().pid()));
}

QTEST_GUILESS_MAIN(tst_E2eNotification)
#include "tst_e2e_notification.moc"
