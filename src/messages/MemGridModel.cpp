/*
 * Presents an in-memory table either as a flat list or as a two-level tree of group rows with
 * record rows beneath them. An index's internalId records its place: 0 for a top-level row, and
 * group index + 1 for a record row, so parent() and recNo() need only m_groups. Structural changes
 * to the table are bracketed by beginRebuild and endRebuild, which turn them into a full model
 * reset and recompute the groups. Value changes are passed on as row repaints unless a record's
 * group value changed.
 */
#include "MemGridModel.h"

#include "data/MemTable.h"

#include <QFont>

#include <utility>

namespace {

// internalId of a group row; a record row under a group carries its group's index + 1.
constexpr quintptr TopLevel = 0;

} // namespace

MemGridModel::MemGridModel(MemTable &table, QList<Column> columns, QString groupField, QString groupCaption,
                           QObject *parent)
    : QAbstractItemModel(parent)
    , m_table(table)
    , m_columns(std::move(columns))
    , m_groupField(std::move(groupField))
    , m_groupCaption(std::move(groupCaption))
{
    connect(&m_table, &QAbstractItemModel::modelAboutToBeReset, this, &MemGridModel::beginRebuild);
    connect(&m_table, &QAbstractItemModel::modelReset, this, &MemGridModel::endRebuild);
    connect(&m_table, &QAbstractItemModel::rowsAboutToBeInserted, this, &MemGridModel::beginRebuild);
    connect(&m_table, &QAbstractItemModel::rowsInserted, this, &MemGridModel::endRebuild);
    connect(&m_table, &QAbstractItemModel::rowsAboutToBeRemoved, this, &MemGridModel::beginRebuild);
    connect(&m_table, &QAbstractItemModel::rowsRemoved, this, &MemGridModel::endRebuild);
    connect(&m_table, &QAbstractItemModel::dataChanged, this, &MemGridModel::tableDataChanged);
    buildGroups();
}

int MemGridModel::recNo(const QModelIndex &index) const
{
    if (!index.isValid())
        return 0;
    // Ungrouped, rows map one to one onto record numbers (row 0 is record 1); grouped, a record
    // row reads its number from its group's list.
    if (!isGrouped())
        return index.row() + 1;
    if (index.internalId() == TopLevel)
        return 0;
    return m_groups.at(static_cast<qsizetype>(index.internalId() - 1)).recNos.at(index.row());
}

QModelIndex MemGridModel::indexOfRecNo(int recNo) const
{
    // An out-of-range number gives an invalid index; grouped, the row within the group is found by
    // a linear search of that group's record list.
    if (recNo < 1 || recNo > m_table.recordCount())
        return {};
    if (!isGrouped())
        return createIndex(recNo - 1, 0, TopLevel);
    const int group = m_groupOfRecNo.at(recNo - 1);
    return createIndex(static_cast<int>(m_groups.at(group).recNos.indexOf(recNo)), 0, quintptr(group + 1));
}

bool MemGridModel::isGroupRow(const QModelIndex &index) const
{
    return index.isValid() && isGrouped() && index.internalId() == TopLevel;
}

QModelIndex MemGridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, TopLevel);
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex MemGridModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || !isGrouped() || child.internalId() == TopLevel)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, TopLevel);
}

int MemGridModel::rowCount(const QModelIndex &parent) const
{
    // While a reset is open the model reports no rows, so a view that asks in between never reads
    // stale groups.
    if (m_rebuilding)
        return 0;
    if (!parent.isValid())
        return isGrouped() ? static_cast<int>(m_groups.size()) : m_table.recordCount();
    // Only column 0 of a group row has children, which keeps the tree's children hanging from the
    // first column.
    if (isGroupRow(parent) && parent.column() == 0)
        return static_cast<int>(m_groups.at(parent.row()).recNos.size());
    return 0;
}

int MemGridModel::columnCount(const QModelIndex &) const
{
    return static_cast<int>(m_columns.size());
}

QVariant MemGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || m_rebuilding)
        return {};
    if (isGroupRow(index)) {
        if (role == Qt::DisplayRole && index.column() == 0)
            return QString(m_groupCaption + QStringLiteral(" : ") + m_groups.at(index.row()).value);
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    }
    const Column &column = m_columns.at(index.column());
    const QVariant value = fieldValue(recNo(index), column.field);
    // A check column answers only the check-state role, so the raw boolean never shows as text.
    if (column.check)
        return role == Qt::CheckStateRole ? QVariant(value.toBool() ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::DisplayRole)
        return value.toString().trimmed();
    return {};
}

bool MemGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only check toggles are accepted: the table's cursor moves to the record, the field gets true
    // or false, and the change is posted at once.
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    if (!m_table.setRecNo(recNo(index)))
        return false;
    m_table.setValue(m_columns.at(index.column()).field,
                     value.value<Qt::CheckState>() == Qt::Checked);
    m_table.post();
    return true;
}

Qt::ItemFlags MemGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!isGroupRow(index) && m_columns.at(index.column()).check)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant MemGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).caption;
    return QAbstractItemModel::headerData(section, orientation, role);
}

void MemGridModel::beginRebuild()
{
    // Nested begins are ignored so that a reset already opened, e.g. by rowsAboutToBeInserted, is
    // not opened twice; endRebuild likewise only closes an open one.
    if (m_rebuilding)
        return;
    beginResetModel();
    m_rebuilding = true;
}

void MemGridModel::endRebuild()
{
    if (!m_rebuilding)
        return;
    // Groups are rebuilt before m_rebuilding clears, so rowCount and data already see the new
    // groups when endResetModel makes the views ask again.
    buildGroups();
    m_rebuilding = false;
    endResetModel();
}

void MemGridModel::tableDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_rebuilding)
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        // Grouped, a record whose group value no longer matches its group's must move in the tree,
        // so the whole model is reset instead of repainted; e.g. record 3 in group "A" that now
        // reads "B".
        if (isGrouped() && groupValue(row + 1) != m_groups.at(m_groupOfRecNo.at(row)).value) {
            // The record moved to another group: the tree changes shape.
            beginRebuild();
            endRebuild();
            return;
        }
        const QModelIndex first = indexOfRecNo(row + 1);
        // Each changed record repaints its whole row, from column 0 to the last column.
        emit dataChanged(first, first.siblingAtColumn(columnCount() - 1));
    }
}

void MemGridModel::buildGroups()
{
    m_groups.clear();
    m_groupOfRecNo.clear();
    if (!isGrouped())
        return;
    // Groups appear in the order of their first record, and each is found by a linear scan, so a
    // build costs records times groups comparisons. Values are compared after trimming.
    for (int recNo = 1; recNo <= m_table.recordCount(); ++recNo) {
        const QString value = groupValue(recNo);
        qsizetype group = 0;
        while (group < m_groups.size() && m_groups.at(group).value != value)
            ++group;
        if (group == m_groups.size())
            m_groups.append(Group{value, {}});
        m_groups[group].recNos.append(recNo);
        m_groupOfRecNo.append(static_cast<int>(group));
    }
}

QString MemGridModel::groupValue(int recNo) const
{
    return fieldValue(recNo, m_groupField).toString().trimmed();
}

QVariant MemGridModel::fieldValue(int recNo, const QString &field) const
{
    const int column = m_table.fieldIndex(field);
    // A field the table lacks reads as an empty value: blank text, an unchecked box, or the empty
    // group value.
    if (column < 0)
        return {};
    return m_table.data(m_table.index(recNo - 1, column));
}
