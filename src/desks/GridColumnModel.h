#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

class MemTable;

// Chosen fields of an in-memory table as the columns of a read-only grid, each under its
// own caption. A check column shows its field as a check box: ticked for a non-zero
// value, not ticked for zero and null. Rows follow the table (its filter included).
class GridColumnModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString caption;
        bool check = false;
    };

    GridColumnModel(MemTable &table, QList<Column> columns, QObject *parent = nullptr);

    // The column showing the field (letter case ignored); -1 when none does.
    int columnOf(const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QVariant fieldValue(const QModelIndex &index) const;

    MemTable &m_table;
    QList<Column> m_columns;
};
