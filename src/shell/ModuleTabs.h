#pragma once

#include "OpenFormRegistry.h"
#include "WorkingSet.h"
#include "platform/CrashTrace.h"

#include <QObject>
#include <QString>

#include <functional>

class ModuleLauncher;
class ModuleTabBar;
class QMdiArea;
class QMdiSubWindow;

// The module tabs and their bookkeeping. ChgForm gives a module a tab (or selects the tab
// that has its caption) and registers its key in the open-form registry CDS_OpenForm.
// Choosing a tab brings its module's window in front, or launches the module again when its
// window is gone; closing the active tab launches the module's close command. The crash
// trace names the module of the active tab.
//
// A window in front whose caption is not the current tab's (a desk) leaves the strip with no
// tab marked; a click on the current tab then brings its module in front again.
//
// fIsOpenForm is set while the program itself adds or selects a tab: the tab change that
// follows brings no module in front (the module is being opened, or a desk stays in front).
class ModuleTabs : public QObject
{
public:
    static const QString HomePageCaption;
    static const QString HomePageLibrary;

    // openHomePage runs when the home page's tab is chosen. The bar, the area and the
    // launcher must outlive the tabs.
    ModuleTabs(ModuleTabBar &tabBar, QMdiArea &mdiArea, ModuleLauncher &launcher,
               std::function<void()> openHomePage, QObject *parent = nullptr);

    void ChgForm(const QString &mModuleId, const QString &mFormCaption);
    // Selects the first tab without bringing its module in front.
    void selectFirstQuietly();
    // The plug-in message "remove the active tab": its window is gone already.
    void removeActive();
    // The keyboard's close of the active tab: what its close mark does (the home page's
    // tab, which has no module row, stays).
    void closeActive();
    // The next (1) or previous (-1) tab, round the strip.
    void step(int step);
    // Chooses the tab with the caption, as a click on it does.
    void select(const QString &caption);

    // The tabs of catalogue modules in their order, and which of them is current.
    WorkingSet::Tabs moduleTabs() const;
    // Runs whenever a tab is added, removed or moved, or another one becomes current.
    void onTabsChanged(std::function<void()> handler) { m_tabsChanged = std::move(handler); }

    OpenFormRegistry &CDS_OpenForm() { return m_openForms; }

private:
    void tabChanged();
    void tabClicked(int index);
    void subWindowActivated(QMdiSubWindow *subWindow);
    QString currentCaption() const;
    // A crash after a module's GetDllForm returned is put down to the active tab's module.
    void recordActiveModule();
    void tabCloseRequested(int index);
    QMdiSubWindow *subWindowWithCaption(const QString &caption) const;

    ModuleTabBar &m_tabBar;
    QMdiArea &m_mdiArea;
    ModuleLauncher &m_launcher;
    std::function<void()> m_openHomePage;
    std::function<void()> m_tabsChanged;
    OpenFormRegistry m_openForms;
    ActiveModuleTrace m_activeModule;
    bool fIsOpenForm = false;
};
