#pragma once

#include <palvenorqt/HostClient.h>
#include <palvenorqt/LaunchArgs.h>

#include <QWidget>

class QLineEdit;
class QPushButton;

// "密码修改": the logged-in user types his old password and the new one twice; the new
// password is stored in SY_User.PassWord as the password hash text the login compares
// (the host makes it with the deployment's key). The form closes after a change.
class PasswordChangeForm : public QWidget
{
    Q_OBJECT

public:
    PasswordChangeForm(const HostClient &host, const LaunchArgs &args, QWidget *parent = nullptr);

private:
    void changePassword();

    HostClient m_host;
    LaunchArgs m_args;
    QLineEdit *m_oldPassword;
    QLineEdit *m_newPassword;
    QLineEdit *m_confirmPassword;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
