#include "E2eSession.h"
#include "E2eSite.h"
#include "data/DbQuery.h"

#include <QTest>

namespace {

const QString FlowDesk = QStringLiteral("导航模式");
const QString GroupList = QStringLiteral("^流程组列表$");
const QString GroupInput = QStringLiteral("^流程组定义$");

} // namespace

class tst_E2eFlowDesk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modulesFromTheChartAndTheReportStrip();
    void administratorAddsAFlowGroup();

private:
    // Back to the desk (Ctrl+2), where the group bar has the focus.
    bool backToDesk();
    // From where the focus is, presses the key until the control named `target` has the
    // focus, then Enter: true once the title names the module.
    bool openByKeys(const QString &key, const QString &target, const QString &module);

    E2eSite m_site{DbBackend::Sqlite};
    E2eSession m_session;
    // The last group of the desk as the first test left it.
    QString m_lastGroup;
};

void tst_E2eFlowDesk::initTestCase()
{
    QVERIFY2(m_site.make(), qPrintable(m_site.errorText()));
    QVERIFY2(m_session.start(), qPrintable(m_session.errorText()));
}

bool tst_E2eFlowDesk::backToDesk()
{
    return m_session.keysOpen({QStringLiteral("ctrl+2")}, FlowDesk);
}

bool tst_E2eFlowDesk::openByKeys(const QString &key, const QString &target, const QString &module)
{
    if (!m_session.stepFocusTo(target, key))
        return false;
    m_session.desktop().key(QStringLiteral("Return"));
    return !m_session.waitForModule(module).isEmpty();
}

void tst_E2eFlowDesk::modulesFromTheChartAndTheReportStrip()
{
    QVERIFY2(m_session.startLoggedIn(m_site.program(), QStringLiteral("LIXM"), QStringLiteral("Li@123")),
             qPrintable(m_session.errorText()));

    // Ctrl+2 opens the desk on " 我的常用" with the group bar focused; Tab reaches the first
    // favourite, the sales order, and Enter opens it with a tab of its own.
    QVERIFY2(backToDesk(), qPrintable(m_session.shell().output()));
    QVERIFY2(openByKeys(QStringLiteral("Tab"), QStringLiteral("销售订单"), QStringLiteral("销售订单")),
             qPrintable(m_session.shell().output()));
    QStringList tabs{E2eSession::HomePage, QStringLiteral("销售订单")};
    QTRY_COMPARE(m_session.moduleTabs(), tabs);

    // Back to the desk, the group bar focused again: Down chooses the sales flow, Tab
    // reaches its first button, Enter opens that module.
    QVERIFY(backToDesk());
    QVERIFY(m_session.stepFocusTo(QStringLiteral("销售流程"), QStringLiteral("Down")));
    QVERIFY2(openByKeys(QStringLiteral("Tab"), QStringLiteral("客户资料"), QStringLiteral("客户资料")),
             qPrintable(m_session.shell().output()));
    tabs.append(QStringLiteral("客户资料"));
    QTRY_COMPARE(m_session.moduleTabs(), tabs);

    // Back to the desk: past the chart's buttons, the first report button (the sales daily
    // report) opens its module.
    QVERIFY(backToDesk());
    QVERIFY2(openByKeys(QStringLiteral("Tab"), QStringLiteral("销售日报表"), QStringLiteral("销售日报表")),
             qPrintable(m_session.shell().output()));
    tabs.append(QStringLiteral("销售日报表"));
    QTRY_COMPARE(m_session.moduleTabs(), tabs);

    // Back to the desk: End chooses the last flow group of the bar.
    QVERIFY(backToDesk());
    m_lastGroup = m_session.moveFocus(QStringLiteral("End")).value_or(QString());
    QVERIFY(!m_lastGroup.isEmpty() && m_lastGroup != QStringLiteral("销售流程"));
}

// The administrator adds a flow group through "流程组管理" (no pictures) and the desk shows
// it as its last group.
void tst_E2eFlowDesk::administratorAddsAFlowGroup()
{
    QVERIFY2(!m_lastGroup.isEmpty(), "needs the desk of the first test");
    QVERIFY(m_session.endShell());
    QVERIFY2(m_session.startLoggedIn(m_site.program(), QStringLiteral("ADMIN"), QStringLiteral("Admin@123")),
             qPrintable(m_session.errorText()));

    QVERIFY(m_session.runCommand(QStringLiteral("流程组管理")));
    const QString list = m_session.desktop().waitForWindow(GroupList);
    QVERIFY2(!list.isEmpty(), qPrintable(m_session.shell().output()));
    QVERIFY(m_session.press(QStringLiteral("新增")));
    QVERIFY2(!m_session.desktop().waitForWindow(GroupInput).isEmpty(), qPrintable(m_session.shell().output()));

    // The caption, the order (last of the demo groups) and "是否显示" ticked; Enter saves
    // without pictures.
    const QString caption = QStringLiteral("质检流程");
    QVERIFY(m_session.fill(QStringLiteral("流程组名称"), caption));
    QVERIFY(m_session.fill(QStringLiteral("显示序号"), QStringLiteral("99")));
    QVERIFY(m_session.focusControl(QStringLiteral("是否显示"), QStringLiteral("check box")));
    m_session.desktop().key(QStringLiteral("space"));
    m_session.desktop().key(QStringLiteral("Return"));
    QVERIFY2(m_session.desktop().waitUntilGone(GroupInput), qPrintable(m_session.shell().output()));
    QCOMPARE(DbQuery::scalar(m_site.db(),
                             QStringLiteral("select count(*) from SY_flowGroup where flowCaption = :caption"
                                            " and OrderIdx = 99 and Visible = 1"),
                             {{QStringLiteral("caption"), caption}})
                 .toInt(),
             1);
    m_session.desktop().focus(list);
    m_session.desktop().key(QStringLiteral("Escape"));
    QVERIFY(m_session.desktop().waitUntilGone(GroupList));

    // The desk opens on the favourites; End chooses the new group, and the group above it
    // is the last one the first user saw.
    QVERIFY2(backToDesk(), qPrintable(m_session.shell().output()));
    QVERIFY(m_session.stepFocusTo(caption, QStringLiteral("End")));
    QVERIFY(m_session.stepFocusTo(m_lastGroup, QStringLiteral("Up"), 1));
}

QTEST_GUILESS_MAIN(tst_E2eFlowDesk)
#include "tst_e2e_flowdesk.moc"
