/*
 * Resolves the shell's relative file names under one program folder and checks whether a folder
 * accepts writes. The folder is a single process-wide value guarded by a mutex; it is looked up
 * from the running executable on first use unless setPath has set it, and an empty setPath makes
 * the next path() call look it up again. A name is split on '\' or '/' and refused when it is
 * absolute, starts with a drive letter or has a ".." component. Each remaining component is then
 * matched without regard to case against what exists, until one is missing.
 */
#include "ProgramFolder.h"

#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// An empty path means the folder has not been looked up yet.
struct FolderState
{
    QMutex mutex;
    QString path;
};

FolderState &state()
{
    static FolderState instance;
    return instance;
}

// The self-update check runs before the application object exists, so the folder
// comes from the kernel rather than from QCoreApplication.
QString executableFolder()
{
    const QFileInfo executable(QStringLiteral("/proc/self/exe"));
    return QFileInfo(executable.canonicalFilePath()).absolutePath();
}

// Keeps a lone "/" because the loop needs more than one character; "/opt/app//" becomes
// "/opt/app".
QString stripTrailingSeparators(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The leading-separator and drive-letter tests look at the raw name, because splitting with
// SkipEmptyParts drops a leading separator; "C:x" and "\\share\x" are refused, and "a\..\b" is
// refused through its ".." component.
bool isRefusedName(const QString &name, const QStringList &components)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return true;
    if (driveLetter.match(name).hasMatch())
        return true;
    return components.contains(QStringLiteral(".."));
}

// Doubled or trailing separators give no empty components: "a//b\" becomes [a, b].
QStringList componentsOf(const QString &relativeName)
{
    QString separated = relativeName;
    separated.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return separated.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The existing entry of folder whose name matches component without regard to case;
// an exact match wins over a case variant. Empty when nothing matches.
QString matchingEntry(const QString &folder, const QString &component)
{
    // Trying the exact name first lets "data" pick "data" even when "Data" also exists; among case
    // variants only, the first in name order wins.
    if (QFileInfo::exists(folder + QLatin1Char('/') + component))
        return component;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(component, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

// Creates path with one byte in it; the system's reason when it cannot.
QString createProbe(const QByteArray &path)
{
    // O_EXCL refuses a file that is already there instead of reusing it.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return QStringLiteral("cannot create a file: ") + qt_error_string(errno);
    const bool written = ::write(fd, "\n", 1) == 1;
    // errno is saved before close, which may change it.
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(path.constData());
        return QStringLiteral("cannot write a file: ") + qt_error_string(writeError);
    }
    return {};
}

} // namespace

// The second probe is renamed over the first, the same create-then-replace step that replacing
// writes take. Both unlinks run on every path after the first probe succeeds, and unlinking a name
// that is already gone just fails. The process id in the name keeps two shells probing the same
// folder apart.
QString ProgramFolder::writeCheckFailure(const QString &folder)
{
    const QByteArray base = QFile::encodeName(folder + QStringLiteral("/.palvenor-write-check-")
                                              + QString::number(::getpid()));
    const QByteArray first = base + ".1";
    const QByteArray second = base + ".2";
    QString failure = createProbe(first);
    if (!failure.isEmpty())
        return failure;
    failure = createProbe(second);
    if (failure.isEmpty() && ::rename(second.constData(), first.constData()) != 0)
        failure = QStringLiteral("cannot replace a file: ") + qt_error_string(errno);
    ::unlink(second.constData());
    ::unlink(first.constData());
    return failure;
}

QString ProgramFolder::path()
{
    // The lookup runs under the lock so concurrent first callers share one result.
    QMutexLocker locker(&state().mutex);
    if (state().path.isEmpty())
        state().path = executableFolder();
    return state().path;
}

void ProgramFolder::setPath(const QString &absolutePath)
{
    QMutexLocker locker(&state().mutex);
    state().path = stripTrailingSeparators(QDir::cleanPath(absolutePath));
}

QString ProgramFolder::resolve(const QString &relativeName)
{
    return resolveIn(path(), relativeName);
}

bool ProgramFolder::exists(const QString &relativeName)
{
    // resolve throws AppError for refused names, which is turned into false here.
    try {
        return QFileInfo::exists(resolve(relativeName));
    } catch (const AppError &) {
        return false;
    }
}

bool ProgramFolder::staysInside(const QString &relativeName)
{
    return !isRefusedName(relativeName, componentsOf(relativeName));
}

QString ProgramFolder::resolveIn(const QString &baseFolder, const QString &relativeName)
{
    const QStringList components = componentsOf(relativeName);
    if (isRefusedName(relativeName, components))
        throw AppError(QStringLiteral("File name not allowed (must stay inside the program folder): %1").arg(relativeName));

    QString resolved = stripTrailingSeparators(baseFolder);
    // Stays true while every component so far exists; after the first missing one there is nothing
    // left to list, so later components are kept as given. Base "/p" holding "Data", name
    // "data/new/x.ini" gives "/p/Data/new/x.ini".
    bool existing = true;
    for (const QString &component : components) {
        if (component == QLatin1String("."))
            continue;
        QString name = component;
        if (existing) {
            const QString match = matchingEntry(resolved, component);
            existing = !match.isEmpty();
            if (existing)
                name = match;
        }
        // A base of "/" keeps its slash after stripping, so none is added twice.
        if (!resolved.endsWith(QLatin1Char('/')))
            resolved += QLatin1Char('/');
        resolved += name;
    }
    return resolved;
}
