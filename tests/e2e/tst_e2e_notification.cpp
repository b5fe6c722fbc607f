#include "E2eSession.h"
#include "E2eSite.h"
#include "data/DbQuery.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QTest>

namespace {

const QString Account = QStringLiteral("LIXM");
const QString Notification = QStringLiteral("^悬浮$");
// The first check runs one reminder interval (30 s) after the login.
constexpr int CheckWaitMs = 75000;

} // namespace

class tst_E2eNotification : public QObject
{
    Q_OBJECT

private slots:
    void floatsWhilePendingAndSavesItsPlace();
};

void tst_E2eNotification::floatsWhilePendingAndSavesItsPlace()
{
    E2eSite site(DbBackend::Sqlite);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    E2eSession session;
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    QVERIFY2(session.startLoggedIn(site.program(), Account, QStringLiteral("Li@123")), qPrintable(session.errorText()));
    const Desktop &desktop = session.desktop();

    // The demo user has pending messages: the window floats at its default place, 200
    // pixels in from the right and bottom edges, in the shape of its picture.
    const QString window = desktop.waitForWindow(Notification, CheckWaitMs);
    QVERIFY2(!window.isEmpty(), qPrintable(session.shell().output()));
    QCOMPARE(desktop.windowPid(window), session.shell().pid());
    const QRect shown = desktop.windowGeometry(window);
    QCOMPARE(shown, QRect(XvfbDisplay::Width - 200, XvfbDisplay::Height - 200, 240, 120));

    // Dragged with the left button to another place.
    const QPoint grip = shown.topLeft() + QPoint(40, 60);
    const QPoint target(700, 300);
    desktop.drag(grip, target);
    const QPoint dropped = target - QPoint(40, 60);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.windowGeometry(window).topLeft(), dropped, 10000);

    // The user's messages handled elsewhere: the next check closes the window, which keeps
    // its place in TiShi.INI.
    DbQuery::execute(site.db(), QStringLiteral("update sy_msg set dealstatus = '已处理' where toUserId = :user"),
                     {{QStringLiteral("user"), Account}});
    QVERIFY2(desktop.waitUntilGone(Notification, CheckWaitMs), qPrintable(session.shell().output()));
    const QString tiShi = QDir(site.path()).filePath(QStringLiteral("TiShi.INI"));
    QTRY_COMPARE_WITH_TIMEOUT(ProfileFile(tiShi).readInteger(QStringLiteral("Image1"), QStringLiteral("左边距离"), 0),
                              dropped.x(), 10000);
    QCOMPARE(ProfileFile(tiShi).readInteger(QStringLiteral("Image1"), QStringLiteral("高度距离"), 0), dropped.y());
    QVERIFY(ShellProcess::isRunning(session.shell().pid()));
}

QTEST_GUILESS_MAIN(tst_E2eNotification)
#include "tst_e2e_notification.moc"
