#include "PluginLoader.h"

#include "platform/AppError.h"
#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

const QLatin1String DllSuffix(".dll");
const QLatin1String SoSuffix(".so");

bool isLibraryFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

QString lastDlError()
{
    const char *error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QStringLiteral("unknown loader error");
}

} // namespace

QString PluginLoader::resolveLibraryPath(const QString &fileName)
{
    if (fileName.trimmed().isEmpty())
        return {};
    const QString exact = ProgramFolder::resolve(fileName);
    if (isLibraryFile(exact))
        return exact;
    if (fileName.endsWith(DllSuffix, Qt::CaseInsensitive)) {
        const QString shared = ProgramFolder::resolve(fileName.chopped(DllSuffix.size()) + SoSuffix);
        if (isLibraryFile(shared))
            return shared;
    }
    return {};
}

bool PluginLoader::libraryExists(const QString &fileName)
{
    try {
        return !resolveLibraryPath(fileName).isEmpty();
    } catch (const AppError &) {
        return false;
    }
}

PluginLoadResult PluginLoader::load(const QString &fileName)
{
    PluginLoadResult result = loadResolved(fileName);
    if (result.status != PluginLoadStatus::Loaded)
        qCWarning(lcPlugins).noquote() << "Plug-in" << fileName << "not opened:" << result.reason;
    return record(fileName, std::move(result));
}

PluginLoadResult PluginLoader::loadResolved(const QString &fileName)
{
    PluginLoadResult result;
    try {
        result.path = resolveLibraryPath(fileName);
    } catch (const AppError &error) {
        result.status = PluginLoadStatus::Refused;
        result.reason = error.message();
        return result;
    }
    if (result.path.isEmpty()) {
        result.status = PluginLoadStatus::NotFound;
        result.reason = QStringLiteral("No file %1 in the program folder %2").arg(fileName, ProgramFolder::path());
        return result;
    }

    // RTLD_NOW: an unresolved symbol fails here, with the loader's reason, rather than in
    // the middle of a form. The handle is deliberately never closed.
    void *handle = dlopen(QFile::encodeName(result.path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        result.status = PluginLoadStatus::CannotLoad;
        result.reason = lastDlError();
        return result;
    }
    ++m_loadCounts[result.path];

    dlerror(); // a symbol's absence is told only through dlerror()
    result.getDllForm = reinterpret_cast<PvGetDllFormFunc>(dlsym(handle, PV_GET_DLL_FORM_EXPORT));
    if (!result.getDllForm) {
        result.status = PluginLoadStatus::MissingExport;
        result.reason = QStringLiteral("The library exports no %1: %2")
                            .arg(QLatin1String(PV_GET_DLL_FORM_EXPORT), lastDlError());
        return result;
    }
    // The version export is optional: GetDllForm's contract is all that a library built
    // without the SDK header knows of, and it is taken as such.
    const auto sdkVersion = reinterpret_cast<PvSdkVersionFunc>(dlsym(handle, PV_SDK_VERSION_EXPORT));
    if (!sdkVersion) {
        qCDebug(lcPlugins).noquote() << "Plug-in" << result.path << "declares no SDK version";
        result.status = PluginLoadStatus::Loaded;
        return result;
    }
    result.sdkVersion = sdkVersion();
    if (PV_VERSION_MAJOR(result.sdkVersion) != PV_SDK_VERSION_MAJOR) {
        result.getDllForm = nullptr;
        result.status = PluginLoadStatus::IncompatibleVersion;
        result.reason = QStringLiteral("The library was built against SDK %1.%2; this shell has SDK %3.%4")
                            .arg(PV_VERSION_MAJOR(result.sdkVersion))
                            .arg(PV_VERSION_MINOR(result.sdkVersion))
                            .arg(PV_SDK_VERSION_MAJOR)
                            .arg(PV_SDK_VERSION_MINOR);
        return result;
    }
    result.status = PluginLoadStatus::Loaded;
    return result;
}

PluginLoadResult PluginLoader::record(const QString &fileName, PluginLoadResult result)
{
    m_results.insert(fileName, result);
    return result;
}

std::optional<PluginLoadResult> PluginLoader::lastResult(const QString &fileName) const
{
    const auto found = m_results.constFind(fileName);
    if (found == m_results.constEnd())
        return std::nullopt;
    return *found;
}

int PluginLoader::loadCount(const QString &path) const
{
    return m_loadCounts.value(path);
}
