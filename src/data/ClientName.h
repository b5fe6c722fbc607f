#pragma once

#include <QString>

// The name a connection shows the database server (PostgreSQL application_name, SQL Server
// APP), so that a database administrator sees which workstation, user and purpose holds
// each session: "palvenor ZHAOQ@WS-07", "palvenor ZHAOQ@WS-07 counts", "palvenor WS-07"
// before a login. Letters, digits, blanks and "@._-" only (anything else becomes '?'),
// at most 63 characters: what PostgreSQL keeps of an application_name.
namespace ClientName {

// This workstation's host name.
QString workstation();
// "palvenor USER@WORKSTATION", or "palvenor WORKSTATION" without a user.
QString of(const QString &userId = QString());
// The name followed by what the connection is for.
QString forPurpose(const QString &name, const QString &purpose);

} // namespace ClientName
