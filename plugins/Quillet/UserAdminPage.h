#pragma once

#include "AdminSession.h"
#include "PermissionAdminQueries.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class RightsTree;

// The "用户" page: the accounts of SY_User on the left; for the chosen one its name, lock,
// super administrator and design flags and its own rights on the catalogue (the rights it
// has through roles named beside), saved together by "保存" (or on the question asked
// before another account is shown); "新增用户" and "重置密码" ask for the password twice.
class UserAdminPage : public QWidget
{
    Q_OBJECT

public:
    UserAdminPage(const AdminSession &session, QWidget *parent = nullptr);
    ~UserAdminPage() override;

    // Reads the accounts and the catalogue again, keeping the chosen account when it is there.
    void reload();

private:
    void buildLayout();
    void connectActions();
    void fillUsers(const QString &chosenUserId);
    void userChosen();
    // Asks whether to save the edits of the shown account, if any, and saves them when told
    // to. True when saved (the page is then read again).
    bool offerToSave();
    void showUser();
    QString chosenUserId() const;
    PermissionAdminQueries::UserRow editedUser() const;

    void addUser();
    void resetPassword();
    void save();
    bool saveShown();

    AdminSession m_session;
    QList<PermissionAdminQueries::UserRow> m_rows;
    QString m_shownUserId;
    bool m_edited = false;
    QPushButton *m_add;
    QPushButton *m_password;
    QPushButton *m_save;
    QTableWidget *m_users;
    QLabel *m_userId;
    QLineEdit *m_userName;
    QCheckBox *m_locked;
    QCheckBox *m_superAdmin;
    QCheckBox *m_canDesign;
    RightsTree *m_rights;
};
