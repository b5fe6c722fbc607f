#pragma once

#include <QString>

// The update server's base URL, the build setting PALVENOR_UPDATE_BASE_URL (ends with "/");
// empty unless the site's build names one, and then no update check is made.
QString updateBaseUrl();

// The start-up check. Downloads updatevert.ini from the update server; when it offers the
// package "palvenor.zip" or "palvenor" (any case), switched on, with a newer version than
// SYSTEMSET.INI SERVER/版本号, downloads the package into "updateFile" and starts the
// updater PalvenMainUpdate.exe (or PalvenMainUpdate). True only when the updater started:
// the program must then end at once without creating a window. Any failure gives false,
// and so does a base URL that is not https:// (the package is code to be run); never
// throws, shows nothing.
//
// An optional key 更新配置/SHA256 of updatevert.ini (hex, any case) names the package's
// SHA-256; a package that does not match is deleted and the updater is not started. An
// offer on which the updater failed (FailedUpdate: same version, same SHA256) is not
// downloaded again until the offer changes.
//
// Runs local event loops: call it after the application object is created and before
// any window exists.
bool CheckSelfUpdate(const QString &baseUrl = updateBaseUrl());

// Version order of the update server: code unit by code unit, case significant, a
// prefix is smaller than the longer text. "2.10" is older than "2.9".
bool isNewerVersion(const QString &offered, const QString &installed);
