/*
 * Reads and writes the permission tables: users, roles, the module catalogue, the rights a user
 * holds in SY_Purview or a role holds in sy_role_right, and role membership in sy_user_role. Ids
 * are trimmed going in and coming out. Each writer opens a Transaction and commits after its last
 * statement. saveUser and saveRole write rights and members as the difference from the stored
 * rows, over the offered keys only. addUser and addRole return false for a taken id.
 */
#include "PermissionAdminQueries.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/PermissionRules.h"
#include "data/Transaction.h"
#include "platform/AppError.h"

#include <QSqlQuery>

namespace PermissionAdminQueries {

namespace {

// The table of a holder's rights and the column naming the holder: fixed names, no values.
struct RightsTable
{
    QString table;
    QString holderColumn;
};

RightsTable rightsTable(Holder holder)
{
    // Any holder other than User falls through to the role table.
    if (holder == Holder::User)
        return {QStringLiteral("SY_Purview"), QStringLiteral("UserID")};
    return {QStringLiteral("sy_role_right"), QStringLiteral("roleId")};
}

QString text(const QVariant &value)
{
    // Every value read is trimmed, so stored values with trailing blanks match the trimmed ids and
    // keys used in writes.
    return value.toString().trimmed();
}

int flag(bool value)
{
    return value ? 1 : 0;
}

bool exists(Database &db, const QString &statement, const QString &id)
{
    // True when scalar returns a valid value, which this code takes to mean the statement found a
    // row.
    return DbQuery::scalar(db, statement, {{QStringLiteral("id"), id}}).isValid();
}

// Of the offered rights, the holder keeps or gets those granted and loses the others.
void writeRights(Database &db, Holder holder, const QString &holderId, const Rights &granted, const Rights &offered)
{
    const RightsTable target = rightsTable(holder);
    const SqlDialect &dialect = db.dialect();
    // Read inside the caller's transaction, so the difference below is against the rows as they
    // stand now.
    const Rights current = rights(db, holder, holderId);
    // The delete compares right-trimmed stored module keys with the trimmed keys that rights()
    // returned, so padded rows still match. The holder column is compared as stored.
    const QString remove = QStringLiteral("delete from ") + target.table + QStringLiteral(" where ") + target.holderColumn
        + QStringLiteral(" = :holder and ") + dialect.rtrim(QStringLiteral("ModuleID")) + QStringLiteral(" = :moduleId and ")
        + dialect.rtrim(QStringLiteral("ModuleSubID")) + QStringLiteral(" = :moduleSubId");
    const QString insert = QStringLiteral("insert into ") + target.table + u'(' + target.holderColumn
        + QStringLiteral(", ModuleID, ModuleSubID) values (:holder, :moduleId, :moduleSubId)");
    // Only offered keys are considered. For example, with offered {a,b}, granted {a} and current
    // {b,c}, a is inserted, b is deleted and c is untouched.
    for (const ModuleKey &key : offered) {
        const bool wanted = granted.contains(key);
        // A key already in the wanted state gets no statement, so saving without changes writes
        // nothing.
        if (wanted == current.contains(key))
            continue;
        DbQuery::execute(db, wanted ? insert : remove,
                         {{QStringLiteral("holder"), holderId},
                          {QStringLiteral("moduleId"), key.moduleId},
                          {QStringLiteral("moduleSubId"), key.moduleSubId}});
    }
}

// Of the offered users, the role keeps or gets the members given and loses the others.
// User ids compare without regard to letter case, as the database compares them.
void writeMembers(Database &db, const QString &roleId, const QSet<QString> &members, const QSet<QString> &offeredUsers)
{
    // The stored spelling is kept so that a delete matches the row exactly.
    QHash<QString, QString> current; // case-folded id -> stored id
    for (const QString &member : membersOf(db, roleId))
        current.insert(member.toCaseFolded(), member);
    QSet<QString> wanted;
    for (const QString &member : members)
        wanted.insert(member.trimmed().toCaseFolded());
    for (const QString &user : offeredUsers) {
        const QString id = user.trimmed();
        const QString folded = id.toCaseFolded();
        // For example, with stored "Bob" and offered "bob " absent from members, folded "bob" is
        // current but not wanted, so the row for "Bob" is deleted.
        if (wanted.contains(folded) == current.contains(folded))
            continue;
        if (wanted.contains(folded)) {
            // The inserted id is the offered user's trimmed text, not the spelling given in
            // members.
            DbQuery::execute(db, QStringLiteral("insert into sy_user_role (UserId, roleId) values (:userId, :roleId)"),
                             {{QStringLiteral("userId"), id}, {QStringLiteral("roleId"), roleId}});
        } else {
            DbQuery::execute(db, QStringLiteral("delete from sy_user_role where UserId = :userId and roleId = :roleId"),
                             {{QStringLiteral("userId"), current.value(folded)}, {QStringLiteral("roleId"), roleId}});
        }
    }
}

} // namespace

size_t qHash(const ModuleKey &key, size_t seed)
{
    // Combines both key parts with the seed, as needed by the Rights set and by the QHash keyed by
    // ModuleKey below.
    return qHashMulti(seed, key.moduleId, key.moduleSubId);
}

QList<UserRow> users(Database &db)
{
    QSqlQuery query = DbQuery::run(
        db, QStringLiteral("select UserID, UserName, Valid, super_admin, CanDesign from SY_User order by UserID"));
    QList<UserRow> rows;
    while (query.next()) {
        // The login lets in Valid = 'Y' alone, compared as the database compares text.
        const bool valid = query.value(2).toString().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
        // Locked is the inverse of valid. Any nonzero super_admin or CanDesign counts as set.
        rows.append({text(query.value(0)), text(query.value(1)), !valid, query.value(3).toInt() != 0,
                     query.value(4).toInt() != 0});
    }
    return rows;
}

QList<RoleRow> roles(Database &db)
{
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select roleId, roleName from sy_role order by roleId"));
    QList<RoleRow> rows;
    while (query.next())
        rows.append({text(query.value(0)), text(query.value(1))});
    return rows;
}

QList<CatalogueRow> catalogue(Database &db)
{
    // Forms whose system is missing from SY_ModuleMain sort last. The others follow the system's
    // Idx, then the form's Idx and id.
    QSqlQuery query = DbQuery::run(
        db, QStringLiteral("select S.ModuleID, S.ModuleSubID, M.ModuleName, S.FormName, S.IsValid from SY_ModuleSub S"
                           " left join SY_ModuleMain M on M.ModuleID = S.ModuleID"
                           " order by case when M.ModuleID is null then 1 else 0 end, M.Idx, S.ModuleID, S.Idx, S.ModuleSubID"));
    QList<CatalogueRow> rows;
    while (query.next()) {
        // A form is valid only for exactly 1. For example, 2 or null reads as not valid.
        rows.append({text(query.value(0)), text(query.value(1)), text(query.value(2)), text(query.value(3)),
                     query.value(4).toInt() == 1});
    }
    return rows;
}

Rights rights(Database &db, Holder holder, const QString &holderId)
{
    const RightsTable source = rightsTable(holder);
    QSqlQuery query = DbQuery::run(db,
                                   QStringLiteral("select ModuleID, ModuleSubID from ") + source.table + QStringLiteral(" where ")
                                       + source.holderColumn + QStringLiteral(" = :holder"),
                                   {{QStringLiteral("holder"), holderId.trimmed()}});
    Rights rows;
    while (query.next())
        rows.insert({text(query.value(0)), text(query.value(1))});
    return rows;
}

QHash<ModuleKey, QStringList> roleRightsOfUser(Database &db, const QString &userId)
{
    QSqlQuery query = DbQuery::run(db,
                                   QStringLiteral("select A.ModuleID, A.ModuleSubID, A.roleId from sy_role_right A where ")
                                       + PermissionRules::roleRightRows(QStringLiteral("A"), QStringLiteral("userId"))
                                       + QStringLiteral(" order by A.roleId"),
                                   {{QStringLiteral("userId"), userId.trimmed()}});
    QHash<ModuleKey, QStringList> grants;
    while (query.next())
        grants[{text(query.value(0)), text(query.value(1))}].append(text(query.value(2)));
    return grants;
}

QStringList membersOf(Database &db, const QString &roleId)
{
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select UserId from sy_user_role where roleId = :roleId order by UserId"),
                                   {{QStringLiteral("roleId"), roleId.trimmed()}});
    QStringList members;
    while (query.next())
        members.append(text(query.value(0)));
    return members;
}

