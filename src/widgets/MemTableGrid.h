#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

#include "data/MemTable.h"

class QTableView;

// One column of an in-memory table as a grid shows it.
struct GridColumn
{
    QString field;
    QString caption;
    int width = 0; // 0: the view's default width
    bool editable = false;
    bool check = false;  // a check box, ticked for a non-zero value, without text
    bool hidden = false; // in the model, not on the view
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// Chosen fields of an in-memory table as the columns of a grid, in the grid's order and
// under its captions; the table's other fields stay out of the grid. Rows follow the table
// (its filter included); edits of the editable columns are posted to the table at once.
class MemTableGrid : public QAbstractTableModel
{
    Q_OBJECT

public:
    MemTableGrid(MemTable &table, QList<GridColumn> columns, QObject *parent = nullptr);

    // Shows the grid on the view: its hidden columns, widths and header.
    void attach(QTableView &view);
    // The grid column of a field (letter case ignored), -1 when the grid has none.
    int columnOf(const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void followTable();
    bool holds(const QModelIndex &index) const;
    QVariant fieldValue(const QModelIndex &index) const;

    // Cleared when the table goes first, as it does when its window is destroyed while
    // the views still ask for headers.
    QPointer<MemTable> m_table;
    QList<GridColumn> m_columns;
};
