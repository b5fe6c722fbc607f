#pragma once

#include "data/LinkClient.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The deployment values that must be alike on every workstation of a site, in
// SYSTEMSET.INI section SECURITY (see README). A missing file or key gives the default.
namespace DeploymentSettings {

// SECURITY/PasswordKey, default "qmv&7391)(~+=?|x": the key of the password hash texts.
QString passwordKey();
// The password key in the workstation code page, as the cipher takes it.
QByteArray passwordKeyBytes();
// SECURITY/MaintenanceUser, default "PVADMIN": id of the maintenance account.
QString maintenanceUser();
// SECURITY/MaintenancePasswordHash: one-way verifier of the maintenance password,
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"; default: the verifier of the
// built-in default password. An empty or malformed value matches no password.
QString maintenancePasswordHash();

// Whether the typed password (already trimmed) is the maintenance password: exact,
// letter case included; compared in constant time.
bool matchesMaintenancePassword(const QString &typedTrimmed);
// Whether account and password (both trimmed) log in as the maintenance account. An
// empty MaintenanceUser switches the account off.
bool isMaintenanceLogin(const QString &accountTrimmed, const QString &passwordTrimmed);
// A new verifier of password with a random salt, for the site administrator's tool.
QString makeMaintenancePasswordHash(const QString &password);

// SECURITY/ReadOnlyRequestCode, default none: the request code for which the link server of
// SERVER (服务器地址, 服务器端口) gives the connection string of a login that may only read,
// for the task counts. A value that is not an integer is sent as -1, as the main request code.
std::optional<LinkAddress> readOnlyCountLink();

} // namespace DeploymentSettings
