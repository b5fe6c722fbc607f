#pragma once

#include <QIdentityProxyModel>
#include <QList>
#include <QString>

class MemTable;
class QTableView;

// A grid over an in-memory table that shows only chosen fields, under the grid's captions
// and in the grid's widths; the other fields stay in the table, hidden. Applied again
// whenever the table gets new fields.
class GridColumns : public QIdentityProxyModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString caption;
        int width = 0;
        Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    // Becomes the view's model.
    GridColumns(MemTable &table, QList<Column> columns, QTableView &view);

    // The view column of a field; -1 when the table has no such field.
    int viewColumn(const QString &field) const;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const Column *columnAt(int section) const;
    void apply();

    MemTable &m_table;
    QList<Column> m_columns;
    QTableView &m_view;
};
