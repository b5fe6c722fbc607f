#pragma once

#include "data/ModuleFileQueries.h"
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// A file that an update wrote, as its row names it.
struct WrittenModuleFile
{
    QString fileName;   // FileName, trimmed
    QString filePath;   // FilePath, trimmed: the sub-folder, empty for the program folder itself
    QDateTime editDate; // FileEditDate, now the file's last-write time
    QString path;       // the absolute path written
};

// Brings single files of PV_FileUpdate up to date in the program folder, without a
// window: a file is written when it is missing locally or when its stored edit time falls
// in a later minute than the local file's last-write time.
//
// Where a file lands: program folder + FilePath (trimmed, when not empty) + FileName,
// matched to existing folders without regard to case. A name that DistributedFile refuses
// (absolute or climbing out, control characters, too long, the workstation's own settings
// and data files) is refused (AppError), never written.
//
// A file replaces the old one atomically (writeFileAtomically), with the stored edit time
// set as its last-write time before it appears: a failed write or a full disk leaves the
// old file whole, and nothing ever sees half a file.
class ModuleFileUpdater
{
public:
    explicit ModuleFileUpdater(Database &db);

    // Writes content to path as described above, with lastWrite (local time) as its
    // last-write time. Files are not flushed to the disk one by one (an update writes
    // hundreds of libraries); after a power cut, file systems that order a replacing rename
    // after its data (ext4 by default) leave the old or the new file. Throws AppError
    // naming the path; then the old file is untouched and no temporary file is left.
    static void writeFile(const QString &path, const QByteArray &content, const QDateTime &lastWrite);
    // The same for content that `produce` hands over in pieces (writeFileAtomically).
    static void writeFile(const QString &path, const std::function<void(const AppendBytes &)> &produce,
                          const QDateTime &lastWrite);

    // True when the file was written; false when it is up to date or has no row.
    // Throws AppError (DbError for the database) when any step fails. The check of an
    // up-to-date file costs two small queries, prepared once per updater.
    bool updateFile(const QString &fileName);

    // The files this updater wrote, in the order it wrote them.
    const QList<WrittenModuleFile> &written() const { return m_written; }

private:
    // FilePath of the file's row, trimmed; empty when it has none or no row.
    QString filePathOf(const QString &fileName);

    Database &m_db;
    ModuleFileQueries::UpToDateCheck m_check;
    QList<WrittenModuleFile> m_written;
};
