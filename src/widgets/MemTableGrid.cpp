/*
 * Turns a MemTable into a flat Qt table model that shows only the configured GridColumns, in their
 * order. The constructor links the table's reset, insert, remove and data-change signals to the
 * grid's own, so the views change in step with the table. Reads and edits find the table field for
 * a grid column by its name on each call. Edits go through setRecNo, setValue and post on the
 * table.
 */
#include "MemTableGrid.h"

#include <QHeaderView>
#include <QTableView>

#include <utility>

MemTableGrid::MemTableGrid(MemTable &table, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(&table)
    , m_columns(std::move(columns))
{
    followTable();
}

// The table's rows are the grid's: each change is passed on as it comes, in the grid's columns.
void MemTableGrid::followTable()
{
    MemTable *table = m_table.data();
    connect(table, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(table, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // Row numbers pass through unchanged because the grid has the table's rows; only its columns
    // differ.
    connect(table, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(table, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(table, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(table, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    // A changed range of table cells becomes whole grid rows, because table columns do not map to
    // grid columns by position. With no grid columns there is no valid index to emit.
    connect(table, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        if (!m_columns.isEmpty())
            emit dataChanged(index(from.row(), 0), index(to.row(), columnCount() - 1));
    });
}

void MemTableGrid::attach(QTableView &view)
{
    // The model is set first because column widths and hidden flags apply only to columns the view
    // already has.
    view.setModel(this);
    view.verticalHeader()->hide();
    view.horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < columnCount(); ++column) {
        const GridColumn &gridColumn = m_columns.at(column);
        view.setColumnHidden(column, gridColumn.hidden);
        if (gridColumn.width > 0)
            view.setColumnWidth(column, gridColumn.width);
    }
}

int MemTableGrid::columnOf(const QString &field) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int MemTableGrid::rowCount(const QModelIndex &parent) const
{
    // No rows once the table has been destroyed. holds() checks against this, so fieldValue and
    // setData never reach a cleared m_table.
    return parent.isValid() || !m_table ? 0 : m_table->rowCount();
}

int MemTableGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

// Bounds are checked: a view may ask for stale rows while the table's updates are suspended.
bool MemTableGrid::holds(const QModelIndex &index) const
{
    return index.isValid() && !index.parent().isValid() && index.row() < rowCount() && index.column() < columnCount();
}

QVariant MemTableGrid::fieldValue(const QModelIndex &index) const
{
    // The field is looked up by name on every call, so a column still finds its field after the
    // table's fields are redefined. A name the table lacks gives an empty value.
    const int field = m_table->fieldIndex(m_columns.at(index.column()).field);
    if (field < 0)
        return {};
    return m_table->data(m_table->index(index.row(), field), Qt::DisplayRole);
}

QVariant MemTableGrid::data(const QModelIndex &index, int role) const
{
    if (!holds(index))
        return {};
    // A check column answers only the check-state role, so it shows a box and no text. For
    // example, 2 gives Checked, and 0 or a non-numeric value gives Unchecked.
    const bool check = m_columns.at(index.column()).check;
    if (check && role == Qt::CheckStateRole)
        return fieldValue(index).toInt() != 0 ? Qt::Checked : Qt::Unchecked;
    if (!check && (role == Qt::DisplayRole || role == Qt::EditRole))
        return fieldValue(index);
    return {};
}

bool MemTableGrid::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !holds(index) || !m_columns.at(index.column()).editable)
        return false;
    const int field = m_table->fieldIndex(m_columns.at(index.column()).field);
    // setRecNo is 1-based, so grid row 0 moves the table to record 1. When it fails, nothing is
    // written.
    if (field < 0 || !m_table->setRecNo(index.row() + 1))
        return false;
    m_table->setValue(field, value);
    m_table->post();
    return true;
}

QVariant MemTableGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns.at(section).caption;
        if (role == Qt::TextAlignmentRole)
            return int(m_columns.at(section).headerAlignment);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MemTableGrid::flags(const QModelIndex &index) const
{
    if (!holds(index))
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return m_columns.at(index.column()).editable ? flags | Qt::ItemIsEditable : flags;
}
