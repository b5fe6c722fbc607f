/*
 * Keeps the table as a list of rows plus a list of the indexes of visible rows, and exposes the
 * visible rows both through a cursor and as a Qt table model. Changes go through a pending row:
 * append() or edit() fills m_pending, setValue changes it, and post() stores it and applies the
 * filter to it. Cursor moves, locate and filter changes post any pending row first. Each change
 * asks notifying() whether to signal views; while controls are disabled, it records that something
 * changed, so that the last enableControls() resets the model once.
 */
#include "MemTable.h"

#include "platform/AppError.h"

#include <algorithm>

namespace {

// Both values null count as equal, and one null as unequal. When QVariant cannot order the two
// types, their texts are compared, so if a text "12" and an integer 12 are unordered, "12" equals
// "12".
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order != QPartialOrdering::Unordered)
        return order == QPartialOrdering::Equivalent;
    // A text searched in a number field (or the reverse) compares as text.
    return a.toString() == b.toString();
}

} // namespace

// The constructor and destructor pair one disable with one enable, so nesting counts stay balanced
// on every exit.
MemTable::UpdateSuspender::UpdateSuspender(MemTable &table)
    : m_table(table)
{
    m_table.disableControls();
}

MemTable::UpdateSuspender::~UpdateSuspender()
{
    m_table.enableControls();
}

MemTable::MemTable(QObject *parent)
    : QAbstractTableModel(parent)
{
}

MemTable::~MemTable() = default;

// Every name is checked before anything changes, so a throw leaves the table as it was. Names are
// case-folded, so "Name" and "NAME" collide.
void MemTable::create(const QList<MemFieldDef> &fields)
{
    QHash<QString, int> byName;
    for (int i = 0; i < fields.size(); ++i) {
        const QString &name = fields.at(i).name;
        if (name.trimmed().isEmpty())
            throw AppError(QStringLiteral("Field %1 of an in-memory table has no name").arg(i + 1));
        if (byName.contains(name.toCaseFolded()))
            throw AppError(QStringLiteral("Field %1 occurs twice in an in-memory table").arg(name));
        byName.insert(name.toCaseFolded(), i);
    }

    // The answer is taken once so that begin and end reset always come as a pair.
    const bool notify = notifying();
    if (notify)
        beginResetModel();
    m_fields = fields;
    m_fieldByFoldedName = byName;
    m_rows.clear();
    m_visible.clear();
    m_state = State::Browse;
    m_pending.clear();
    m_filterText.clear();
    m_condition = FilterCondition();
    m_filtered = false;
    // The visible list is empty here, so this sets the position to -1 and sets both eof and bof.
    moveTo(0);
    if (notify)
        endResetModel();
}

int MemTable::fieldIndex(const QString &name) const
{
    return m_fieldByFoldedName.value(name.toCaseFolded(), -1);
}

// Any pending row is posted first. recNo 3 selects visible position 2.
bool MemTable::setRecNo(int recNo)
{
    checkBrowseMode();
    if (recNo < 1 || recNo > recordCount())
        return false;
    moveTo(recNo - 1);
    return true;
}

void MemTable::first()
{
    checkBrowseMode();
    moveTo(0);
    // bof is set after moveTo, which clears it.
    m_bof = true;
}

void MemTable::last()
{
    checkBrowseMode();
    moveTo(recordCount() - 1);
    m_eof = true;
}

void MemTable::next()
{
    checkBrowseMode();
    // On the last record the cursor stays and only eof is set.
    if (m_position + 1 < recordCount())
        moveTo(m_position + 1);
    else
        m_eof = true;
}

void MemTable::prior()
{
    checkBrowseMode();
    if (m_position > 0)
        moveTo(m_position - 1);
    else
        m_bof = true;
}

QVariant MemTable::value(int field) const
{
    if (field < 0 || field >= fieldCount())
        throw AppError(QStringLiteral("An in-memory table has no field %1").arg(field + 1));
    // In Insert or Edit state the pending row is read, even when the cursor has no record.
    if (m_state != State::Browse)
        return m_pending.at(field);
    if (m_position < 0)
        return {};
    return m_rows.at(m_visible.at(m_position)).at(field);
}

