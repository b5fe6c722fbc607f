#pragma once

#include <QString>

class Database;

// Brings single files of PV_FileUpdate up to date in the program folder, without a
// window: a file is written when it is missing locally or when its stored edit time falls
// in a later minute than the local file's last-write time.
//
// Where a file lands: program folder + FilePath (trimmed, when not empty) + FileName,
// matched to existing folders without regard to case. A FilePath or FileName that is
// absolute or climbs out of the program folder is refused (AppError), never written.
//
// A file is written to a temporary file in its target folder, given the stored edit time
// as last-write time, flushed to disk and only then renamed over the old file: a failed
// write or a full disk leaves the old file whole.
class ModuleFileUpdater
{
public:
    explicit ModuleFileUpdater(Database &db);

    // True when the file was written; false when it is up to date or has no row.
    // Throws AppError (DbError for the database) when any step fails.
    bool updateFile(const QString &fileName);

private:
    Database &m_db;
};
