/*
 * Writes single files from PV_FileUpdate into the program folder. updateFile first finds the
 * target folder from the file's FilePath. It then compares the local last-write time with the
 * stored edit time through m_check, and only reads the stored row when a write is due. writeFile
 * puts the bytes into a temporary file beside the target, stamps the time, copies the old file's
 * permissions and renames the temporary file over the target. A scope guard removes the temporary
 * file on every path that throws.
 */
#include "ModuleFileUpdater.h"

#include "app/FileTimes.h"
#include "data/ModuleFileQueries.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

QString temporaryNameBeside(const QFileInfo &target)
{
    // The name is the target's name with a leading dot and a random 64-bit hex suffix. For a.dll
    // that gives .a.dll.part- followed by hex digits, so concurrent writers do not pick the same
    // name.
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part-")
        + QString::number(QRandomGenerator::global()->generate64(), 16);
}

[[noreturn]] void throwWriteError(const QString &path, const QString &reason)
{
    throw AppError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
}

} // namespace

ModuleFileUpdater::ModuleFileUpdater(Database &db)
    : m_db(db)
    , m_check(db)
{
}

void ModuleFileUpdater::writeFile(const QString &path, const QByteArray &content, const QDateTime &lastWrite)
{
    const QFileInfo target(path);
    // mkpath also succeeds when the folder already exists, so only a real failure to create it
    // stops the write.
    if (!QDir().mkpath(target.absolutePath()))
        throwWriteError(path, QStringLiteral("the folder cannot be created"));
    // New files get the permissions of the umask, replaced ones keep theirs.
    QFile temporary(temporaryNameBeside(target));
    // NewOnly makes the open fail rather than reuse a file that already has this name.
    if (!temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throwWriteError(path, temporary.errorString());
    auto removeTemporary = qScopeGuard([&temporary] { temporary.remove(); });
    if (temporary.write(content) != content.size())
        throwWriteError(path, temporary.errorString());
    // The time is set while the file is still open. SetFileDates flushes first, so the later close
    // writes nothing more that could move the time.
    SetFileDates(temporary, lastWrite);
    // An existing target's permissions are copied, so the rename does not change them.
    if (target.exists() && !temporary.setPermissions(target.permissions()))
        throwWriteError(path, temporary.errorString());
    temporary.close();
    // The final flush can fail at close. That is caught here, before the rename replaces the old
    // file.
    if (temporary.error() != QFileDevice::NoError)
        throwWriteError(path, temporary.errorString());
    // On POSIX, rename replaces an existing target in one step, so a reader sees either the old
    // file or the new one.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throwWriteError(path, QString::fromLocal8Bit(std::strerror(errno)));
    // After the rename the temporary name no longer exists, so the guard must not remove anything.
    removeTemporary.dismiss();
}

bool ModuleFileUpdater::updateFile(const QString &fileName)
{
    const QString folder = targetFolderOf(fileName);
    // A missing local file skips the time check and goes straight to the stored row.
    if (const std::optional<QDateTime> lastWrite = localLastWrite(folder + fileName)) {
        if (m_check.countNewerThan(fileName, *lastWrite) == 0)
            return false;
    }
    QSqlQuery row = ModuleFileQueries::fileRow(m_db, fileName);
    // A name with no stored row writes nothing and reports false.
    if (!row.next())
        return false;
    // The written file takes the stored FileName, trimmed, not the name that was requested.
    const QString storedName = row.value(QStringLiteral("FileName")).toString().trimmed();
    writeFile(ProgramFolder::resolve(folder + storedName), row.value(QStringLiteral("Files")).toByteArray(),
              row.value(QStringLiteral("FileEditDate")).toDateTime());
    return true;
}

QString ModuleFileUpdater::targetFolderOf(const QString &fileName)
{
    QSqlQuery &row = m_check.filePathOf(fileName);
    if (!row.next())
        return {};
    const QString filePath = row.value(0).toString().trimmed();
    // A non-empty FilePath gets a trailing backslash so that it joins FileName directly. FilePath
    // bin and FileName a.dll give bin\a.dll for resolve.
    return filePath.isEmpty() ? QString() : filePath + u'\\';
}
