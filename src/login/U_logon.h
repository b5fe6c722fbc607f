#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class LoginOwner;

namespace Ui {
class Tfrmlogon;
}

// The login dialog. The main window creates it after its database connection is open,
// passing itself as the LoginOwner (see LoginOwner.h), and shows it modally. Creating
// it sets the owner's frmColse to 999 and fills the account box with the last user of
// TiShi.INI.
//
// Accepted means logged in: fuserID and fuserName name the user (both "ADMIN" for the
// maintenance account), fSuperAdmin and fCanDesign hold the flags of the user's row, and
// the owner makes them its login context. Any other result: nobody logged in. The dialog
// itself writes no login context.
//
// The typed password leaves the password box only as its hash text (fPassWord); the box
// is cleared after every try.
class Tfrmlogon : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrmlogon(LoginOwner &owner, QWidget *parent = nullptr);
    ~Tfrmlogon() override;

    // The user id of the login being tried or made (the account box, trimmed).
    QString fuserID;
    // The user name found for it.
    QString fuserName;
    // The password hash text of the typed password; empty text for an empty box.
    QString fPassWord;
    // super_admin of the user's row; false for the maintenance account.
    bool fSuperAdmin = false;
    // CanDesign of the user's row; none when SY_User has no such column, and for the
    // maintenance account.
    std::optional<bool> fCanDesign;

    // The login action of the login button and of Enter in the password box. A database
    // error escapes to the caller (the button's guard shows it; the dialog stays open).
    void long_btnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void loadPictures();
    void loginAsMaintenance(bool autoUpdate);
    void runFileUpdate(const QString &userId);
    void refuseLogin();

    std::unique_ptr<Ui::Tfrmlogon> m_ui;
    LoginOwner &m_owner;
};
