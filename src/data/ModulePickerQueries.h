#pragma once

#include <QSqlQuery>
#include <QString>

class Database;

// What the module picker offers. With a user id, only what that user may use; with an
// empty one, everything.
namespace ModulePickerQueries {
// SY_ModuleMain rows by Idx: with a user, the modules in which the user holds a direct
// right or a right through one of his roles.
QSqlQuery modules(Database &db, const QString &userId);
// ModulesubID, formName, moduleName and moduleId of the module's valid sub-modules, by
// Idx: with a user, those he holds a direct or a role right for, module id and
// sub-module id compared together.
QSqlQuery subModules(Database &db, const QString &moduleId, const QString &userId);
} // namespace ModulePickerQueries
