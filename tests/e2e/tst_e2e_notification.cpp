#include "Desktop.h"
#include "E2eSite.h"
#include "ShellProcess.h"
#include "XvfbDisplay.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace {

const QString Account = QStringLiteral("LIXM");
const QString Password = QStringLiteral("Li@123");
const QString LoginWindow = QStringLiteral("^登录$");
const QString MainWindow = QStringLiteral("^企业管理软件");
const QString Notification = QStringLiteral("^悬浮$");
// The first check runs one reminder interval (30 s) after the login.
constexpr int CheckWaitMs = 75000;

// xdotool on the test's display; its standard output.
QByteArray xdotool(const QProcessEnvironment &environment, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

QRect windowGeometry(const QProcessEnvironment &environment, const QString &id)
{
    const QList<QByteArray> lines = xdotool(environment, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id})
                                        .split('\n');
    QRect geometry;
    for (const QByteArray &line : lines) {
        const int equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        const int value = line.mid(equals + 1).toInt();
        if (key == "X")
            geometry.moveLeft(value);
        else if (key == "Y")
            geometry.moveTop(value);
        else if (key == "WIDTH")
            geometry.setWidth(value);
        else if (key == "HEIGHT")
            geometry.setHeight(value);
    }
    return geometry;
}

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
    XvfbDisplay display;
    QVERIFY2(display.start(), qPrintable(display.errorText()));
    const QProcessEnvironment environment = display.environment();
    Desktop desktop(environment);
    ShellProcess shell(site.program(), environment);
    QVERIFY(shell.start());
    const QString login = desktop.waitForWindow(LoginWindow);
    QVERIFY2(!login.isEmpty(), qPrintable(shell.output()));
    desktop.focus(login);
    desktop.type(Account);
    desktop.key(QStringLiteral("Return"));
    desktop.type(Password);
    desktop.key(QStringLiteral("Return"));
    QVERIFY2(!desktop.waitForWindow(MainWindow).isEmpty(), qPrintable(shell.output()));

    // The demo user has pending messages: the window floats at its default place, 200
    // pixels in from the right and bottom edges, in the shape of its picture.
    const QString window = desktop.waitForWindow(Notification, CheckWaitMs);
    QVERIFY2(!window.isEmpty(), qPrintable(shell.output()));
    QCOMPARE(desktop.windowPid(window), shell.pid());
    const QRect shown = windowGeometry(environment, window);
    QCOMPARE(shown, QRect(XvfbDisplay::Width - 200, XvfbDisplay::Height - 200, 240, 120));

    // Dragged with the left button to another place.
    const QPoint grip = shown.topLeft() + QPoint(40, 60);
    const QPoint target(700, 300);
    xdotool(environment, {QStringLiteral("mousemove"), QString::number(grip.x()), QString::number(grip.y())});
    xdotool(environment, {QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = grip + (target - grip) * step / 10;
        xdotool(environment, {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    xdotool(environment, {QStringLiteral("mouseup"), QStringLiteral("1")});
    const QPoint dropped = target - QPoint(40, 60);
    QTRY_COMPARE_WITH_TIMEOUT(windowGeometry(environment, window).topLeft(), dropped, 10000);

    // The user's messages handled elsewhere: the next check closes the window, which keeps
    // its place in TiShi.INI.
    DbQuery::execute(site.db(), QStringLiteral("update sy_msg set dealstatus = '已处理' where toUserId = :user"),
                     {{QStringLiteral("user"), Account}});
    QVERIFY2(desktop.waitUntilGone(Notification, CheckWaitMs), qPrintable(shell.output()));
    const QString tiShi = QDir(site.path()).filePath(QStringLiteral("TiShi.INI"));
    QTRY_COMPARE_WITH_TIMEOUT(ProfileFile(tiShi).readInteger(QStringLiteral("Image1"), QStringLiteral("左边距离"), 0),
                              dropped.x(), 10000);
    QCOMPARE(ProfileFile(tiShi).readInteger(QStringLiteral("Image1"), QStringLiteral("高度距离"), 0), dropped.y());
    QVERIFY(ShellProcess::isRunning(shell.pid()));
}

QTEST_GUILESS_MAIN(tst_E2eNotification)
#include "tst_e2e_notification.moc"
