#include "ModuleFileUpdater.h"

#include "app/FileTimes.h"
#include "data/ModuleFileQueries.h"
#include "platform/AppError.h"
#include "platform/AtomicFile.h"
#include "platform/DistributedFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace {

// The last-write time of the local file; none when it is missing or its name is refused,
// which counts as missing: only a row that would be written makes it an error.
std::optional<QDateTime> localLastWrite(const QString &relativeName)
{
    try {
        const QDateTime lastWrite = GetFileTimes(ProgramFolder::resolve(relativeName)).lastWrite;
        if (lastWrite.isValid())
            return lastWrite;
    } catch (const AppError &) {
    }
    return std::nullopt;
}

} // namespace

ModuleFileUpdater::ModuleFileUpdater(Database &db)
    : m_db(db)
    , m_check(db)
{
}

void ModuleFileUpdater::writeFile(const QString &path, const QByteArray &content, const QDateTime &lastWrite)
{
    writeFile(path, [&content](const AppendBytes &append) { append(content); }, lastWrite);
}

void ModuleFileUpdater::writeFile(const QString &path, const std::function<void(const AppendBytes &)> &produce,
                                  const QDateTime &lastWrite)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw AppError(QStringLiteral("Cannot write the file %1: the folder cannot be created").arg(path));
    // An update writes hundreds of libraries: no flush to the disk for each of them. The
    // time is set before the file appears, so that no check sees it newer than it is.
    AtomicWriteOptions options;
    options.syncToDisk = false;
    options.beforeReplace = [&lastWrite](QFileDevice &file) { SetFileDates(file, lastWrite); };
    writeFileAtomically(path, produce, options);
}

bool ModuleFileUpdater::updateFile(const QString &fileName)
{
    const QString filePath = filePathOf(fileName);
    const QString folder = filePath.isEmpty() ? QString() : filePath + u'\\';
    if (const std::optional<QDateTime> lastWrite = localLastWrite(folder + fileName)) {
        if (m_check.countNewerThan(fileName, *lastWrite) == 0)
            return false;
    }
    QSqlQuery row = ModuleFileQueries::fileRow(m_db, fileName);
    if (!row.next())
        return false;
    WrittenModuleFile written{row.value(QStringLiteral("FileName")).toString().trimmed(), filePath,
                              row.value(QStringLiteral("FileEditDate")).toDateTime(), QString()};
    // The content comes in a statement of its own, which some drivers refuse while another
    // result is open on the connection.
    row.finish();
    const QString relativeName = folder + written.fileName;
    if (const DistributedFile::Refusal refusal = DistributedFile::refusalOf(relativeName);
        refusal != DistributedFile::Refusal::None) {
        throw AppError(QStringLiteral("The file %1 is not written: %2")
                           .arg(relativeName, DistributedFile::describe(refusal)));
    }
    written.path = ProgramFolder::resolve(relativeName);
    writeFile(
        written.path,
        [this, &fileName, &relativeName](const AppendBytes &append) {
            if (!ModuleFileQueries::readContent(m_db, fileName, append))
                throw AppError(QStringLiteral("The file %1 is not written: its row was removed meanwhile").arg(relativeName));
        },
        written.editDate);
    m_written.append(written);
    return true;
}

QString ModuleFileUpdater::filePathOf(const QString &fileName)
{
    QSqlQuery &row = m_check.filePathOf(fileName);
    return row.next() ? row.value(0).toString().trimmed() : QString();
}
