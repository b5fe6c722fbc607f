/*
 * Builds a fresh database for one measured site on the server at port. It creates the database
 * through the server's maintenance database, installs the schema and demo data, then adds the
 * bench accounts with SQL that copies roles and rights from one existing demo account. Every
 * insert after the demo load selects accounts by the 'BENCH' prefix, so the numbering in the SQL
 * must agree with userId(). It ends with VACUUM ANALYZE, so the planner has statistics before
 * anything is measured.
 */
#include "SiteData.h"

#include "SiteServers.h"
#include "app/DeploymentSettings.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/DemoData.h"
#include "data/PasswordHash.h"
#include "data/SchemaInstaller.h"

namespace SiteData {

QString userId(int index)
{
    // Index 0 gives "BENCH001" and index 41 gives "BENCH042". The +1 and the zero padding to width
    // 3 mirror lpad(n::text, 3, '0') in create(), where n starts at 1.
    return QStringLiteral("BENCH%1").arg(index + 1, 3, 10, QLatin1Char('0'));
}

void create(int port, const QString &name, int users, const QString &moduleFolder)
{
    {
        Database admin(SiteServers::Postgres::connectionString(port, QStringLiteral("postgres")), QStringLiteral("site-admin"));
        admin.open();
        // The name is spliced into the statement unquoted, so it must be a plain SQL identifier.
        DbQuery::execute(admin, QStringLiteral("CREATE DATABASE ") + name + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    }
    Database db(SiteServers::Postgres::connectionString(port, name), QStringLiteral("site-fill"));
    db.open();
    SchemaInstaller::install(db);
    // This same key hashes the bench password below, and Workstation::logIn hashes with it too, so
    // the hashes compare equal.
    const QByteArray key = DeploymentSettings::passwordKeyBytes();
    DemoData::load(db, moduleFolder, key);
    // generate_series(1, :users) makes every account in one statement, all with the same hash. A
    // users value of 0 yields no rows.
    DbQuery::execute(db,
                     QStringLiteral("insert into SY_User (UserID, PassWord, Valid, UserName, Udept, UType) "
                                    "select 'BENCH' || lpad(n::text, 3, '0'), :hash, 'Y', '工位' || n, '销售部', '业务员' "
                                    "from generate_series(1, :users) n"),
                     {{QStringLiteral("hash"), PasswordHash::passwordHashText(Password, key)},
                      {QStringLiteral("users"), users}});
    // The cross join with one account's role rows gives each bench account a copy of every one of
    // those rows. If that account has no roles, nothing is inserted.
    DbQuery::execute(db, QStringLiteral("insert into sy_user_role (UserId, roleId) select u.UserID, r.roleId "
                                        "from SY_User u cross join sy_user_role r "
                                        "where u.UserID like 'BENCH%' and r.UserId = 'LIXM'"));
    // The rights are copied the same way, one row per bench account and right of the source
    // account.
    DbQuery::execute(db, QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) "
                                        "select u.UserID, p.ModuleID, p.ModuleSubID "
                                        "from SY_User u cross join SY_Purview p "
                                        "where u.UserID like 'BENCH%' and p.UserID = 'LIXM'"));
    // The operator desk's tiles: a direct right to every sub-module with a task statement.
    DbQuery::execute(db, QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) "
                                        "select u.UserID, m.ModuleID, m.ModuleSubID "
                                        "from SY_User u cross join SY_ModuleSub m "
                                        "where u.UserID like 'BENCH%' and coalesce(m.warSql, '') <> '' and not exists "
                                        "(select 1 from SY_Purview p where p.UserID = u.UserID "
                                        "and p.ModuleID = m.ModuleID and p.ModuleSubID = m.ModuleSubID)"));
    // Only ids ending in an odd digit get a message: of BENCH001 to BENCH004, only 001 and 003.
    DbQuery::execute(db, QStringLiteral("insert into sy_msg (msg, fillUserId, fillUserName, toUserId, moduleid, modulesubid) "
                                        "select '请确认订单', 'LIXM', '李晓梅', UserID, '01', '0102' from SY_User "
                                        "where UserID like 'BENCH%' and right(UserID, 1) in ('1', '3', '5', '7', '9')"));
    DbQuery::execute(db, QStringLiteral("VACUUM ANALYZE"));
}

} // namespace SiteData
