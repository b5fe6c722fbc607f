/*
 * Keeps one process-wide folder for the database files behind a mutex, so any thread may set or
 * read it. Without a setting, path() picks the first candidate folder that exists on disk.
 */
#include "DbFolder.h"

#include "SqlDialect.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace {

QMutex &folderMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &configuredPath()
{
    static QString path;
    return path;
}

} // namespace

namespace DbFolder {

QString path()
{
    {
        // Only the configured value is read under the lock; the disk checks below run without it.
        QMutexLocker lock(&folderMutex());
        if (!configuredPath().isEmpty())
            return configuredPath();
    }
    const QStringList folders = candidates();
    for (const QString &folder : folders) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    // When no candidate exists, the program folder's db is still returned.
    return folders.constFirst();
}

QStringList candidates()
{
    return {ProgramFolder::resolve(QStringLiteral("db")), QStringLiteral(PALVENOR_INSTALLED_DB_DIR)};
}

void setPath(const QString &absolutePath)
{
    QMutexLocker lock(&folderMutex());
    configuredPath() = absolutePath.isEmpty() ? QString() : QDir::cleanPath(absolutePath);
}

QString backendFile(const SqlDialect &dialect, const QString &fileName)
{
    return path() + u'/' + dialect.folderName() + u'/' + fileName;
}

} // namespace DbFolder
