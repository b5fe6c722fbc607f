#pragma once

#include "LargeValueReader.h"
#include "PreparedQuery.h"

#include <QSqlQuery>
#include <QString>

class Database;
class QDateTime;

// The statements of the module-file distribution over PV_FileUpdate. Each throws DbError.
namespace ModuleFileQueries {

constexpr int TimeoutSeconds = 300;

// Column FormFile: the plug-in files of the sub-modules the user holds. Direct rights
// count where the module exists in SY_ModuleMain and the file is in PV_FileUpdate, role
// rights always. Duplicates removed.
QSqlQuery moduleFilesOfUser(Database &db, const QString &userId);
// Column FileName: the common files (FileType "公用") other than report templates (.rmf, .fr3).
QSqlQuery commonFiles(Database &db);
// Columns FileName, FilePath, FileCreateDate, FileEditDate of the row named fileName.
QSqlQuery fileRow(Database &db, const QString &fileName);
// The content (Files) of the row named fileName, handed to `take` in pieces
// (LargeValueReader): a module file is never whole in memory. False when there is no row.
bool readContent(Database &db, const QString &fileName, const LargeValueReader::Take &take);

// The two statements of the up-to-date check, prepared once for a check that runs them
// for every file of a list: the database parses and plans them once. A result stays valid
// until the next call of the same function.
class UpToDateCheck
{
public:
    explicit UpToDateCheck(Database &db);

    // Column FilePath of the row named fileName (no row when there is none).
    QSqlQuery &filePathOf(const QString &fileName);
    // The rows named fileName whose FileEditDate lies in a later minute than
    // localWriteTime (seconds ignored, as T-SQL DATEDIFF(minute, ...) counts).
    int countNewerThan(const QString &fileName, const QDateTime &localWriteTime);

private:
    PreparedQuery m_filePath;
    PreparedQuery m_newer;
};

} // namespace ModuleFileQueries