QVariant MemTable::value(const QString &fieldName) const
{
    return value(requireField(fieldName));
}

QVariant MemTable::valueAt(int recNo, int field) const
{
    if (field < 0 || field >= fieldCount())
        throw AppError(QStringLiteral("An in-memory table has no field %1").arg(field + 1));
    if (recNo < 1 || recNo > recordCount())
        return {};
    return m_rows.at(m_visible.at(recNo - 1)).at(field);
}

QVariant MemTable::valueAt(int recNo, const QString &fieldName) const
{
    return valueAt(recNo, requireField(fieldName));
}

void MemTable::setValue(int field, const QVariant &value)
{
    if (field < 0 || field >= fieldCount())
        throw AppError(QStringLiteral("An in-memory table has no field %1").arg(field + 1));
    // Editing is started for a browsed record; edit() throws when there is no current record.
    if (m_state == State::Browse)
        edit();
    m_pending[field] = value;
}

void MemTable::setValue(const QString &fieldName, const QVariant &value)
{
    setValue(requireField(fieldName), value);
}

void MemTable::append()
{
    checkBrowseMode();
    m_pending = QVariantList(fieldCount());
    m_state = State::Insert;
}

void MemTable::edit()
{
    if (m_state != State::Browse)
        return;
    if (m_position < 0)
        throw AppError(QStringLiteral("An in-memory table has no current record to edit"));
    m_pending = m_rows.at(m_visible.at(m_position));
    m_state = State::Edit;
}

void MemTable::post()
{
    if (m_state == State::Browse)
        return;
    const bool inserting = m_state == State::Insert;
    // The state is reset before storing, so a view that calls back while being told of the change
    // sees Browse state and does not post again. The copy is kept because the pending row is
    // cleared.
    const QVariantList row = m_pending;
    m_state = State::Browse;
    m_pending.clear();
    if (inserting)
        storeAppended(row);
    else
        storeEdited(row);
}

// Only the pending row is dropped; the cursor and the stored rows stay.
void MemTable::cancel()
{
    m_state = State::Browse;
    m_pending.clear();
}

void MemTable::remove()
{
    cancel();
    if (m_position < 0)
        throw AppError(QStringLiteral("An in-memory table has no current record to delete"));
    takeVisible(m_position, true);
}

bool MemTable::locate(const QStringList &fieldNames, const QVariantList &values)
{
    if (fieldNames.size() != values.size())
        throw AppError(QStringLiteral("Locate in an in-memory table needs one value per field"));
    // Pending changes are posted and every name is resolved before the scan, so an unknown field
    // throws without moving the cursor.
    checkBrowseMode();
    QList<int> fields;
    for (const QString &name : fieldNames)
        fields.append(requireField(name));

    // Visible records are scanned in order, and the first match wins.
    for (int position = 0; position < recordCount(); ++position) {
        const QVariantList &row = m_rows.at(m_visible.at(position));
        bool equal = true;
        for (qsizetype i = 0; equal && i < fields.size(); ++i)
            equal = sameValue(row.at(fields.at(i)), values.at(i));
        if (equal) {
            moveTo(position);
            return true;
        }
    }
    return false;
}

void MemTable::setFilterText(const QString &condition)
{
    checkBrowseMode();
    // Parsing comes before any assignment, so a parse error leaves both the text and the condition
    // unchanged.
    m_condition = FilterCondition::parse(condition, [this](const QString &name) { return fieldIndex(name); });
    m_filterText = condition;
    // With filtering off, the condition is only stored, for a later setFiltered(true).
    if (m_filtered)
        rebuildVisible();
}

void MemTable::setFiltered(bool filtered)
{
    checkBrowseMode();
    m_filtered = filtered;
    // The rebuild happens even when the flag does not change, which also puts the cursor on the
    // first record.
    rebuildVisible();
}

void MemTable::disableControls()
{
    ++m_disableCount;
}

void MemTable::enableControls()
{
    // An enable at count 0 is ignored. After two disables and a change, the first enable only
    // lowers the count; the second one resets the model.
    if (m_disableCount == 0 || --m_disableCount > 0 || !m_changedWhileDisabled)
        return;
    m_changedWhileDisabled = false;
    beginResetModel();
    endResetModel();
}

int MemTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

int MemTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : fieldCount();
}

QVariant MemTable::data(const QModelIndex &index, int role) const
{
    // Bounds are checked: a view may ask for stale rows while updates are suspended.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || index.parent().isValid()
        || index.row() < 0 || index.row() >= recordCount() || index.column() < 0
        || index.column() >= fieldCount())
        return {};
    return m_rows.at(m_visible.at(index.row())).at(index.column());
}

QVariant MemTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < fieldCount())
        return m_fields.at(section).name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

int MemTable::requireField(const QString &fieldName) const
{
    const int field = fieldIndex(fieldName);
    if (field < 0)
        throw AppError(QStringLiteral("An in-memory table has no field named %1").arg(fieldName));
    return field;
}

void MemTable::checkBrowseMode()
{
    if (m_state != State::Browse)
        post();
}

// Calling this marks a change while controls are suspended, so each change must call it exactly
// once and use the answer for both the begin and the end signal.
bool MemTable::notifying()
{
    if (m_disableCount > 0) {
        m_changedWhileDisabled = true;
        return false;
    }
    return true;
}

void MemTable::storeAppended(const QVariantList &row)
{
    // The row is stored even when it fails the filter; it then stays hidden and the cursor does
    // not move.
    m_rows.append(row);
    if (!passesFilter(row))
        return;
    // The new visible position is the old count: with 3 visible records, the new one takes
    // position 3, which is recNo 4.
    const int position = recordCount();
    const bool notify = notifying();
    if (notify)
        beginInsertRows(QModelIndex(), position, position);
    m_visible.append(static_cast<int>(m_rows.size() - 1));
    moveTo(position);
    if (notify)
        endInsertRows();
}

void MemTable::storeEdited(const QVariantList &row)
{
    m_rows[m_visible.at(m_position)] = row;
    if (passesFilter(row)) {
        if (notifying())
            emit dataChanged(index(m_position, 0), index(m_position, fieldCount() - 1));
        return;
    }
    // A row that no longer passes the filter leaves only the view; it stays in m_rows.
    takeVisible(m_position, false);
}

void MemTable::rebuildVisible()
{
    const bool notify = notifying();
    if (notify)
        beginResetModel();
    m_visible.clear();
    for (int row = 0; row < m_rows.size(); ++row) {
        if (passesFilter(m_rows.at(row)))
            m_visible.append(row);
    }
    moveTo(0);
    m_bof = true;
    if (notify)
        endResetModel();
}

void MemTable::takeVisible(int position, bool deleteRow)
{
    // With visible [0, 2, 5], removing position 1 with deleteRow deletes m_rows entry 2 and leaves
    // visible [0, 4]. The cursor at 1 then lands on the record that used to follow. After the last
    // record is removed, moveTo's clamp moves the cursor to the one before.
    const int row = m_visible.at(position);
    const bool notify = notifying();
    if (notify)
        beginRemoveRows(QModelIndex(), position, position);
    // While the views are told, the table is still whole and a view may move the cursor
    // (a grid's current-row handler does): the row to take was fixed above, and the cursor,
    // wherever it went, is mended before the views hear that the row is gone.
    const int cursor = m_position > position ? m_position - 1 : m_position;
    m_visible.removeAt(position);
    if (deleteRow) {
        m_rows.removeAt(row);
        // Deleting a stored row shifts every later row index down by one, so the visible indexes
        // are shifted to match.
        for (int &visible : m_visible) {
            if (visible > row)
                --visible;
        }
    }
    moveTo(cursor);
    if (notify)
        endRemoveRows();
}

void MemTable::moveTo(int position)
{
    if (m_visible.isEmpty()) {
        m_position = -1;
        m_eof = m_bof = true;
        return;
    }
    // The position is clamped to the visible range, so -1 on a table that has records gives 0.
    m_position = std::clamp(position, 0, recordCount() - 1);
    m_eof = m_bof = false;
}

bool MemTable::passesFilter(const QVariantList &row) const
{
    // With filtering off, every row passes.
    return !m_filtered || m_condition.matches(row);
}