QString administratorRefusal(const UserRow &row)
{
    // An empty text means no refusal, and rows of other users are never refused.
    if (!PermissionRules::isAdministrator(row.userId))
        return {};
    if (row.locked)
        return QStringLiteral("管理员账号ADMIN不能锁定！");
    // Locking is checked first, so an administrator row that is both locked and not super admin
    // gets the lock text.
    if (!row.superAdmin)
        return QStringLiteral("管理员账号ADMIN不能取消超级管理员权限！");
    return {};
}

bool addUser(Database &db, const UserRow &row, const QString &passwordHash)
{
    const QString userId = row.userId.trimmed();
    Transaction transaction(db);
    // The check and the insert share one transaction. For a taken id it returns before commit.
    if (exists(db, QStringLiteral("select UserID from SY_User where UserID = :id"), userId))
        return false;
    DbQuery::execute(db,
                     QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName, super_admin, CanDesign, moduleInfo)"
                                    " values (:userId, :password, :valid, :userName, :superAdmin, :canDesign, :moduleInfo)"),
                     {{QStringLiteral("userId"), userId},
                      {QStringLiteral("password"), passwordHash},
                      {QStringLiteral("valid"), QStringLiteral("Y")},
                      {QStringLiteral("userName"), row.userName.trimmed()},
                      {QStringLiteral("superAdmin"), flag(row.superAdmin)},
                      {QStringLiteral("canDesign"), flag(row.canDesign)},
                      {QStringLiteral("moduleInfo"), QStringLiteral("")}});
    transaction.commit();
    return true;
}

