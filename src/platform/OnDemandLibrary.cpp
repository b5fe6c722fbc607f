#include "OnDemandLibrary.h"

#include "LogCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

namespace OnDemandLibrary {

namespace {

QString pathOf(const QString &name)
{
    const QString fileName = QStringLiteral("lib") + name + QStringLiteral(".so");
    const QDir programFolder(QCoreApplication::applicationDirPath());
    for (const QString &candidate :
         {programFolder.filePath(fileName), programFolder.filePath(QStringLiteral("../bin/") + fileName)}) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return programFolder.filePath(fileName);
}

// Loaded once; a library that failed is not tried again (its reason was logged). The table
// and its entries are never freed: the libraries stay loaded for the life of the process,
// and the table keeps them reachable for a leak check.
QLibrary *library(const QString &name)
{
    static auto *libraries = new QHash<QString, QLibrary *>;
    if (const auto known = libraries->constFind(name); known != libraries->cend())
        return known.value();
    auto *loaded = new QLibrary(pathOf(name));
    if (!loaded->load()) {
        qCWarning(lcPlugins).noquote() << "The library" << name << "cannot be loaded:" << loaded->errorString();
        delete loaded;
        loaded = nullptr;
    }
    libraries->insert(name, loaded);
    return loaded;
}

} // namespace

QFunctionPointer resolve(const QString &name, const char *symbol)
{
    QLibrary *loaded = library(name);
    if (!loaded)
        return nullptr;
    const QFunctionPointer function = loaded->resolve(symbol);
    if (!function)
        qCWarning(lcPlugins).noquote() << "The library" << name << "has no" << symbol;
    return function;
}

} // namespace OnDemandLibrary
