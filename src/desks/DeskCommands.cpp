#include "DeskCommands.h"

#include "U_FlowDeskMain.h"
#include "U_FlowGroupList.h"
#include "shell/ModuleTabBar.h"
#include "shell/PluginHost.h"
#include "shell/U_Main.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// Keeps the one flow desk of the main window; the reference clears itself when the desk goes.
class FlowDeskOpener : public QObject
{
public:
    explicit FlowDeskOpener(TfrmMain &frmMain)
        : QObject(&frmMain)
        , m_frmMain(frmMain)
    {
    }

    void toFlowDeskForm()
    {
        if (m_desk) {
            m_frmMain.mdiArea()->setActiveSubWindow(m_desk);
            m_desk->showMaximized();
            static_cast<TfrmFlowDeskMain *>(m_desk->widget())->focusGroupBar();
        } else {
            // Placed as a maximised module form: no frame, no title bar, maximised again
            // whenever it comes to the front, so it is laid out for the whole area.
            auto *desk = new TfrmFlowDeskMain(m_frmMain.launcher(), *m_frmMain.pluginHost());
            m_frmMain.pluginHost()->addMdiChild(desk, PV_MDI_MAXIMIZED);
            m_desk = qobject_cast<QMdiSubWindow *>(desk->parentWidget());
        }
        selectFirstTab();
    }

private:
    // The first tab is selected without bringing its module in front of the desk.
    void selectFirstTab()
    {
        ModuleTabBar *tabs = m_frmMain.cxTabControl1();
        if (tabs->count() == 0 || tabs->currentIndex() == 0)
            return;
        m_frmMain.fIsOpenForm = true;
        tabs->setCurrentIndex(0);
    }

    TfrmMain &m_frmMain;
    QPointer<QMdiSubWindow> m_desk;
};

} // namespace

void installDeskCommands(TfrmMain &frmMain)
{
    auto *flowDesk = new FlowDeskOpener(frmMain);
    frmMain.addQuickCommand({QStringLiteral("toFlowDeskForm"), QStringLiteral("导航模式"),
                             QKeySequence(Qt::CTRL | Qt::Key_2), QuickCommand::Everyone,
                             [flowDesk] { flowDesk->toFlowDeskForm(); }});
    frmMain.addQuickCommand({QStringLiteral("N_flowClick"), QStringLiteral("流程组管理"), QKeySequence(),
                             QuickCommand::Administrator, [&frmMain] {
                                 TfrmFlowGroupList list(frmMain.launcher(), &frmMain);
                                 list.exec();
                             }});
    frmMain.addQuickCommand({QStringLiteral("N_mkpzClick"), QStringLiteral("模块配置"), QKeySequence(),
                             QuickCommand::Administrator, [&frmMain] {
                                 frmMain.launcher().InitDllEvt(
                                     {QStringLiteral("Marrowin.dll"), 1, {}, 0, QStringLiteral("模块设置"), {}});
                             }});
}
