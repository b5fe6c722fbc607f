#pragma once

#include "FilterCondition.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

// One field definition of an in-memory table. The size is descriptive (what the source
// column declared); values are stored as given.
struct MemFieldDef
{
    QString name;
    QMetaType type;
    int size = 0;
};

// An in-memory dataset: field definitions, rows of values and a cursor, with a filter
// and a table model for grids. Record numbers are 1-based and count the rows that pass
// the filter; the cursor and the model see only those rows. As in the datasets the
// dialogs were designed around, moving the cursor, appending or changing the filter
// first posts a pending append or edit. Field names compare without regard to case.
class MemTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class State { Browse, Insert, Edit };

    // Suspends display updates for its lifetime, also when an exception passes.
    class UpdateSuspender
    {
    public:
        explicit UpdateSuspender(MemTable &table);
        ~UpdateSuspender();
        UpdateSuspender(const UpdateSuspender &) = delete;
        UpdateSuspender &operator=(const UpdateSuspender &) = delete;

    private:
        MemTable &m_table;
    };

    explicit MemTable(QObject *parent = nullptr);
    ~MemTable() override;

    // Replaces the field definitions and empties the table; filtering is switched off and
    // the filter text cleared. Throws AppError for a blank or repeated field name.
    void create(const QList<MemFieldDef> &fields);
    const QList<MemFieldDef> &fieldDefs() const { return m_fields; }
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    // -1 when there is no such field.
    int fieldIndex(const QString &name) const;

    int recordCount() const { return static_cast<int>(m_visible.size()); }
    bool isEmpty() const { return m_visible.isEmpty(); }
    // 0 when there is no current record.
    int recNo() const { return m_position + 1; }
    // False, and the cursor stays, when recNo is not between 1 and recordCount().
    bool setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    // True after next() on the last record, after last(), and on an empty table.
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // Values of the current record (of the pending row while appending or editing); null
    // without a current record. A name that is not a field throws AppError.
    QVariant value(int field) const;
    QVariant value(const QString &fieldName) const;
    // Values of a stored record by its number, for readers that must not move the cursor;
    // null outside 1..recordCount(). A field that does not exist throws AppError.
    QVariant valueAt(int recNo, int field) const;
    QVariant valueAt(int recNo, const QString &fieldName) const;
    // Setting a value of a browsed record starts editing it.
    void setValue(int field, const QVariant &value);
    void setValue(const QString &fieldName, const QVariant &value);

    State state() const { return m_state; }
    // Starts a new row at the end; its values are null until set.
    void append();
    // Starts editing the current record; throws AppError without one.
    void edit();
    // Stores the pending row. An appended row that passes the filter becomes the current
    // record; an edited record that no longer passes it leaves the view.
    void post();
    void cancel();
    // Deletes the current record (a pending append or edit is given up first); the record
    // after it, or else the one before, becomes current, unless a view moved the cursor
    // while it was told of the removal. Throws AppError without one.
    void remove();

    // Moves to the first record whose fields equal the values exactly (letter case and
    // blanks included). The cursor stays when none does.
    bool locate(const QStringList &fieldNames, const QVariantList &values);

    const QString &filterText() const { return m_filterText; }
    // Throws AppError for a condition outside the filter syntax (FilterCondition); the
    // filter text and filtering then stay as they were.
    void setFilterText(const QString &condition);
    bool isFiltered() const { return m_filtered; }
    // Switching filtering on or off moves the cursor to the first record.
    void setFiltered(bool filtered);

    // While suspended (calls nest) the model sends no signals; when the last suspension
    // ends after a change, the model is reset once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int requireField(const QString &fieldName) const;
    void checkBrowseMode();
    bool notifying();
    void storeAppended(const QVariantList &row);
    void storeEdited(const QVariantList &row);
    void rebuildVisible();
    // Takes the record at the position out of the view (deleteRow: out of the table too).
    void takeVisible(int position, bool deleteRow);
    void moveTo(int position);
    bool passesFilter(const QVariantList &row) const;

    QList<MemFieldDef> m_fields;
    QHash<QString, int> m_fieldByFoldedName;
    QList<QVariantList> m_rows;
    QList<int> m_visible; // indexes into m_rows of the rows that pass the filter
    int m_position = -1;  // index into m_visible
    bool m_eof = true;
    bool m_bof = true;

    State m_state = State::Browse;
    QVariantList m_pending;

    QString m_filterText;
    FilterCondition m_condition;
    bool m_filtered = false;

    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;
};
