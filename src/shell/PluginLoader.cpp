/*
 * Finds plug-in libraries in the program folder, opens them with dlopen and checks their exports
 * before handing out a GetDllForm entry point. load() runs loadResolved(), which stops at the
 * first failing step (path, open, entry point, SDK major version, declared kind) and fills a
 * PluginLoadResult with a status and a reason. load() then logs any failure, and record() stores
 * the result under the file name as given. m_loadCounts counts successful opens per resolved path,
 * and wrongKindLine() turns a WrongKind result into the user's message line.
 */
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

// A directory of that name does not count, so the search falls through to the .so form.
bool isLibraryFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

QString kindName(uint32_t kind)
{
    switch (kind) {
    case PV_PLUGIN_KIND_MODULE: return QStringLiteral("a module");
    case PV_PLUGIN_KIND_FLOW_DESIGNER: return QStringLiteral("the flow designer");
    default: return QStringLiteral("an unknown kind (%1)").arg(kind);
    }
}

QString kindText(uint32_t kind)
{
    switch (kind) {
    case PV_PLUGIN_KIND_MODULE: return QStringLiteral("模块插件");
    case PV_PLUGIN_KIND_FLOW_DESIGNER: return QStringLiteral("流程设计器");
    default: return QStringLiteral("未知类型（%1）的插件").arg(kind);
    }
}

// A null error means dlerror() had nothing to report, and the fixed text keeps the reason
// non-empty.
QString lastDlError()
{
    const char *error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QStringLiteral("unknown loader error");
}

} // namespace

QString PluginLoader::resolveLibraryPath(const QString &fileName)
{
    // A blank name resolves to nothing rather than to the program folder itself.
    if (fileName.trimmed().isEmpty())
        return {};
    const QString exact = ProgramFolder::resolve(fileName);
    if (isLibraryFile(exact))
        return exact;
    // Only a name ending in .dll, in any letter case, gets a second try: "Sales.DLL" becomes
    // "Sales.so" in the same folder.
    if (fileName.endsWith(DllSuffix, Qt::CaseInsensitive)) {
        const QString shared = ProgramFolder::resolve(fileName.chopped(DllSuffix.size()) + SoSuffix);
        if (isLibraryFile(shared))
            return shared;
    }
    return {};
}

bool PluginLoader::libraryExists(const QString &fileName)
{
    // A name that leaves the program folder throws AppError in resolveLibraryPath, and here counts
    // as not existing.
    try {
        return !resolveLibraryPath(fileName).isEmpty();
    } catch (const AppError &) {
        return false;
    }
}

PluginLoadResult PluginLoader::load(const QString &fileName, uint32_t expectedKind)
{
    PluginLoadResult result = loadResolved(fileName, expectedKind);
    if (result.status != PluginLoadStatus::Loaded)
        qCWarning(lcPlugins).noquote() << "Plug-in" << fileName << "not opened:" << result.reason;
    // The result is stored even on failure, so lastResult() can tell why the last attempt under
    // this name failed.
    return record(fileName, std::move(result));
}

PluginLoadResult PluginLoader::loadResolved(const QString &fileName, uint32_t expectedKind)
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
    // Counted as soon as the system loader succeeds, so a library later rejected for its version
    // or kind is counted too.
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
    if (sdkVersion)
        result.sdkVersion = sdkVersion();
    else
        qCDebug(lcPlugins).noquote() << "Plug-in" << result.path << "declares no SDK version";
    // A library without the version export skips this check; the version is tested before the
    // kind, so a library of another major version is IncompatibleVersion whatever kind it
    // declares.
    if (sdkVersion && PV_VERSION_MAJOR(result.sdkVersion) != PV_SDK_VERSION_MAJOR) {
        // The entry point is cleared so that no caller can call a GetDllForm built against another
        // major version.
        result.getDllForm = nullptr;
        result.status = PluginLoadStatus::IncompatibleVersion;
        result.reason = QStringLiteral("The library was built against SDK %1.%2; this shell has SDK %3.%4")
                            .arg(PV_VERSION_MAJOR(result.sdkVersion))
                            .arg(PV_VERSION_MINOR(result.sdkVersion))
                            .arg(PV_SDK_VERSION_MAJOR)
                            .arg(PV_SDK_VERSION_MINOR);
        return result;
    }
    // The modules' GetDllForm and the designer's share one name: calling one with the
    // other's arguments is undefined. Libraries built before the kind export say nothing
    // and are taken for what the caller expects.
    const auto pluginKind = reinterpret_cast<PvPluginKindFunc>(dlsym(handle, PV_PLUGIN_KIND_EXPORT));
    if (pluginKind)
        result.kind = pluginKind();
    if (pluginKind && result.kind != expectedKind) {
        // Clearing the entry point keeps a caller from calling it with the other kind's argument
        // list.
        result.getDllForm = nullptr;
        result.status = PluginLoadStatus::WrongKind;
        result.reason = QStringLiteral("The library exports the GetDllForm of %1, not of %2")
                            .arg(kindName(result.kind), kindName(expectedKind));
        return result;
    }
    result.status = PluginLoadStatus::Loaded;
    return result;
}

QString PluginLoader::wrongKindLine(const PluginLoadResult &result, uint32_t expectedKind)
{
    // Empty for any other status, so callers append it to their message without checking the
    // status first.
    if (result.status != PluginLoadStatus::WrongKind)
        return {};
    return QStringLiteral("\n该文件是%1，不是%2。").arg(kindText(result.kind), kindText(expectedKind));
}

PluginLoadResult PluginLoader::record(const QString &fileName, PluginLoadResult result)
{
    // insert replaces the entry of an earlier load under the same name, so only the latest outcome
    // is kept.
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
    // A path never opened gives 0; the keys are resolved paths, not the names given to load().
    return m_loadCounts.value(path);
}
