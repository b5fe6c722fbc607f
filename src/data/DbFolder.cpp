#include "DbFolder.h"

#include "SqlDialect.h"
#include "platform/ProgramFolder.h"

#include <QDir>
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
        QMutexLocker lock(&folderMutex());
        if (!configuredPath().isEmpty())
            return configuredPath();
    }
    return ProgramFolder::resolve(QStringLiteral("db"));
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
