#pragma once

#include "data/LaunchValues.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class Database;
class MemTable;
class NavBarContent;

namespace ModuleCatalogQueries {
class NavigationItems;
}

// One row of the module catalogue, as the windows that open modules read it: its record
// number, its keys and its launch values, every text without surrounding blanks.
struct CatalogueModule
{
    int recNo = 0;
    QString sbId;
    QString moduleId;
    QString moduleSubId;
    LaunchValues launch; // launch.formName is the module's caption
};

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
    // items whose tag is the module's record number in CDS1.
    static void buildNavBar(Database &db, const QString &userId, const MemTable &CDS1, NavBarContent &content);

    // The look-ups read rows by number: none moves CDS1's cursor, which is shared by every
    // window that reads the catalogue.
    // The row of the record number; none outside the catalogue.
    static std::optional<CatalogueModule> moduleAt(const MemTable &CDS1, int recNo);
    // The first row whose fields, without surrounding blanks (fixed-width columns come back
    // padded on some backends), equal the values exactly, letter case included; none also
    // when a field does not exist (a catalogue that was never filled).
    static std::optional<CatalogueModule> find(const MemTable &CDS1, const QStringList &fields, const QStringList &values);

private:
    using ModuleKey = std::pair<QString, QString>; // trimmed ModuleId, modulesubid
    using RecordIndex = QHash<ModuleKey, int>;

    static RecordIndex indexRecords(const MemTable &CDS1);
    static void AddNavBarModules(ModuleCatalogQueries::NavigationItems &items, const RecordIndex &records,
                                 NavBarContent &content, int group, const QString &sysId);
};
