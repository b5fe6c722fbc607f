#pragma once

#include "data/MemTable.h"

#include <QDialog>

class MemTableGrid;
class ModuleLauncher;
class QHBoxLayout;
class QPushButton;
class QTableView;

// The flow-group list "流程组列表": every group of SY_flowGroup by display order, with new,
// modify and delete through the flow-group dialog. The administrator's command
// "流程组管理" shows it modally:
//
//     TfrmFlowGroupList list(launcher, mainWindow);
//     list.exec();
class TfrmFlowGroupList : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFlowGroupList(ModuleLauncher &launcher, QWidget *parent = nullptr);
    ~TfrmFlowGroupList() override;

    // The listed groups, all columns; its current record is the grid's current row.
    MemTable &groups() { return m_groups; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void TQryClick();
    void btnNewSysClick();
    void btnModSysClick();
    void btnDelSysClick();
    void TCloseClick();

    // Makes the record current in the table and the grid (none for an empty list).
    void selectRecord(int recNo);
    QPushButton *addButton(QHBoxLayout &toolbar, const QString &name, const QString &text,
                           void (TfrmFlowGroupList::*handler)());

    ModuleLauncher &m_launcher;
    MemTable m_groups;
    MemTableGrid *m_model = nullptr;
    QTableView *m_grid = nullptr;
};
