#pragma once

#include "ModuleListQueries.h"

#include "data/MemTable.h"

#include <QDialog>

class MemTableGrid;
class ModuleLauncher;
class QLabel;
class QPushButton;
class QTableView;

// The editor of a list of modules (a user's favourites, a flow group's report modules):
// toolbar, hint box and the grid of the list, with order numbers and custom captions to
// edit. What list it edits and whose modules the picker offers come from the subclass.
// Shown modally; the caller sets fPermitMaxCount and the subclass's fields first.
class ModuleListEditor : public QDialog
{
    Q_OBJECT

public:
    ~ModuleListEditor() override;

    // Entries at which "添加模块" no longer opens the picker.
    int fPermitMaxCount = 10;

    void InitList();
    // Adds the picker's chosen modules (moduleId, ModulesubID) that the list does not hold.
    bool AddModules(MemTable &selection);
    // Removes the current entry from the database; the caller takes it out of the grid.
    bool DeleteModule();
    bool SaveList();

    // The list as loaded, with formName, flag and index; its cursor follows the grid's.
    MemTable &list() { return m_list; }
    QTableView *grid() const { return m_gridView; }
    QLabel *hint() const { return m_hint; }
    // "已保存" and the time of the last save that went through; empty before.
    QLabel *saveStatus() const { return m_saveStatus; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *closeButton() const { return m_closeButton; }

protected:
    ModuleListEditor(ModuleLauncher &launcher, const QString &caption, QWidget *parent);

    // The list being edited, as the public fields describe it at the time of use.
    virtual ModuleListDescription description() const = 0;
    // The user whose modules the picker offers; empty for every module.
    virtual QString pickerUserId() const = 0;

    ModuleLauncher &launcher() const { return m_launcher; }

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void TsaveClick();
    void TAddRptClick();
    void TDeleteClick();
    void TcloseClick();
    void moveToNextCell();
    void failed(const QString &what, const QString &message);

    ModuleLauncher &m_launcher;
    MemTable m_list;
    MemTableGrid *m_gridModel = nullptr;
    QTableView *m_gridView = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_saveStatus = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
