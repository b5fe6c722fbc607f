#include "ModuleFileUpdater.h"

#include "FileTimes.h"
#include "data/ModuleFileQueries.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace {

// The target folder relative to the program folder: empty, or FilePath and a separator.
QString targetFolderOf(Database &db, const QString &fileName)
{
    QSqlQuery row = ModuleFileQueries::filePathOf(db, fileName);
    if (!row.next())
        return {};
    const QString filePath = row.value(0).toString().trimmed();
    return filePath.isEmpty() ? QString() : filePath + u'\\';
}

// The local file for the check; none for a name the program folder refuses, which then
// counts as missing: only a row that would be written makes it an error.
std::optional<QString> existingLocalFile(const QString &relativeName)
{
    try {
        const QString path = ProgramFolder::resolve(relativeName);
        if (QFileInfo(path).isFile())
            return path;
    } catch (const AppError &) {
    }
    return std::nullopt;
}

void writeFile(const QString &path, const QByteArray &content, const QDateTime &editTime)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Cannot create the folder %1.").arg(folder));
    // QSaveFile writes beside the target and renames over it in commit(), after an fsync;
    // when anything fails before, its destructor removes the temporary file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(content) != content.size())
        throw AppError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    SetFileDates(file, editTime);
    if (!file.commit())
        throw AppError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace

ModuleFileUpdater::ModuleFileUpdater(Database &db)
    : m_db(db)
{
}

bool ModuleFileUpdater::updateFile(const QString &fileName)
{
    const QString folder = targetFolderOf(m_db, fileName);
    if (const std::optional<QString> local = existingLocalFile(folder + fileName)) {
        const QDateTime lastWrite = GetFileTimes(*local).lastWrite;
        if (ModuleFileQueries::countNewerThan(m_db, fileName, lastWrite) == 0)
            return false;
    }
    QSqlQuery row = ModuleFileQueries::fileRow(m_db, fileName);
    if (!row.next())
        return false;
    const QString storedName = row.value(QStringLiteral("FileName")).toString().trimmed();
    writeFile(ProgramFolder::resolve(folder + storedName), row.value(QStringLiteral("Files")).toByteArray(),
              row.value(QStringLiteral("FileEditDate")).toDateTime());
    return true;
}
