#pragma once

#include <palvenorqt/HostClient.h>
#include <palvenorqt/LaunchArgs.h>

#include <QWidget>

class QComboBox;
class QTableWidget;

// "权限控制": for the administrator, the rights of a chosen user, each module with where
// the right comes from (his own right, or the role that grants it). Read only.
class PermissionView : public QWidget
{
    Q_OBJECT

public:
    PermissionView(const HostClient &host, const LaunchArgs &args, QWidget *parent = nullptr);

    // Only the administrator account ("ADMIN", any letter case) sees the rights of users.
    static bool mayOpen(const QString &userId);

private:
    void loadUsers();
    void showRights(const QString &userId);

    HostClient m_host;
    LaunchArgs m_args;
    QComboBox *m_users;
    QTableWidget *m_rights;
};
