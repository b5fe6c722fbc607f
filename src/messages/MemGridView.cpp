/*
 * Sets up a tree view over the grid model as a single-selection row grid with fixed headers, and
 * keeps the view's current row and the table's cursor in step. followTable runs after each model
 * reset. While it runs, m_following is set, so restoring the row neither writes back to the table
 * nor emits currentRecordChanged.
 */
#include "MemGridView.h"

#include "MemGridModel.h"
#include "data/MemTable.h"

#include <QHeaderView>

MemGridView::MemGridView(MemGridModel *model, QWidget *parent)
    : QTreeView(parent)
    , m_model(model)
{
    setModel(model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    for (int column = 0; column < model->columns().size(); ++column) {
        if (model->columns().at(column).width > 0)
            header()->resizeSection(column, model->columns().at(column).width);
    }
    connect(model, &QAbstractItemModel::modelReset, this, &MemGridView::followTable);
    followTable();
}

bool MemGridView::setCurrentRecNo(int recNo)
{
    const QModelIndex index = m_model->indexOfRecNo(recNo);
    if (!index.isValid())
        return false;
    setCurrentIndex(index);
    return true;
}

void MemGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    const int recNo = m_model->recNo(current);
    // A group row (recNo 0) leaves the table's cursor where it is.
    if (recNo == 0 || m_following)
        return;
    m_model->table().setRecNo(recNo);
    // Moving between columns of the same record emits nothing.
    if (!previous.isValid() || recNo != m_model->recNo(previous))
        emit currentRecordChanged(recNo);
}

void MemGridView::followTable()
{
    m_following = true;
    if (m_model->isGrouped()) {
        expandAll();
        // Each group row spans all columns, so its caption is not cut off at the first column's
        // width.
        for (int row = 0; row < m_model->rowCount(); ++row)
            setFirstColumnSpanned(row, QModelIndex(), true);
    }
    setCurrentRecNo(m_model->table().recNo());
    m_following = false;
}
