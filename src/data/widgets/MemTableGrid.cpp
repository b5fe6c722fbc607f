/*
 * Shows a MemTable unchanged through an identity proxy, adding captions, edit rights and a column
 * order taken from the GridColumn list. Sections are matched to entries by looking up each field's
 * index in the table. So gridColumn, headerData, flags and setData follow the table's current
 * field order. arrange hides the unlisted sections and moves the listed ones into list order, and
 * attach reruns it on each reset.
 */
#include "MemTableGrid.h"

#include <QHeaderView>
#include <QTableView>

MemTableGrid::MemTableGrid(MemTable &table, QList<GridColumn> columns, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_table(&table)
    , m_columns(std::move(columns))
{
    setSourceModel(&table);
}

void MemTableGrid::attach(QTableView &view)
{
    view.setModel(this);
    view.verticalHeader()->hide();
    view.horizontalHeader()->setStretchLastSection(true);
    // A reset forgets which sections were hidden and moved.
    connect(this, &QAbstractItemModel::modelReset, &view, [this, &view] { arrange(view); });
    arrange(view);
}

int MemTableGrid::columnOf(const QString &field) const
{
    return m_table ? m_table->fieldIndex(field) : -1;
}

QVariant MemTableGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (const GridColumn *column = gridColumn(section))
            return column->caption;
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags MemTableGrid::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
    const GridColumn *column = gridColumn(index.column());
    if (column && column->editable)
        return flags | Qt::ItemIsEditable;
    // Edit rights come only from the list, whatever the source table allows.
    return flags & ~Qt::ItemIsEditable;
}

bool MemTableGrid::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const GridColumn *column = gridColumn(index.column());
    // setRecNo counts rows from 1, so model row 0 is record 1. If the move fails, nothing is
    // written.
    if (role != Qt::EditRole || !column || !column->editable || !m_table->setRecNo(index.row() + 1))
        return false;
    m_table->setValue(index.column(), value);
    m_table->post();
    return true;
}

// The first listed entry whose field sits at this section. A field the table lacks gives -1 and
// matches no section.
const GridColumn *MemTableGrid::gridColumn(int section) const
{
    for (const GridColumn &column : m_columns) {
        if (columnOf(column.field) == section)
            return &column;
    }
    return nullptr;
}

// Example: fields [a, b, c] with list [c, a]. b is hidden, c moves to visual 0 and a to visual 1.
// Listed fields the table lacks are skipped without taking a place.
void MemTableGrid::arrange(QTableView &view) const
{
    if (!m_table)
        return;
    QHeaderView *header = view.horizontalHeader();
    for (int section = 0; section < m_table->fieldCount(); ++section)
        header->setSectionHidden(section, gridColumn(section) == nullptr);
    int visual = 0;
    for (const GridColumn &column : m_columns) {
        const int section = columnOf(column.field);
        if (section < 0)
            continue;
        header->moveSection(header->visualIndex(section), visual++);
    }
}
