/*
 * Keeps the module tab strip, the MDI area's windows and the open-form registry in step. Each
 * signal from the bar runs inside guarded() with the bar as context. A change of the current tab
 * goes to tabChanged, which records the active module for the crash trace, calls the tabs-changed
 * handler and hides the strip when it is empty; otherwise it brings the tab's window in front,
 * opens the home page, or launches the module again. ChgForm and selectFirstQuietly set
 * fIsOpenForm so that the next tabChanged stops after that bookkeeping. Window activations only
 * decide whether the current tab is drawn marked.
 */
#include "ModuleTabs.h"

#include "ModuleLauncher.h"
#include "ModuleTabBar.h"
#include "platform/EventGuard.h"

#include <QMdiArea>
#include <QMdiSubWindow>

const QString ModuleTabs::HomePageCaption = QStringLiteral("我的首页");
const QString ModuleTabs::HomePageLibrary = QStringLiteral("Talbrook.dll");

ModuleTabs::ModuleTabs(ModuleTabBar &tabBar, QMdiArea &mdiArea, ModuleLauncher &launcher,
                       std::function<void()> openHomePage, QObject *parent)
    : QObject(parent)
    , m_tabBar(tabBar)
    , m_mdiArea(mdiArea)
    , m_launcher(launcher)
    , m_openHomePage(std::move(openHomePage))
{
    connect(&m_tabBar, &QTabBar::currentChanged, this, [this] { guarded(&m_tabBar, [&] { tabChanged(); }); });
    connect(&m_tabBar, &QTabBar::tabCloseRequested, this,
            [this](int index) { guarded(&m_tabBar, [&] { tabCloseRequested(index); }); });
    connect(&m_tabBar, &QTabBar::tabBarClicked, this, [this](int index) { guarded(&m_tabBar, [&] { tabClicked(index); }); });
    // A move changes no current tab, so only the handler runs; calling an empty std::function
    // would throw, hence the check.
    connect(&m_tabBar, &QTabBar::tabMoved, this, [this] {
        if (m_tabsChanged)
            guarded(&m_tabBar, m_tabsChanged);
    });
    connect(&m_mdiArea, &QMdiArea::subWindowActivated, this, &ModuleTabs::subWindowActivated);
}

void ModuleTabs::ChgForm(const QString &mModuleId, const QString &mFormCaption)
{
    // Adding the first tab to an empty bar makes it current and emits currentChanged; the blocker
    // swallows that signal, and the explicit tabChanged below stands in for it.
    if (m_tabBar.indexOfCaption(mFormCaption) < 0) {
        fIsOpenForm = true;
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar.addTab(mFormCaption);
    } else {
        fIsOpenForm = false;
    }
    const int index = m_tabBar.indexOfCaption(mFormCaption);
    // The registry keeps one entry per module id: a module that is already registered keeps its
    // first caption.
    if (!m_openForms.containsModule(mModuleId))
        m_openForms.append(mModuleId, mFormCaption);
    // Marking comes first, so that the tab made current below is drawn active.
    m_tabBar.setCurrentShown(true);
    // Example: on an empty strip the new tab 0 is already current, so fIsOpenForm is true and
    // tabChanged runs once for the bookkeeping and clears the flag. An existing tab that is
    // already current does nothing; an existing tab that is not current goes through
    // currentChanged, with the flag false.
    if (m_tabBar.currentIndex() != index)
        m_tabBar.setCurrentIndex(index);
    else if (fIsOpenForm)
        tabChanged(); // the first tab became current as it was added, without a change signal
}

void ModuleTabs::selectFirstQuietly()
{
    m_tabBar.setCurrentShown(true);
    // The flag is set only when an index change will follow, because otherwise no tabChanged would
    // clear it.
    if (m_tabBar.count() == 0 || m_tabBar.currentIndex() == 0)
        return;
    fIsOpenForm = true;
    m_tabBar.setCurrentIndex(0);
}

void ModuleTabs::removeActive()
{
    const int index = m_tabBar.currentIndex();
    // When removeTab moves the current index, the resulting currentChanged brings the neighbour's
    // module in front through tabChanged.
    if (index >= 0)
        m_tabBar.removeTab(index);
}

void ModuleTabs::closeActive()
{
    // Behind a desk no tab is marked: nothing the user sees would close.
    const int index = m_tabBar.currentIndex();
    if (index >= 0 && m_tabBar.isCurrentShown())
        tabCloseRequested(index);
}

void ModuleTabs::step(int step)
{
    const int count = m_tabBar.count();
    // Example: three tabs with tab 0 current and a step of -1 give (0 - 1 + 3) % 3 = 2, which
    // wraps to the last tab.
    if (count > 1)
        m_tabBar.setCurrentIndex((m_tabBar.currentIndex() + step + count) % count);
}

