#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <utility>

class Database;

// A list of modules kept in the database, such as a user's favourites of one kind or the
// report modules of a flow group: its table and the columns that say whose rows they are.
struct ModuleListDescription
{
    using Columns = QList<std::pair<QString, QVariant>>;

    QString table;
    // Columns and values of the rows of this list; written into every added row.
    Columns owner;
    // Columns and values of the rows among which a module occurs at most once; removing
    // and saving address a module's row by them.
    Columns scope;

    // A user's favourites of one kind ("业务" or "报表"); a module occurs once over both kinds.
    static ModuleListDescription favourites(const QString &userId, const QString &kind);
    // The report modules of a flow group.
    static ModuleListDescription flowGroupReports(const QString &groupId);
};

// A module of a list as the editors write it.
struct ModuleListEntry
{
    QString moduleId;
    QString subModuleId;
    int order = 0;
    QString customCaption;
};

// Reading and changing such lists. Every change is one transaction: it is done whole or
// not at all. Failures throw DbError with the driver's text.
namespace ModuleListQueries {
// The rows of the list with formName of their sub-module, by order_idx; rows whose
// sub-module no longer exists are left out.
QSqlQuery list(Database &db, const ModuleListDescription &list);
// Adds the modules that the scope does not hold yet, numbered from firstOrder on in the
// order given, with an empty custom caption and the filler's name. Returns how many were added.
int add(Database &db, const ModuleListDescription &list, const QList<ModuleListEntry> &modules,
        int firstOrder, const QString &filler);
void remove(Database &db, const ModuleListDescription &list, const QString &moduleId, const QString &subModuleId);
// Writes each entry's order and trimmed custom caption to its row.
void save(Database &db, const ModuleListDescription &list, const QList<ModuleListEntry> &entries);
} // namespace ModuleListQueries
