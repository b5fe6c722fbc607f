/*
 * Shared helpers for the fuzz targets: fuzzFail prints what broke and aborts, fuzzBytes and
 * splitFirstLine turn the raw input into a parameter line and a data part, and scratchFolder gives
 * one temporary folder per process. filesBelow and resetFolder list and empty folders under that
 * scratch folder between runs.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>

void fuzzFail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n%s\n", what, qUtf8Printable(detail));
    std::abort();
}

QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

std::pair<QString, QByteArray> splitFirstLine(const QByteArray &input)
{
    const qsizetype end = input.indexOf('\n');
    // Without a line break the whole input is the parameter line and the data is empty;
    // "a\tb\nxyz" gives ("a\tb", "xyz").
    if (end < 0)
        return {QString::fromUtf8(input), {}};
    return {QString::fromUtf8(input.first(end)), input.mid(end + 1)};
}

QTemporaryDir &scratchFolder()
{
    // The lambda runs only on the first call, so the logging filter is set once and every later
    // call returns the same folder.
    static QTemporaryDir *folder = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        auto *dir = new QTemporaryDir;
        if (!dir->isValid())
            fuzzFail("a scratch folder can be made");
        return dir;
    }();
    return *folder;
}

QStringList filesBelow(const QString &folder)
{
    QStringList result;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        result << QDir(folder).relativeFilePath(it.next());
    // Sorting makes the list comparable with another sorted list, whatever order the iterator
    // walked.
    result.sort();
    return result;
}

void resetFolder(const QString &folder)
{
    QDir(folder).removeRecursively();
    // mkpath recreates the folder that was just removed, or creates it if it was missing.
    if (!QDir().mkpath(folder))
        fuzzFail("the scratch folder can be emptied", folder);
}
