#pragma once

#include "AssignmentQueries.h"
#include "MemGridModel.h"
#include "data/MemTable.h"

#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>

class MemGridView;
class ModuleLauncher;
class QAction;
class QPushButton;
class QShowEvent;

// What tells one assignment dialog from the other.
struct AssignmentKind
{
    QString caption;
    QSize clientSize;
    QString saveText;
    QString deleteText;
    const AssignmentTable *table = nullptr;
    // Columns of the right list after its check column "选择".
    QList<MemGridModel::Column> assignColumns;
    // When set, the right list is grouped by this field under the caption.
    QString groupField;
    QString groupCaption;
};

// The administration dialog of a per-user assignment table: on the left the users that
// have assignments, on the right everything that can be assigned, marked for the current
// left user. Marks live in memory until "save" replaces the user's rows in one
// transaction; choosing another user reloads them. TfrmUserF and TfrmpurviewF are this
// dialog with their AssignmentKind.
class AssignmentDialog : public QDialog
{
    Q_OBJECT

public:
    AssignmentDialog(ModuleLauncher &launcher, const AssignmentKind &kind, QWidget *parent = nullptr);
    ~AssignmentDialog() override;

    void InitUserList();
    // Loads the right list for the current left user; nothing when the left list is empty.
    void InitAssignList();
    // Replaces the current left user's rows by the marked items; false, and nothing
    // changed, when the database refused.
    bool SaveAssign();

    void tv1CellClick();
    void tbyhupClick();
    void tbqxClick();
    void tbyhdeleteClick();
    void tbcloseClick();
    void N1Click();
    void N2Click();

    // Puts a picked user into the left list as its current row and loads his right list.
    void addPickedUser(const QString &userId, const QString &userName);

    MemTable &userList() { return m_users; }
    MemTable &assignList() { return m_assign; }
    MemGridView *tv1() const { return m_tv1; }
    MemGridView *tv2() const { return m_tv2; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    QString currentUserId() const;
    QList<QStringList> markedItems() const;
    void markAll(bool selected);
    QPushButton *addButton(const QString &name, const QString &text, void (AssignmentDialog::*handler)());
    QAction *addMenuItem(const QString &name, const QString &text, void (AssignmentDialog::*handler)());

    ModuleLauncher &m_launcher;
    const AssignmentKind &m_kind;
    AssignmentQueries m_queries;
    MemTable m_users;
    MemTable m_assign;
    QWidget *m_toolbar = nullptr;
    MemGridView *m_tv1 = nullptr;
    MemGridView *m_tv2 = nullptr;
    int m_rowBeforePress = -1;
    bool m_shown = false;
};
