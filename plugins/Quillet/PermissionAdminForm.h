#pragma once

#include "AdminSession.h"

#include <QWidget>

class RoleAdminPage;
class QTabWidget;
class UserAdminPage;

// "权限控制": the administrator's form for user accounts, roles and the rights of both, on
// two pages ("用户", "角色"), each read again when it is shown. Rights are read at login:
// the form says so.
class PermissionAdminForm : public QWidget
{
    Q_OBJECT

public:
    PermissionAdminForm(const HostClient &host, const LaunchArgs &args, QWidget *parent = nullptr);

    // Only the administrator account ("ADMIN", any letter case) administers permissions.
    static bool mayOpen(const QString &userId);

private:
    AdminSession m_session;
    QTabWidget *m_pages;
    UserAdminPage *m_users;
    RoleAdminPage *m_roles;
};