void saveUser(Database &db, const UserRow &row, const Rights &granted, const Rights &offered)
{
    // The refusal is thrown before the transaction opens, so nothing is written.
    const QString refusal = administratorRefusal(row);
    if (!refusal.isEmpty())
        throw AppError(refusal);
    const QString userId = row.userId.trimmed();
    Transaction transaction(db);
    DbQuery::execute(db,
                     QStringLiteral("update SY_User set UserName = :userName, Valid = :valid, super_admin = :superAdmin,"
                                    " CanDesign = :canDesign where UserID = :userId"),
                     {{QStringLiteral("userName"), row.userName.trimmed()},
                      {QStringLiteral("valid"), row.locked ? QStringLiteral("N") : QStringLiteral("Y")},
                      {QStringLiteral("superAdmin"), flag(row.superAdmin)},
                      {QStringLiteral("canDesign"), flag(row.canDesign)},
                      {QStringLiteral("userId"), userId}});
    writeRights(db, Holder::User, userId, granted, offered);
    transaction.commit();
}

void setPasswordHash(Database &db, const QString &userId, const QString &passwordHash)
{
    Transaction transaction(db);
    // An unknown id updates no row, and this is not reported.
    DbQuery::execute(db, QStringLiteral("update SY_User set PassWord = :password where UserID = :userId"),
                     {{QStringLiteral("password"), passwordHash}, {QStringLiteral("userId"), userId.trimmed()}});
    transaction.commit();
}

bool addRole(Database &db, const RoleRow &row)
{
    const QString roleId = row.roleId.trimmed();
    Transaction transaction(db);
    if (exists(db, QStringLiteral("select roleId from sy_role where roleId = :id"), roleId))
        return false;
    DbQuery::execute(db, QStringLiteral("insert into sy_role (roleId, roleName) values (:roleId, :roleName)"),
                     {{QStringLiteral("roleId"), roleId}, {QStringLiteral("roleName"), row.roleName.trimmed()}});
    transaction.commit();
    return true;
}

void renameRole(Database &db, const RoleRow &row)
{
    Transaction transaction(db);
    // There is no existence check: an unknown role id changes nothing.
    DbQuery::execute(db, QStringLiteral("update sy_role set roleName = :roleName where roleId = :roleId"),
                     {{QStringLiteral("roleName"), row.roleName.trimmed()}, {QStringLiteral("roleId"), row.roleId.trimmed()}});
    transaction.commit();
}

void deleteRole(Database &db, const QString &roleId)
{
    const QVariantMap role{{QStringLiteral("roleId"), roleId.trimmed()}};
    Transaction transaction(db);
    // Rights and memberships are deleted before the role row, so none is left naming a removed
    // role.
    DbQuery::execute(db, QStringLiteral("delete from sy_role_right where roleId = :roleId"), role);
    DbQuery::execute(db, QStringLiteral("delete from sy_user_role where roleId = :roleId"), role);
    DbQuery::execute(db, QStringLiteral("delete from sy_role where roleId = :roleId"), role);
    transaction.commit();
}

void saveRole(Database &db, const QString &roleId, const QSet<QString> &members, const QSet<QString> &offeredUsers,
              const Rights &granted, const Rights &offered)
{
    const QString id = roleId.trimmed();
    Transaction transaction(db);
    // Members and rights are written in one transaction and committed together after both.
    writeMembers(db, id, members, offeredUsers);
    writeRights(db, Holder::Role, id, granted, offered);
    transaction.commit();
}

} // namespace PermissionAdminQueries
