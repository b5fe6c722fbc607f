#include "Desktop.h"
#include "E2eSite.h"
#include "ShellProcess.h"
#include "XvfbDisplay.h"
#include "data/DbQuery.h"

#include <QTest>

namespace {

const QRgb ActiveTab = qRgb(230, 161, 58);
const QString LoginWindow = QStringLiteral("^登录$");
// The selected item of the desk's group bar.
const QRgb SelectedGroup = qRgb(0xf7, 0xd5, 0x8c);
// The drop-down of the quick-access commands: the second button at the top left.
const QPoint CommandsDropDown(52, 18);
// Where the open drop-down shows its items.
const QRect CommandsMenu(40, 30, 160, 240);
const QString GroupList = QStringLiteral("^流程组列表$");
const QString GroupInput = QStringLiteral("^流程组定义$");

QString mainWindowWith(const QString &module)
{
    return QStringLiteral("^企业管理软件 - \\[") + module + QStringLiteral("\\]$");
}

} // namespace

class tst_E2eFlowDesk : public QObject
{
    Q_OBJECT

private slots:
    void modulesFromTheChartAndTheReportStrip();
    void administratorAddsAFlowGroup();

private:
    QRect activeTab() const
    {
        return Desktop::boundingBox(m_desktop->screenshot(), ActiveTab,
                                    QRect(0, 0, XvfbDisplay::Width, XvfbDisplay::Height / 4));
    }
    QRect selectedGroup() const
    {
        return Desktop::boundingBox(m_desktop->screenshot(), SelectedGroup,
                                    QRect(0, XvfbDisplay::Height / 8, XvfbDisplay::Width, XvfbDisplay::Height));
    }
    // A key of the focused group bar that chooses another group: the new selection once it
    // shows, empty when it does not.
    QRect chooseGroup(const QString &key) const
    {
        const QRect before = selectedGroup();
        m_desktop->key(key);
        QRect now;
        if (!QTest::qWaitFor([&] { return !(now = selectedGroup()).isEmpty() && now != before; }, 30000))
            return {};
        return now;
    }
    // Presses the keys and waits for the main window's title to name the module.
    bool keysOpen(const QStringList &keys, const QString &module) const
    {
        for (const QString &key : keys)
            m_desktop->key(key);
        return !m_desktop->waitForWindow(mainWindowWith(module)).isEmpty();
    }

    std::unique_ptr<E2eSite> m_site;
    std::unique_ptr<XvfbDisplay> m_display;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<ShellProcess> m_shell;
    // The last group of the desk as the first test left it.
    QRect m_lastGroup;
};

void tst_E2eFlowDesk::modulesFromTheChartAndTheReportStrip()
{
    m_site = std::make_unique<E2eSite>(DbBackend::Sqlite);
    QVERIFY2(m_site->make(), qPrintable(m_site->errorText()));
    m_display = std::make_unique<XvfbDisplay>();
    QVERIFY2(m_display->start(), qPrintable(m_display->errorText()));
    m_desktop = std::make_unique<Desktop>(m_display->environment());
    m_shell = std::make_unique<ShellProcess>(m_site->program(), m_display->environment());
    QVERIFY(m_shell->start());
    const QString login = m_desktop->waitForWindow(LoginWindow);
    QVERIFY2(!login.isEmpty(), qPrintable(m_shell->output()));
    m_desktop->focus(login);
    m_desktop->type(QStringLiteral("LIXM"));
    m_desktop->key(QStringLiteral("Return"));
    m_desktop->type(QStringLiteral("Li@123"));
    m_desktop->key(QStringLiteral("Return"));
    const QString mainWindow = m_desktop->waitForWindow(mainWindowWith(QStringLiteral("我的首页")));
    QVERIFY2(!mainWindow.isEmpty(), qPrintable(m_shell->output()));
    QRect homeTab;
    QTRY_VERIFY(!(homeTab = activeTab()).isEmpty());

    // Ctrl+2 opens the desk on " 我的常用" with the group bar focused; Tab reaches the first
    // favourite (the sales order), Enter opens it with a tab of its own.
    m_desktop->focus(mainWindow);
    QVERIFY2(keysOpen({QStringLiteral("ctrl+2")}, QStringLiteral("导航模式")), qPrintable(m_shell->output()));
    QVERIFY2(keysOpen({QStringLiteral("Tab"), QStringLiteral("Return")}, QStringLiteral("销售订单")),
             qPrintable(m_shell->output()));
    QRect favouriteTab;
    QTRY_VERIFY((favouriteTab = activeTab()).left() > homeTab.right());

    // Back to the desk, the group bar focused again: Down chooses the sales flow, Tab
    // reaches its first button (客户资料), Enter opens that module.
    QVERIFY(keysOpen({QStringLiteral("ctrl+2")}, QStringLiteral("导航模式")));
    QVERIFY2(keysOpen({QStringLiteral("Down"), QStringLiteral("Tab"), QStringLiteral("Return")},
                      QStringLiteral("客户资料")),
             qPrintable(m_shell->output()));
    QRect moduleTab;
    QTRY_VERIFY((moduleTab = activeTab()).left() > favouriteTab.right());

    // Back to the desk: past the chart's six buttons the first report button (the sales
    // daily report) opens its module.
    QVERIFY(keysOpen({QStringLiteral("ctrl+2")}, QStringLiteral("导航模式")));
    QStringList keys;
    for (int n = 0; n < 7; ++n)
        keys.append(QStringLiteral("Tab"));
    keys.append(QStringLiteral("Return"));
    QVERIFY2(keysOpen(keys, QStringLiteral("销售日报表")), qPrintable(m_shell->output()));
    QTRY_VERIFY(activeTab().left() > moduleTab.right());

    // Back to the desk: End chooses the last flow group of the bar.
    QVERIFY(keysOpen({QStringLiteral("ctrl+2")}, QStringLiteral("导航模式")));
    m_lastGroup = chooseGroup(QStringLiteral("End"));
    QVERIFY(!m_lastGroup.isEmpty());
}

