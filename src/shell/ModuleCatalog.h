#pragma once

#include <QHash>
#include <QString>

#include <utility>

class Database;
class MemTable;
class NavBarContent;

namespace ModuleCatalogQueries {
class NavigationItems;
}

// The module catalogue CDS1 (every module the user may open, one launch record per
// right) and the navigation bar built from the same rights. No widgets.
class ModuleCatalog
{
public:
    // Groups from this index on start collapsed.
    static constexpr int firstCollapsedGroup = 24;

    // Runs the catalogue query for the user and copies its fields and rows into CDS1.
    static void fill(Database &db, const QString &userId, MemTable &CDS1);

    // The user's systems (P_SELECT_UserSysRight) as groups, each with its valid modules as
    // items whose tag is the module's record number in CDS1. CDS1 keeps its position.
    static void buildNavBar(Database &db, const QString &userId, MemTable &CDS1, NavBarContent &content);

private:
    using ModuleKey = std::pair<QString, QString>; // trimmed ModuleId, modulesubid
    using RecordIndex = QHash<ModuleKey, int>;

    static RecordIndex indexRecords(MemTable &CDS1);
    static void AddNavBarModules(ModuleCatalogQueries::NavigationItems &items, const RecordIndex &records,
                                 NavBarContent &content, int group, const QString &sysId);
};
