#pragma once

#include <QString>

// The database of a measured site: the demo site (schema, procedures, modules, module
// files, task statements, messages) with one account per simulated workstation, each
// holding the rights and roles of the demo's salesperson LIXM; every other account has a
// pending reminder.
namespace SiteData {

const QString Password = QStringLiteral("Bench@123");

// "BENCH001", "BENCH002", ... for index 0, 1, ...
QString userId(int index);

// Creates the database `name` on the server at port (the test account) and fills it with
// `users` accounts; moduleFolder holds the module files the demo stores. Throws AppError.
void create(int port, const QString &name, int users, const QString &moduleFolder);

} // namespace SiteData
