#pragma once

#include "data/MemTable.h"

#include <QDialog>
#include <QString>

class MemTableGrid;
class Database;
class QModelIndex;
class QPushButton;
class QTableView;

// The module picker "用户模块": modules on the left, the focused module's sub-modules in the
// middle, the chosen ones on the right. The caller sets fuserId (only what that user may
// use; empty for everything), shows it modally and, after OK, reads CDS_Sel.
class TfrmRightFormHelp : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRightFormHelp(Database &db, QWidget *parent = nullptr);
    ~TfrmRightFormHelp() override;

    QString fuserId;
    // Id, ModulesubID, ModuFile, formName, moduleId of each chosen sub-module, in the order
    // chosen; ModulesubID occurs once.
    MemTable CDS_Sel;

    void LoadModules();
    void LoadSubModules();

    // The grids, for keyboard handling and tests.
    QTableView *moduleGrid() const { return m_moduleView; }
    QTableView *subModuleGrid() const { return m_subModuleView; }
    QTableView *selectionGrid() const { return m_selectionView; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *closeButton() const { return m_closeButton; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void tv1FocusedRecordChanged(const QModelIndex &current);
    void Tv2DblClick(const QModelIndex &index);
    void ToolButton1Click();
    void TcloseClick();

    Database &m_db;
    MemTable m_modules;
    MemTable m_subModules;
    MemTableGrid *m_moduleGrid = nullptr;
    MemTableGrid *m_subModuleGrid = nullptr;
    MemTableGrid *m_selectionGrid = nullptr;
    QTableView *m_moduleView = nullptr;
    QTableView *m_subModuleView = nullptr;
    QTableView *m_selectionView = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
