#pragma once

#include "data/CountConnection.h"
#include "data/LaunchValues.h"

#include <QString>

#include <optional>

// The logged-in user and the connection string handed to every plug-in. The main window's
// launch seam holds the one record (ModuleLauncher::login()); it is written only on the
// main window's login success path and read everywhere else: the catalogue and permission
// queries, the desks, the messages and every plug-in launch. Empty until a login succeeds.
// User-interface thread only: background work takes copies of what it needs.
struct LoginContext
{
    QString userId;           // account id as typed, trimmed; "ADMIN" for the maintenance account
    QString userName;         // UserName of the user's SY_User row, trimmed; "ADMIN" for the maintenance account
    bool superAdmin = false;  // super_admin of the user's row
    bool canDesign = false;   // design right (SY_User.CanDesign, then the main window's check)
    QString connectionString; // the ADO connection string from the link server, passed to every plug-in
    // Where the site's read-only login for the task counts is asked for (SYSTEMSET.INI
    // SECURITY/ReadOnlyRequestCode); none: the counts use connectionString.
    std::optional<LinkAddress> readOnlyLink = std::nullopt;

    // Where this user's task counts run, under a name that shows the user and the purpose.
    CountConnection countConnection() const;
    // Who launches a module: the user and the connection string.
    LaunchIdentity launchIdentity() const { return {userId, userName, connectionString}; }
};
