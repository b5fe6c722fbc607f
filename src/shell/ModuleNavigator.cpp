/*
 * Connects the navigation bar to the launch seam. InitNavBar builds the content from the catalogue
 * and installs it in one update. A click maps the item's tag back to a catalogue record and
 * launches that record.
 */
#include "ModuleNavigator.h"

#include "ModuleCatalog.h"
#include "ModuleLauncher.h"
#include "NavBar.h"
#include "app/LoginContext.h"
#include "platform/EventGuard.h"

ModuleNavigator::ModuleNavigator(ModuleLauncher &launcher, NavBar *navBar, QObject *parent)
    : QObject(parent)
    , m_launcher(launcher)
    , m_navBar(navBar)
{
    // The click runs inside guarded with the bar as its widget, so an exception from the launch is
    // handled there rather than escaping the signal.
    connect(m_navBar, &NavBar::itemClicked, this,
            [this](int item) { guarded(m_navBar, [&] { NavBarItemClick(item); }); });
}

void ModuleNavigator::InitNavBar(qint32 fontSize)
{
    NavBarContent content;
    ModuleCatalog::buildNavBar(m_launcher.database(), m_launcher.login().userId, m_launcher.CDS1(), content);
    // The locker holds until the function returns, covering both the font change and the new
    // content.
    const NavBar::UpdateLocker locker(*m_navBar);
    m_navBar->setFontSize(fontSize);
    m_navBar->setContent(std::move(content));
}

void ModuleNavigator::NavBarItemClick(int item)
{
    // Indexes outside the bar's current content are ignored.
    if (item < 0 || item >= m_navBar->content().itemCount())
        return;
    openModule(m_navBar->content().item(item).tag);
}

void ModuleNavigator::openModule(int recNo)
{
    const std::optional<CatalogueModule> module = m_launcher.moduleAt(recNo);
    if (!module)
        return;
    // A false return means the plug-in opened no form, so no tab is asked for.
    if (m_launcher.InitDllEvt(module->launch))
        m_launcher.ChgForm(module->sbId, module->launch.formName);
}
