/*
 * Shows a MemTable through a chosen list of columns. Each column is matched to a table field by
 * name when its data is requested. Structural signals from the table are forwarded as this model's
 * own begin/end pairs, and the rows map one to one. A check column answers only the check-state
 * role, any other column answers only the display role, and every cell is read-only.
 */
#include "GridColumnModel.h"

#include "data/MemTable.h"

#include <utility>

GridColumnModel::GridColumnModel(MemTable &table, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_columns(std::move(columns))
{
    // The table's rows are ours: pass each change on as it comes, in our columns.
    connect(&m_table, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&m_table, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    connect(&m_table, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(&m_table, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(&m_table, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(&m_table, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    // A change in any table field is reported as a change to the whole row span in all of this
    // model's columns. With no columns, the last column index would be -1, so nothing is sent.
    connect(&m_table, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        if (!m_columns.isEmpty())
            emit dataChanged(index(from.row(), 0), index(to.row(), columnCount() - 1));
    });
}

int GridColumnModel::columnOf(const QString &field) const
{
    // Field names are matched without regard to case, and the first match wins; the result is -1
    // when no column uses the field.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int GridColumnModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat, so only the root has rows.
    return parent.isValid() ? 0 : m_table.rowCount();
}

int GridColumnModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant GridColumnModel::fieldValue(const QModelIndex &index) const
{
    // The field is looked up by name on every call. A column whose field the table lacks shows an
    // empty value.
    const int field = m_table.fieldIndex(m_columns.at(index.column()).field);
    if (field < 0)
        return {};
    return m_table.data(m_table.index(index.row(), field), Qt::DisplayRole);
}

QVariant GridColumnModel::data(const QModelIndex &index, int role) const
{
    // Bounds are checked: a view may ask for stale rows while the table's updates are suspended.
    if (!index.isValid() || index.parent().isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const bool check = m_columns.at(index.column()).check;
    // Any nonzero value is checked. A null or non-numeric value converts to 0 and shows unchecked.
    if (check && role == Qt::CheckStateRole)
        return fieldValue(index).toInt() != 0 ? Qt::Checked : Qt::Unchecked;
    if (!check && role == Qt::DisplayRole)
        return fieldValue(index);
    return {};
}

QVariant GridColumnModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers within range use the captions; everything else falls back to the
    // base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridColumnModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The flags include neither editable nor user-checkable, so check boxes display state but
    // cannot be toggled.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
