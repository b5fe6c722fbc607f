#include "Desktop.h"
#include "E2eSite.h"
#include "ShellProcess.h"
#include "TestDatabase.h"
#include "XvfbDisplay.h"
#include "data/DbQuery.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

namespace {

const QString Account = QStringLiteral("LIXM");
const QString Password = QStringLiteral("Li@123");
const QString LoginWindow = QStringLiteral("^登录$");
const QString ProgramName = QStringLiteral("Palvenor");
// What the screen may take to show a change on a loaded machine.
constexpr int WaitMs = 30000;
// The frame of the desk's current tile.
const QRgb CurrentTile = qRgb(0x4a, 0x90, 0xd9);
// A tile's height and the gap to the next one.
constexpr int TilePitch = 85 + 5;
// The demo user's two pending messages of the day, in the grid's order (newest first:
// below the handled one).
const QString FirstPending = QStringLiteral("客户华纺进出口信用额度即将用完，请跟进回款");
const QString SecondPending = QStringLiteral("订单XS0025已排产，请通知客户交期");

QString mainWindowWith(const QString &module)
{
    return QStringLiteral("^企业管理软件 - \\[") + module + QStringLiteral("\\]$");
}

void xdotool(const QProcessEnvironment &environment, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
}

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

private:
    // Rows of the screen that the current tile's frame spans; which tile is current shows
    // in them (the frame's left edge moves by a few pixels as the desk is laid out again).
    std::pair<int, int> currentTileRows() const
    {
        const QRect frame = Desktop::boundingBox(m_desktop->screenshot(), CurrentTile);
        return {frame.top(), frame.bottom()};
    }
    // The confirmation dialog has no title: the window system shows the program's name,
    // which xdotool's search by name does not see.
    QString confirmationDialog() const
    {
        QString found;
        (void)QTest::qWaitFor([&] {
            for (const QString &id : m_desktop->windows(QStringLiteral(".*")))
                if (m_desktop->windowName(id) == ProgramName)
                    found = id;
            return !found.isEmpty();
        }, WaitMs);
        return found;
    }
    bool confirmationGone() const
    {
        return QTest::qWaitFor([&] {
            const QStringList windows = m_desktop->windows(QStringLiteral(".*"));
            return std::none_of(windows.cbegin(), windows.cend(),
                                [&](const QString &id) { return m_desktop->windowName(id) == ProgramName; });
        }, WaitMs);
    }
    bool keysOpen(const QStringList &keys, const QString &module) const
    {
        for (const QString &key : keys)
            m_desktop->key(key);
        return !m_desktop->waitForWindow(mainWindowWith(module)).isEmpty();
    }

    std::unique_ptr<Desktop> m_desktop;
};

void tst_E2eOperatorDesk::tilesAndMessages()
{
    QFETCH(DbBackend, backend);
    E2eSite site(backend);
    QVERIFY2(site.make(), qPrintable(site.errorText()));
    // No reminder window floating over the desk (it has a test of its own).
    ProfileFile(QDir(site.path()).filePath(QStringLiteral("SYSTEMSET.INI")))
        .writeString(QStringLiteral("SERVER"), QStringLiteral("是否消息提醒"), QStringLiteral("0"));
    XvfbDisplay display;
    QVERIFY2(display.start(), qPrintable(display.errorText()));
    m_desktop = std::make_unique<Desktop>(display.environment());
    ShellProcess shell(site.program(), display.environment());
    QVERIFY(shell.start());
    const QString login = m_desktop->waitForWindow(LoginWindow);
    QVERIFY2(!login.isEmpty(), qPrintable(shell.output()));
    m_desktop->focus(login);
    m_desktop->type(Account);
    m_desktop->key(QStringLiteral("Return"));
    m_desktop->type(Password);
    m_desktop->key(QStringLiteral("Return"));
    const QString mainWindow = m_desktop->waitForWindow(mainWindowWith(QStringLiteral("我的首页")));
    QVERIFY2(!mainWindow.isEmpty(), qPrintable(shell.output()));

    // Ctrl+3 opens the desk with the first tile current (the user's first warning statement
    // by its text: the sales orders not fully scheduled); Enter opens its module.
    m_desktop->focus(mainWindow);
    QVERIFY2(keysOpen({QStringLiteral("ctrl+3")}, QStringLiteral("我的桌面")), qPrintable(shell.output()));
    QRect firstTile;
    QTRY_VERIFY_WITH_TIMEOUT((firstTile = Desktop::boundingBox(m_desktop->screenshot(), CurrentTile)).height() > 80,
                             WaitMs);
    const std::pair firstTileRows(firstTile.top(), firstTile.bottom());
    QVERIFY2(keysOpen({QStringLiteral("Return")}, QStringLiteral("销售订单")), qPrintable(shell.output()));

    // Back on the desk the first tile is current again; a click on the second opens its
    // module.
    QVERIFY(keysOpen({QStringLiteral("ctrl+3")}, QStringLiteral("我的桌面")));
    QTRY_COMPARE_WITH_TIMEOUT(currentTileRows(), firstTileRows, WaitMs);
    m_desktop->click(firstTile.center() + QPoint(0, TilePitch));
    // The pointer leaves the tiles, which would show it with the current tile's frame.
    xdotool(display.environment(), {QStringLiteral("mousemove"), QString::number(XvfbDisplay::Width / 2), QStringLiteral("5")});
    QVERIFY2(!m_desktop->waitForWindow(mainWindowWith(QStringLiteral("销售发货"))).isEmpty(), qPrintable(shell.output()));

    // Back on the desk: Tab reaches the message grid on the handled message; on the status of
    // the first pending one Enter asks for the confirmation. Escape writes nothing.
    QVERIFY(keysOpen({QStringLiteral("ctrl+3")}, QStringLiteral("我的桌面")));
    QTRY_COMPARE_WITH_TIMEOUT(currentTileRows(), firstTileRows, WaitMs);
    for (const char *key : {"Tab", "Down", "Right", "Right", "Return"})
        m_desktop->key(QString::fromLatin1(key));
    QString confirmation = confirmationDialog();
    QVERIFY2(!confirmation.isEmpty(), qPrintable(shell.output()));
    QCOMPARE(m_desktop->windowPid(confirmation), shell.pid());
    m_desktop->focus(confirmation);
    m_desktop->key(QStringLiteral("Escape"));
    QVERIFY(confirmationGone());
    QCOMPARE(messageState(site.db(), FirstPending).dealstatus, QStringLiteral("待处理"));

    // Again, with a reply typed; Tab reaches "回复确认": the message is handled by the user,
    // with the time of the confirmation, and the other pending one stays as it was. (The
    // main window takes the keyboard back from the closed dialog first.)
    m_desktop->focus(mainWindow);
    m_desktop->key(QStringLiteral("Return"));
    confirmation = confirmationDialog();
    QVERIFY2(!confirmation.isEmpty(), qPrintable(shell.output()));
    m_desktop->focus(confirmation);
    m_desktop->type(QStringLiteral("已联系客户"));
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("Return"));
    QVERIFY(confirmationGone());
    const MessageState handled = messageState(site.db(), FirstPending);
    QCOMPARE(handled.dealstatus, QStringLiteral("已处理"));
    QCOMPARE(handled.qruserid, Account);
    QCOMPARE(handled.qruserName, QStringLiteral("李晓梅"));
    QVERIFY(handled.confirmedAt);
    QCOMPARE(messageState(site.db(), SecondPending).dealstatus, QStringLiteral("待处理"));
}

QTEST_GUILESS_MAIN(tst_E2eOperatorDesk)
#include "tst_e2e_operatordesk.moc"
