/*
 * Fills the in-memory module catalogue from the user's catalogue query, then builds the navigation
 * bar from the same rights, linking each item to a catalogue row by its record number.
 * indexRecords maps each trimmed (ModuleId, modulesubid) pair to its first record, so buildNavBar
 * can match navigation rows without scanning. moduleAt and find read rows by number only. fill
 * must run before buildNavBar: on an empty catalogue, every group comes out without items.
 */
#include "ModuleCatalog.h"

#include "NavBarContent.h"
#include "data/RowReader.h"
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

void ModuleCatalog::buildNavBar(Database &db, const QString &userId, const MemTable &CDS1, NavBarContent &content)
{
    content.clear();
    const RecordIndex records = indexRecords(CDS1);
    ModuleCatalogQueries::NavigationItems items(db, userId);
    QSqlQuery systems = ModuleCatalogQueries::userSystems(db, userId);
    while (systems.next()) {
        // groupCount is read before addGroup, so it is this group's index. With
        // firstCollapsedGroup 24, groups 0 to 23 start expanded and the 25th group onward starts
        // collapsed.
        const bool expanded = content.groupCount() < firstCollapsedGroup;
        const int group = content.addGroup(systems.value(QStringLiteral("SysName")).toString().trimmed(), expanded);
        AddNavBarModules(items, records, content, group, systems.value(QStringLiteral("SysID")).toString().trimmed());
    }
}

// Fixed-width id columns come back padded on some backends: both the catalogue and the
// navigation query are matched on ids without surrounding blanks.
ModuleCatalog::RecordIndex ModuleCatalog::indexRecords(const MemTable &CDS1)
{
    RecordIndex records;
    if (CDS1.isEmpty())
        return records;
    const int moduleField = CDS1.fieldIndex(QStringLiteral("ModuleId"));
    const int subField = CDS1.fieldIndex(QStringLiteral("modulesubid"));
    // Record numbers run from 1 to recordCount. These numbers become the items' tags, which
    // moduleAt reads back.
    for (int recNo = 1; recNo <= CDS1.recordCount(); ++recNo) {
        const ModuleKey key{CDS1.valueAt(recNo, moduleField).toString().trimmed(),
                            CDS1.valueAt(recNo, subField).toString().trimmed()};
        if (!records.contains(key)) // a module granted twice: the first row, as a locate finds it
            records.insert(key, recNo);
    }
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
        // The tag is the catalogue record number. For example, a module on row 7 of CDS1 gets tag
        // 7, which ModuleNavigator later hands to moduleAt.
        content.addItem(group, modules.value(QStringLiteral("FormName")).toString().trimmed(), *record);
    }
}

std::optional<CatalogueModule> ModuleCatalog::moduleAt(const MemTable &CDS1, int recNo)
{
    // Record numbers are 1-based. A value of 0, or anything past recordCount (such as a tag kept
    // from a larger catalogue), gives none.
    if (recNo < 1 || recNo > CDS1.recordCount())
        return std::nullopt;
    const RowReader row(CDS1, recNo);
    CatalogueModule module;
    module.recNo = recNo;
    module.sbId = row.text(QStringLiteral("sbID")).trimmed();
    module.moduleId = row.text(QStringLiteral("ModuleId")).trimmed();
    module.moduleSubId = row.text(QStringLiteral("modulesubid")).trimmed();
    module.launch = LaunchValues::fromRecord(row);
    return module;
}

std::optional<CatalogueModule> ModuleCatalog::find(const MemTable &CDS1, const QStringList &fields,
                                                   const QStringList &values)
{
    QList<int> indexes;
    for (const QString &field : fields) {
        const int index = CDS1.fieldIndex(field);
        // One unknown field ends the look-up at once, before any row is compared.
        if (index < 0)
            return std::nullopt;
        indexes.append(index);
    }
    for (int recNo = 1; recNo <= CDS1.recordCount(); ++recNo) {
        bool matches = true;
        for (qsizetype i = 0; i < indexes.size() && matches; ++i)
            matches = CDS1.valueAt(recNo, indexes.at(i)).toString().trimmed() == values.value(i);
        // The first matching row in record order wins, even if later rows also match.
        if (matches)
            return moduleAt(CDS1, recNo);
    }
    return std::nullopt;
}