void ModuleTabs::select(const QString &caption)
{
    const int index = m_tabBar.indexOfCaption(caption);
    if (index < 0)
        return;
    // Choosing the tab that is already current emits no change, so tabClicked brings it in front
    // only when it sits unmarked behind a desk.
    if (index == m_tabBar.currentIndex())
        tabClicked(index);
    else
        m_tabBar.setCurrentIndex(index);
}

WorkingSet::Tabs ModuleTabs::moduleTabs() const
{
    WorkingSet::Tabs tabSet;
    // Tabs without a registry entry or a catalogue module, such as the home page, are skipped.
    // Example: with tabs [home, A, B] and B current, keys are [A, B] and active is 1.
    for (int index = 0; index < m_tabBar.count(); ++index) {
        const std::optional<QString> moduleId = m_openForms.moduleIdOfCaption(m_tabBar.tabText(index));
        if (!moduleId || !m_launcher.moduleBySbId(moduleId->trimmed()))
            continue;
        if (index == m_tabBar.currentIndex())
            tabSet.active = int(tabSet.keys.size());
        tabSet.keys << moduleId->trimmed();
    }
    return tabSet;
}

void ModuleTabs::tabChanged()
{
    // This runs before the empty check: with no tab, the caption is empty and the trace is
    // cleared.
    recordActiveModule();
    if (m_tabsChanged)
        m_tabsChanged();
    if (m_tabBar.count() == 0) {
        m_tabBar.hide();
        return;
    }
    m_tabBar.show();
    // The flag is consumed only after the strip has been shown again.
    if (fIsOpenForm) {
        fIsOpenForm = false;
        return;
    }
    m_tabBar.setCurrentShown(true);
    const QString caption = currentCaption();
    if (caption.trimmed() == HomePageCaption) {
        m_openHomePage();
        return;
    }
    // A window with exactly this caption wins; the module is launched again only when its window
    // is gone.
    if (QMdiSubWindow *subWindow = subWindowWithCaption(caption)) {
        m_mdiArea.setActiveSubWindow(subWindow);
        return;
    }
    const std::optional<QString> moduleId = m_openForms.moduleIdOfCaption(caption);
    if (!moduleId)
        return;
    if (const std::optional<CatalogueModule> module = m_launcher.moduleBySbId(moduleId->trimmed()))
        m_launcher.OpenModule(*module);
}

void ModuleTabs::tabClicked(int index)
{
    // A click on another tab changes the current one; only the current tab left unmarked
    // behind a desk needs its module brought in front here.
    if (index >= 0 && index == m_tabBar.currentIndex() && !m_tabBar.isCurrentShown())
        tabChanged();
}

void ModuleTabs::subWindowActivated(QMdiSubWindow *subWindow)
{
    // A module's window comes in front before its tab is added or chosen, which marks it
    // again; a window without a tab of its caption leaves no tab marked.
    if (subWindow)
        m_tabBar.setCurrentShown(subWindow->windowTitle() == currentCaption());
}

QString ModuleTabs::currentCaption() const
{
    return m_tabBar.tabText(m_tabBar.currentIndex());
}

void ModuleTabs::recordActiveModule()
{
    const QString caption = currentCaption();
    if (caption.trimmed() == HomePageCaption) {
        // The home page has no catalogue row, so it is recorded with its own library and form id
        // 1.
        m_activeModule.set(HomePageLibrary, 1, HomePageCaption);
        return;
    }
    const std::optional<QString> moduleId = m_openForms.moduleIdOfCaption(caption);
    const std::optional<CatalogueModule> module =
        moduleId ? m_launcher.moduleBySbId(moduleId->trimmed()) : std::nullopt;
    if (module)
        m_activeModule.set(module->launch.formFile, module->launch.formId, module->launch.formName.trimmed());
    else
        m_activeModule.clear();
}

void ModuleTabs::tabCloseRequested(int index)
{
    // A tab whose caption maps to no catalogue module, such as the home page, is left open.
    const std::optional<QString> moduleId = m_openForms.moduleIdOfCaption(m_tabBar.tabText(index));
    if (!moduleId)
        return;
    if (const std::optional<CatalogueModule> module = m_launcher.moduleBySbId(moduleId->trimmed())) {
        m_launcher.CloseModule(*module);
        fIsOpenForm = false;
    }
}

QMdiSubWindow *ModuleTabs::subWindowWithCaption(const QString &caption) const
{
    // The first window whose title matches exactly is returned; unlike the home-page test, nothing
    // is trimmed.
    for (QMdiSubWindow *subWindow : m_mdiArea.subWindowList()) {
        if (subWindow->windowTitle() == caption)
            return subWindow;
    }
    return nullptr;
}
