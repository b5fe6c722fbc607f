#include "ModuleNavigator.h"

#include "ModuleCatalog.h"
#include "NavBar.h"
#include "RowReader.h"
#include "data/MemTable.h"
#include "platform/EventGuard.h"

ModuleNavigator::ModuleNavigator(Database &db, MemTable &CDS1, NavBar *navBar, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_catalog(CDS1)
    , m_navBar(navBar)
{
    connect(m_navBar, &NavBar::itemClicked, this,
            [this](int item) { guarded(m_navBar, [&] { NavBarItemClick(item); }); });
}

void ModuleNavigator::InitNavBar(const QString &userId, qint32 fontSize)
{
    NavBarContent content;
    ModuleCatalog::buildNavBar(m_db, userId, m_catalog, content);
    const NavBar::UpdateLocker locker(*m_navBar);
    m_navBar->setFontSize(fontSize);
    m_navBar->setContent(std::move(content));
}

void ModuleNavigator::NavBarItemClick(int item)
{
    if (item < 0 || item >= m_navBar->content().itemCount())
        return;
    if (!m_catalog.setRecNo(m_navBar->content().item(item).tag))
        return;
    const RowReader row(m_catalog);
    emit moduleChosen(LaunchValues::fromRecord(row), row.text(QStringLiteral("sbID")).trimmed());
}
