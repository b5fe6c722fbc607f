#pragma once

#include <QString>

// The process-wide record of the logged-in user: filled by the login and again by the main
// window after the login dialog closes; read by the catalogue and permission queries, the
// desks, the messages and every plug-in launch. Lives from the login to the end of the
// process. User-interface thread only: background work takes copies of what it needs.
struct LoginContext
{
    QString userId;           // account id as typed, trimmed; "ADMIN" for the maintenance account
    QString userName;         // UserName of the user's SY_User row, trimmed; "ADMIN" for the maintenance account
    bool superAdmin = false;  // super_admin of the user's row
    bool canDesign = false;   // design right (SY_User.CanDesign, then the main window's check)
    QString connectionString; // the ADO connection string from the link server, passed to every plug-in
};

LoginContext &loginContext();
