/*
 * Builds in-memory tables from query results. copyFieldDefs turns the query's record into field
 * definitions and creates the table, and copyRecords then appends one table record per result row.
 * Both can add the trailing flag and index fields. The four public functions only choose
 * Numbering, so a copy of records expects a table whose first fields line up with the query's
 * columns, as the matching field-definition call creates it. ApplyFilter drops the old filter
 * before it sets a new condition.
 */
#include "QueryHelpers.h"

#include "MemTable.h"
#include "platform/AppError.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

enum class Numbering { None, FlagAndIndex };

void requireOpen(const QSqlQuery &query)
{
    if (!query.isActive() || !query.isSelect())
        throw AppError(QStringLiteral("Copying into an in-memory table needs an open query result"));
}

void copyFieldDefs(const QSqlQuery &query, MemTable &table, Numbering numbering)
{
    requireOpen(query);
    const QSqlRecord record = query.record();
    QList<MemFieldDef> fields;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        // QSqlField reports a negative length when the driver does not know the size, and std::max
        // turns that into 0.
        MemFieldDef def{field.name().trimmed(), field.metaType(), std::max(field.length(), 0)};
        if (def.type.id() == QMetaType::QString && def.size == 0)
            def.size = 1;
        fields.append(def);
    }
    if (numbering == Numbering::FlagAndIndex) {
        fields.append(MemFieldDef{QStringLiteral("flag"), QMetaType(QMetaType::QString), 1});
        fields.append(MemFieldDef{QStringLiteral("index"), QMetaType(QMetaType::Int), 0});
    }
    table.create(fields);
}

// False for a result without rows.
bool moveToFirstRow(QSqlQuery &query)
{
    requireOpen(query);
    // A fresh result stands before its first row, so next() moves it to row 0. A result already on
    // row 0 is used as it stands.
    if (query.at() == QSql::BeforeFirstRow)
        return query.next();
    if (query.at() == 0)
        return true;
    // Some drivers stand an empty forward-only result after its end at once.
    if (query.at() == QSql::AfterLastRow && query.isForwardOnly())
        return false;
    // Any other position of a forward-only result is past row 0, and such a result cannot go back
    // to it.
    if (query.isForwardOnly())
        throw AppError(QStringLiteral("A forward-only query cannot return to its first row to be copied"));
    return query.first();
}

void copyRecords(QSqlQuery &query, MemTable &table, Numbering numbering)
{
    if (!moveToFirstRow(query))
        return;
    const int columns = query.record().count();
    const int needed = columns + (numbering == Numbering::FlagAndIndex ? 2 : 0);
    // This is only a lower bound. Table fields beyond `needed` are not written by the copy.
    if (table.fieldCount() < needed)
        throw AppError(QStringLiteral("An in-memory table has %1 fields where %2 are copied")
                           .arg(table.fieldCount())
                           .arg(needed));

    // Updates stay suspended for the whole loop and are released when the function leaves, also by
    // an exception.
    const MemTable::UpdateSuspender suspended(table);
    // Only the plain copy switches the filter off. The numbered copy leaves the table's filter as
    // it stands.
    if (numbering == Numbering::None)
        table.setFiltered(false);
    // Example: three rows give index 1, 2, 3, each with flag "1", written into the two fields
    // right after the query's columns.
    int number = 1;
    // A do-while is used because moveToFirstRow already stands on row 0. The loop writes that row
    // before next() moves on, and it stops when next() finds no further row.
    do {
        table.append();
        for (int column = 0; column < columns; ++column)
            table.setValue(column, query.value(column));
        if (numbering == Numbering::FlagAndIndex) {
            table.setValue(columns, QStringLiteral("1"));
            table.setValue(columns + 1, number++);
        }
        table.post();
    } while (query.next());
    table.first();
}

} // namespace

void CopyFieldDefs(const QSqlQuery &query, MemTable &table)
{
    copyFieldDefs(query, table, Numbering::FlagAndIndex);
}

void CopyRecords(QSqlQuery &query, MemTable &table)
{
    copyRecords(query, table, Numbering::FlagAndIndex);
}

void CloneFieldDefs(const QSqlQuery &query, MemTable &table)
{
    copyFieldDefs(query, table, Numbering::None);
}

void CloneRecords(QSqlQuery &query, MemTable &table)
{
    copyRecords(query, table, Numbering::None);
}

void ApplyFilter(MemTable &table, const QString &condition)
{
    const MemTable::UpdateSuspender suspended(table);
    // The old filter is dropped first, so a blank condition leaves the table unfiltered rather
    // than keeping the previous one.
    table.setFiltered(false);
    if (condition.trimmed().isEmpty())
        return;
    table.setFilterText(condition);
    table.setFiltered(true);
}
