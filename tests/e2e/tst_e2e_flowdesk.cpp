#include "Desktop.h"
#include "E2eSite.h"
#include "ShellProcess.h"
#include "XvfbDisplay.h"

#include <QTest>

namespace {

const QRgb ActiveTab = qRgb(230, 161, 58);
const QString LoginWindow = QStringLiteral("^登录$");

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

private:
    QRect activeTab() const
    {
        return Desktop::boundingBox(m_desktop->screenshot(), ActiveTab,
                                    QRect(0, 0, XvfbDisplay::Width, XvfbDisplay::Height / 4));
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
}

QTEST_GUILESS_MAIN(tst_E2eFlowDesk)
#include "tst_e2e_flowdesk.moc"