// The administrator adds a flow group through "流程组管理" (no pictures) and the desk shows
// it as its last group.
void tst_E2eFlowDesk::administratorAddsAFlowGroup()
{
    QVERIFY2(m_shell && !m_lastGroup.isEmpty(), "needs the desk of the first test");
    m_shell.reset();
    QVERIFY(m_desktop->waitUntilGone(QStringLiteral("^企业管理软件")));
    m_shell = std::make_unique<ShellProcess>(m_site->program(), m_display->environment());
    QVERIFY(m_shell->start());
    const QString login = m_desktop->waitForWindow(LoginWindow);
    QVERIFY2(!login.isEmpty(), qPrintable(m_shell->output()));
    // The account box holds the last user and the password box has the focus.
    m_desktop->focus(login);
    m_desktop->key(QStringLiteral("shift+Tab"));
    m_desktop->key(QStringLiteral("ctrl+a"));
    m_desktop->type(QStringLiteral("ADMIN"));
    m_desktop->key(QStringLiteral("Return"));
    m_desktop->type(QStringLiteral("Admin@123"));
    m_desktop->key(QStringLiteral("Return"));
    const QString mainWindow = m_desktop->waitForWindow(mainWindowWith(QStringLiteral("我的首页")));
    QVERIFY2(!mainWindow.isEmpty(), qPrintable(m_shell->output()));
    QTRY_VERIFY(!activeTab().isEmpty());

    // The drop-down, once it shows: past the five commands of the shell and "导航模式".
    m_desktop->focus(mainWindow);
    const QImage closed = m_desktop->screenshot().copy(CommandsMenu);
    m_desktop->click(CommandsDropDown);
    QTRY_VERIFY(m_desktop->screenshot().copy(CommandsMenu) != closed);
    for (int n = 0; n < 7; ++n)
        m_desktop->key(QStringLiteral("Down"));
    m_desktop->key(QStringLiteral("Return"));
    const QString list = m_desktop->waitForWindow(GroupList);
    QVERIFY2(!list.isEmpty(), qPrintable(m_shell->output()));

    // The grid has the focus; two Tabs reach "新增".
    m_desktop->focus(list);
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("space"));
    const QString input = m_desktop->waitForWindow(GroupInput);
    QVERIFY2(!input.isEmpty(), qPrintable(m_shell->output()));
    // The caption, the order (last of the demo groups), past the system type to "是否显示"
    // ticked; Enter saves without pictures.
    const QString caption = QStringLiteral("质检流程");
    m_desktop->focus(input);
    m_desktop->type(caption);
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->type(QStringLiteral("99"));
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("Tab"));
    m_desktop->key(QStringLiteral("space"));
    m_desktop->key(QStringLiteral("Return"));
    QVERIFY2(m_desktop->waitUntilGone(GroupInput), qPrintable(m_shell->output()));
    QCOMPARE(DbQuery::scalar(m_site->db(),
                             QStringLiteral("select count(*) from SY_flowGroup where flowCaption = :caption"
                                            " and OrderIdx = 99 and Visible = 1"),
                             {{QStringLiteral("caption"), caption}})
                 .toInt(),
             1);
    m_desktop->focus(list);
    m_desktop->key(QStringLiteral("Escape"));
    QVERIFY(m_desktop->waitUntilGone(GroupList));

    // The desk opens on the favourites; End chooses the new group, one item below the
    // last group the first user saw.
    m_desktop->focus(mainWindow);
    QVERIFY2(keysOpen({QStringLiteral("ctrl+2")}, QStringLiteral("导航模式")), qPrintable(m_shell->output()));
    QTRY_VERIFY(!selectedGroup().isEmpty());
    const QRect newGroup = chooseGroup(QStringLiteral("End"));
    QCOMPARE(newGroup.size(), m_lastGroup.size());
    QCOMPARE(newGroup.top(), m_lastGroup.top() + m_lastGroup.height());
}

QTEST_GUILESS_MAIN(tst_E2eFlowDesk)
#include "tst_e2e_flowdesk.moc"
