/*
 * Builds the statements that hand out module files from PV_FileUpdate: the files a user's rights
 * call for, the common files, one file's row, its content read in pieces, and a per-file freshness
 * check. Every value is bound through a placeholder, and every statement uses the time-out
 * TimeoutSeconds. The free functions run a statement once. UpToDateCheck keeps two prepared
 * statements so that they can run once per file of a list.
 */
#include "ModuleFileQueries.h"

#include "Database.h"
#include "DbQuery.h"
#include "PermissionRules.h"

#include <QDateTime>

namespace ModuleFileQueries {

QSqlQuery moduleFilesOfUser(Database &db, const QString &userId)
{
    // The user id is bound twice under two names: userId for the direct branch and userId1 for the
    // role branch. union, not union all, drops a file name that both branches or several rights
    // yield.
    const QString statement = QStringLiteral(
        "select C.FormFile as \"FormFile\" from SY_Purview A"
        " join SY_ModuleSub C on C.ModuleID = A.ModuleID and C.ModuleSubID = A.ModuleSubID where ")
        + PermissionRules::directRightRows(QStringLiteral("A"), QStringLiteral("userId"))
        + QStringLiteral(" and exists (select 1 from SY_ModuleMain B where B.ModuleID = C.ModuleID)"
                         " and exists (select 1 from PV_FileUpdate F where F.FileName = C.FormFile)"
                         " union select C.FormFile as \"FormFile\" from sy_role_right A"
                         " join SY_ModuleSub C on C.ModuleID = A.ModuleID and C.ModuleSubID = A.ModuleSubID where ")
        + PermissionRules::roleRightRows(QStringLiteral("A"), QStringLiteral("userId1"));
    return DbQuery::run(db, statement, {{QStringLiteral("userId"), userId}, {QStringLiteral("userId1"), userId}},
                        TimeoutSeconds);
}

QSqlQuery commonFiles(Database &db)
{
    // The file type and both LIKE patterns are bound rather than written into the text. The %
    // matches any prefix, so "x.rmf" and "x.fr3" are left out.
    return DbQuery::run(db,
                        QStringLiteral("select FileName as \"FileName\" from PV_FileUpdate where FileType = :common"
                                       " and FileName not like :rmf and FileName not like :fr3"),
                        {{QStringLiteral("common"), QStringLiteral("公用")},
                         {QStringLiteral("rmf"), QStringLiteral("%.rmf")},
                         {QStringLiteral("fr3"), QStringLiteral("%.fr3")}},
                        TimeoutSeconds);
}

QSqlQuery fileRow(Database &db, const QString &fileName)
{
    return DbQuery::run(db,
                        QStringLiteral("select FileName as \"FileName\", FilePath as \"FilePath\", FileCreateDate as "
                                       "\"FileCreateDate\", FileEditDate as \"FileEditDate\""
                                       " from PV_FileUpdate where FileName = :name"),
                        {{QStringLiteral("name"), fileName}}, TimeoutSeconds);
}

bool readContent(Database &db, const QString &fileName, const LargeValueReader::Take &take)
{
    // The reader names the table, the content column and the key column. It is a local, so it is
    // built on each call and gone on return.
    LargeValueReader files(db, {"PV_FileUpdate", "Files", "FileName"}, TimeoutSeconds);
    return files.read(fileName, take);
}

UpToDateCheck::UpToDateCheck(Database &db)
    : m_filePath(db, QStringLiteral("select FilePath as \"FilePath\" from PV_FileUpdate where FileName = :name"),
                 TimeoutSeconds)
    , m_newer(db,
              QStringLiteral("select count(*) from PV_FileUpdate where FileName = :name and ")
                  + db.dialect().minuteDiff(QStringLiteral(":localTime"), QStringLiteral("FileEditDate"))
                  + QStringLiteral(" > 0"),
              TimeoutSeconds)
{
}

QSqlQuery &UpToDateCheck::filePathOf(const QString &fileName)
{
    return m_filePath.run({{QStringLiteral("name"), fileName}});
}

int UpToDateCheck::countNewerThan(const QString &fileName, const QDateTime &localWriteTime)
{
    // Seconds and milliseconds are cut, so 10:42:37.5 becomes 10:42:00 before it is bound as
    // :localTime.
    QDateTime minute = localWriteTime;
    minute.setTime(QTime(localWriteTime.time().hour(), localWriteTime.time().minute()));
    QSqlQuery &query = m_newer.run({{QStringLiteral("name"), fileName}, {QStringLiteral("localTime"), minute}});
    // count(*) yields one row; 0 is returned only if no row comes back.
    return query.next() ? query.value(0).toInt() : 0;
}

} // namespace ModuleFileQueries
