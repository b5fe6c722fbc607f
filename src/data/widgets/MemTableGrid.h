#pragma once

#include <QIdentityProxyModel>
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
    bool editable = false;
};

// An in-memory table seen through a grid: the listed fields with their captions, in their
// order, the others hidden; edits of the editable ones are posted to the table at once.
class MemTableGrid : public QIdentityProxyModel
{
    Q_OBJECT

public:
    MemTableGrid(MemTable &table, QList<GridColumn> columns, QObject *parent = nullptr);

    // Shows the table on the view, and again after every reset of the table, whose fields
    // may have changed.
    void attach(QTableView &view);
    // The grid column of a field, -1 when the table has no such field.
    int columnOf(const QString &field) const;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    const GridColumn *gridColumn(int section) const;
    void arrange(QTableView &view) const;

    // Cleared when the table goes first, as it does when its window is destroyed while
    // the views still ask for headers.
    QPointer<MemTable> m_table;
    QList<GridColumn> m_columns;
};
