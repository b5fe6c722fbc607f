#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class Database;

// The statements of the permission administration: user accounts (SY_User), roles
// (sy_role) with their members (sy_user_role), and the rights on the catalogue of a user
// (SY_Purview) or of a role (sy_role_right), written the way the login and the catalogue
// read them. Ids are trimmed before they are stored or compared. Every write runs in one
// transaction: it is done whole or not at all. Failures throw DbError.
namespace PermissionAdminQueries {

struct UserRow
{
    QString userId;
    QString userName;
    bool locked = false;     // Valid other than "Y": the login refuses the account
    bool superAdmin = false; // super_admin
    bool canDesign = false;  // CanDesign
};

struct RoleRow
{
    QString roleId;
    QString roleName;
};

// A form of the catalogue, with its system (the system's name empty when SY_ModuleMain
// has no row for it).
struct CatalogueRow
{
    QString moduleId;
    QString moduleSubId;
    QString systemName;
    QString formName;
    bool valid = true; // IsValid
};

// One right: a sub-module, by its trimmed ids.
struct ModuleKey
{
    QString moduleId;
    QString moduleSubId;

    bool operator==(const ModuleKey &other) const = default;
};
size_t qHash(const ModuleKey &key, size_t seed = 0);

using Rights = QSet<ModuleKey>;

// Who holds rights: a user in SY_Purview, a role in sy_role_right.
enum class Holder { User, Role };

QList<UserRow> users(Database &db);
QList<RoleRow> roles(Database &db);
// Every form of SY_ModuleSub, by the systems' Idx (forms of a system without row last),
// then the forms' Idx.
QList<CatalogueRow> catalogue(Database &db);
Rights rights(Database &db, Holder holder, const QString &holderId);
// The rights a user holds through his roles, each with the ids of the roles that grant it.
QHash<ModuleKey, QStringList> roleRightsOfUser(Database &db, const QString &userId);
QStringList membersOf(Database &db, const QString &roleId);

// Why the account may not be saved so, empty when it may: the administrator "ADMIN" is
// never locked and keeps the super administrator flag.
QString administratorRefusal(const UserRow &row);

// A new unlocked account with the password hash text. False when the id is taken
// (nothing written).
bool addUser(Database &db, const UserRow &row, const QString &passwordHash);
// The name, flags and lock of the account, and its rights: of the `offered` rights, the
// user holds exactly those in `granted` afterwards; rights outside `offered` stay as they
// are. AppError when administratorRefusal() refuses the row.
void saveUser(Database &db, const UserRow &row, const Rights &granted, const Rights &offered);
void setPasswordHash(Database &db, const QString &userId, const QString &passwordHash);

// False when the id is taken (nothing written).
bool addRole(Database &db, const RoleRow &row);
void renameRole(Database &db, const RoleRow &row);
// The role with its members and its rights.
void deleteRole(Database &db, const QString &roleId);
// Members and rights of the role: of the offered users (rights), exactly those in
// `members` (`granted`) afterwards.
void saveRole(Database &db, const QString &roleId, const QSet<QString> &members, const QSet<QString> &offeredUsers,
              const Rights &granted, const Rights &offered);

} // namespace PermissionAdminQueries
