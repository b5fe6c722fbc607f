#pragma once

#include <QString>

class Database;

// What the login dialog (Tfrmlogon) needs of the main window; it hands the module-file
// update dialog (TfrmFileUpdateProcess) only the connection. TfrmMain implements it and
// passes itself to the login; a test passes a small fake.
//
//     class TfrmMain : public QMainWindow, public LoginOwner { ... };
//     Tfrmlogon login(*this, this);     // sets frmColse to 999
//     if (login.exec() == QDialog::Accepted) LoginSucceeded(login.fuserID, login.fuserName, ...);
//
// Every function is called on the user-interface thread while the dialog runs.
class LoginOwner
{
public:
    // frmColse while no login has been made yet: the main window closes without asking.
    static constexpr qint32 CloseStateNotLoggedIn = 999;

    // The main window's open database connection; the login and its update dialog run
    // their queries on it.
    virtual Database &loginDatabase() = 0;
    // frmColse := closeState (the login dialog sets CloseStateNotLoggedIn at its creation).
    virtual void setFrmColse(qint32 closeState) = 0;
    // Minimizes the main window, so that the minimized login dialog can be restored
    // through the main window's entry in the task bar.
    virtual void minimizeMainWindow() = 0;

protected:
    ~LoginOwner() = default;
};
