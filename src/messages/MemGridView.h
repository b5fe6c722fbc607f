#pragma once

#include <QTreeView>

class MemGridModel;

// A read-only grid over a MemGridModel: its column widths, rows selected whole, no sorting
// by a header click, groups always expanded with their caption across the row. The table's
// cursor follows the grid's current row. After the table was rebuilt the current row is
// the table's current record again, and only a row change of the user's is reported.
class MemGridView : public QTreeView
{
    Q_OBJECT

public:
    explicit MemGridView(MemGridModel *model, QWidget *parent = nullptr);

    MemGridModel *gridModel() const { return m_model; }
    // Makes the record's row current; false when there is no such record.
    bool setCurrentRecNo(int recNo);
    // Makes the table's current record the current row again, without reporting a change:
    // after code moved the table's cursor (a rebuilt table is followed by itself).
    void followTable();

signals:
    // The user moved to the row of another record (mouse or keyboard).
    void currentRecordChanged(int recNo);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    MemGridModel *m_model;
    bool m_following = false;
};
