/*
 * Wraps a table in an identity proxy that becomes the view's model and that captions, hides, sizes
 * and reorders the table's columns from a list of column specs. Each field is matched to a spec by
 * its name, ignoring case. apply runs once at construction and again after each reset of the
 * model, since a reset can bring a different set of fields.
 */
#include "GridColumns.h"

#include "data/MemTable.h"

#include <QHeaderView>
#include <QTableView>

GridColumns::GridColumns(MemTable &table, QList<Column> columns, QTableView &view)
    : QIdentityProxyModel(&view)
    , m_table(table)
    , m_columns(std::move(columns))
    , m_view(view)
{
    setSourceModel(&table);
    view.setModel(this);
    connect(this, &QAbstractItemModel::modelReset, this, &GridColumns::apply);
    apply();
}

const GridColumns::Column *GridColumns::columnAt(int section) const
{
    // An out-of-range section, or a field with no spec, gives null, and apply then hides that
    // column.
    if (section < 0 || section >= m_table.fieldCount())
        return nullptr;
    const QString &name = m_table.fieldDefs().at(section).name;
    for (const Column &column : m_columns) {
        if (column.field.compare(name, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

int GridColumns::viewColumn(const QString &field) const
{
    return m_table.fieldIndex(field);
}

QVariant GridColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (const Column *column = columnAt(section)) {
            if (role == Qt::DisplayRole)
                return column->caption;
            if (role == Qt::TextAlignmentRole)
                return int(column->headerAlignment);
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

void GridColumns::apply()
{
    QHeaderView *header = m_view.horizontalHeader();
    for (int section = 0; section < m_table.fieldCount(); ++section) {
        const Column *column = columnAt(section);
        m_view.setColumnHidden(section, column == nullptr);
        if (column && column->width > 0)
            m_view.setColumnWidth(section, column->width);
    }
    // The grid's order, whatever the order of the result's columns.
    int visual = 0;
    // Moving each spec's section to the next visual slot lays the specs out left to right in list
    // order; a spec whose field the table lacks is skipped and uses no slot.
    for (const Column &column : std::as_const(m_columns)) {
        const int section = m_table.fieldIndex(column.field);
        if (section >= 0)
            header->moveSection(header->visualIndex(section), visual++);
    }
}
