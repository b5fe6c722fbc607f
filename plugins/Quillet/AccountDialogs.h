#pragma once

#include <QDialog>

class AdminSession;
class QFormLayout;
class QLineEdit;

// The small dialogs of the permission administration, each a form of fields over "确定"
// and "取消" (Enter accepts, Escape cancels). A dialog checks its fields when accepted and
// stays open, the wrong field focused, while they are wrong.
class AccountDialog : public QDialog
{
    Q_OBJECT

public:
    void accept() override;

protected:
    AccountDialog(const AdminSession &session, const QString &caption, QWidget *parent);

    QLineEdit *addField(const QString &objectName, const QString &label, bool password = false);
    // The first refusal of the fields: shown, that field focused, false. True when all is well.
    bool refuseUnless(bool condition, const QString &text, QLineEdit *field) const;
    virtual bool fieldsAcceptable() const = 0;

private:
    const AdminSession &m_session;
    QFormLayout *m_fields;
};

// A new user account: id, name, password typed twice.
class NewUserDialog : public AccountDialog
{
    Q_OBJECT

public:
    NewUserDialog(const AdminSession &session, QWidget *parent);

    QString userId() const;
    QString userName() const;
    QString password() const;

private:
    bool fieldsAcceptable() const override;

    QLineEdit *m_userId;
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
};

// A new password for an account, typed twice.
class PasswordResetDialog : public AccountDialog
{
    Q_OBJECT

public:
    PasswordResetDialog(const AdminSession &session, const QString &userId, QWidget *parent);

    QString password() const;

private:
    bool fieldsAcceptable() const override;

    QLineEdit *m_password;
    QLineEdit *m_confirm;
};

// A new role (id and name), or the new name of a role (its id shown, not editable).
class RoleDialog : public AccountDialog
{
    Q_OBJECT

public:
    RoleDialog(const AdminSession &session, const QString &roleId, const QString &roleName, QWidget *parent);

    QString roleId() const;
    QString roleName() const;

private:
    bool fieldsAcceptable() const override;

    QLineEdit *m_roleId;
    QLineEdit *m_roleName;
};
