#pragma once

#include "AdminSession.h"
#include "PermissionAdminQueries.h"

#include <QWidget>

class QListWidget;
class QPushButton;
class QTableWidget;
class RightsTree;

// The "角色" page: the roles of sy_role on the left; for the chosen one its members (every
// account, checked when it belongs to the role) and its rights on the catalogue, saved
// together by "保存" (or on the question asked before another role is shown). "新增角色", "修改名称" and "删除角色" (after a question; the role's
// members and rights go with it).
class RoleAdminPage : public QWidget
{
    Q_OBJECT

public:
    RoleAdminPage(const AdminSession &session, QWidget *parent = nullptr);
    ~RoleAdminPage() override;

    // Reads roles, accounts and the catalogue again, keeping the chosen role when it is there.
    void reload();

private:
    void buildLayout();
    void connectActions();
    void fillRoles(const QString &chosenRoleId);
    void roleChosen();
    // Asks whether to save the edits of the shown role, if any, and saves them when told
    // to. True when saved (the page is then read again).
    bool offerToSave();
    void showRole();
    QString chosenRoleId() const;

    void addRole();
    void renameRole();
    void deleteRole();
    void save();
    bool saveShown();

    AdminSession m_session;
    QList<PermissionAdminQueries::RoleRow> m_rows;
    QString m_shownRoleId;
    bool m_edited = false;
    QPushButton *m_add;
    QPushButton *m_rename;
    QPushButton *m_delete;
    QPushButton *m_save;
    QTableWidget *m_roles;
    QListWidget *m_members;
    RightsTree *m_rights;
};
