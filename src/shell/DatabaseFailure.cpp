/*
 * Turns a failed database start into a user-facing cause: no connection string, one that cannot be
 * parsed, a missing or unopenable SQLite file, an unreachable server, or a database lacking the
 * SY_User table.
 */
#include "DatabaseFailure.h"

#include "app/SystemSettings.h"
#include "data/ConnectionTarget.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QStringList>

namespace DatabaseFailure {

QString openCause(const QString &connectionString)
{
    // An empty string means the link server gave none for the request code of the configured
    // server address type, and the message names that code.
    if (connectionString.isEmpty())
        return QStringLiteral("通讯服务器没有为请求代码 %1 提供连接字符串，请由管理员检查 linkd.ini 的 [codes]")
            .arg(SystemSettings::linkRequestCode(SystemSettings::serverAddressType()));
    ConnectionTarget target;
    try {
        target = ConnectionTarget::fromConnectionString(connectionString);
    } catch (const DbError &) {
        // The parse error's own text is left out of the message; the user is pointed to the log
        // instead.
        return QStringLiteral("通讯服务器提供的连接字符串无法使用，请由管理员检查 linkd.ini（原因见 palvenor.log）");
    }
    if (target.backend == DbBackend::Sqlite) {
        // Separates a missing file, which db init can create, from one that exists but would not
        // open.
        if (!QFileInfo::exists(target.databaseName))
            return QStringLiteral("数据库文件 %1 不存在，请由管理员检查 linkd.ini 中的路径，或运行 palvenor-admin db init 创建它")
                .arg(target.databaseName);
        return QStringLiteral("无法打开数据库文件 %1（原因见 palvenor.log）").arg(target.databaseName);
    }
    // The port is shown only when positive, for example "db1 端口 5432"; otherwise only the host
    // name is given.
    const QString server = target.port > 0 ? QStringLiteral("%1 端口 %2").arg(target.hostName).arg(target.port)
                                           : target.hostName;
    return QStringLiteral("无法连接数据库服务器 %1，请确认它已启动、账号和密码正确（原因见 palvenor.log）").arg(server);
}

bool isUninitialised(Database &db)
{
    // SQLite reads the file only now: one that is no database fails here (DbError), as an
    // open of a server fails.
    if (db.backend() == DbBackend::Sqlite)
        DbQuery::scalar(db, QStringLiteral("select count(*) from sqlite_master"));
    const QStringList tables = db.sqlDatabase().tables();
    // The test is only whether the table name is present, ignoring case, so a table named sy_user
    // also counts as initialised.
    return !tables.contains(QStringLiteral("SY_User"), Qt::CaseInsensitive);
}

QString uninitialisedCause()
{
    return QStringLiteral("数据库尚未初始化，请由管理员运行 palvenor-admin db init");
}

} // namespace DatabaseFailure
