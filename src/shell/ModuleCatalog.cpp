#include "ModuleCatalog.h"

#include "NavBarContent.h"
#include "data/MemTable.h"
#include "data/ModuleCatalogQueries.h"
#include "data/QueryHelpers.h"

#include <QSqlQuery>

void ModuleCatalog::fill(Database &db, const QString &userId, MemTable &CDS1)
{
    QSqlQuery Ado1 = ModuleCatalogQueries::catalogue(db, userId);
    CloneFieldDefs(Ado1, CDS1);
    CloneRecords(Ado1, CDS1);
}

void ModuleCatalog::buildNavBar(Database &db, const QString &userId, MemTable &CDS1, NavBarContent &content)
{
    content.clear();
    const RecordIndex records = indexRecords(CDS1);
    ModuleCatalogQueries::NavigationItems items(db, userId);
    QSqlQuery systems = ModuleCatalogQueries::userSystems(db, userId);
    while (systems.next()) {
        const bool expanded = content.groupCount() < firstCollapsedGroup;
        const int group = content.addGroup(systems.value(QStringLiteral("SysName")).toString().trimmed(), expanded);
        AddNavBarModules(items, records, content, group, systems.value(QStringLiteral("SysID")).toString().trimmed());
    }
}

// Fixed-width id columns come back padded on some backends: both the catalogue and the
// navigation query are matched on ids without surrounding blanks.
ModuleCatalog::RecordIndex ModuleCatalog::indexRecords(MemTable &CDS1)
{
    RecordIndex records;
    if (CDS1.isEmpty())
        return records;
    const int position = CDS1.recNo();
    const int moduleField = CDS1.fieldIndex(QStringLiteral("ModuleId"));
    const int subField = CDS1.fieldIndex(QStringLiteral("modulesubid"));
    for (CDS1.first(); !CDS1.eof(); CDS1.next()) {
        const ModuleKey key{CDS1.value(moduleField).toString().trimmed(), CDS1.value(subField).toString().trimmed()};
        if (!records.contains(key)) // a module granted twice: the first row, as a locate finds it
            records.insert(key, CDS1.recNo());
    }
    CDS1.setRecNo(position);
    return records;
}

// An item whose module has no catalogue row is left out: its tag would otherwise name
// whatever row the catalogue stood on, and a click would open that unrelated module.
void ModuleCatalog::AddNavBarModules(ModuleCatalogQueries::NavigationItems &items, const RecordIndex &records,
                                     NavBarContent &content, int group, const QString &sysId)
{
    QSqlQuery &modules = items.of(sysId);
    while (modules.next()) {
        const ModuleKey key{modules.value(QStringLiteral("moduleId")).toString().trimmed(),
                            modules.value(QStringLiteral("ModuleSubID")).toString().trimmed()};
        const auto record = records.constFind(key);
        if (record == records.cend())
            continue;
        content.addItem(group, modules.value(QStringLiteral("FormName")).toString().trimmed(), *record);
    }
}
