#pragma once

#include <palvenor/plugin.h>

#include <QHash>
#include <QString>

#include <optional>

enum class PluginLoadStatus {
    Loaded,
    Refused,             // the name leaves the program folder
    NotFound,            // neither the name nor its ".so" form exists
    CannotLoad,          // the system loader refused the file
    MissingExport,       // no GetDllForm
    IncompatibleVersion, // declares another major version of the SDK
    WrongKind,           // declares another GetDllForm than the caller's (PvPluginKind)
};

struct PluginLoadResult
{
    PluginLoadStatus status = PluginLoadStatus::NotFound;
    QString path;   // absolute path of the library (empty when refused or not found)
    QString reason; // why it failed, for logs and tests; empty when loaded
    // The module's GetDllForm; for the flow designer's kind a PvDesignerGetDllFormFunc.
    PvGetDllFormFunc getDllForm = nullptr;
    uint32_t sdkVersion = 0; // as the library declares it; 0 when it exports none
    uint32_t kind = 0;       // PV_PLUGIN_KIND_* as the library declares it; 0 when it exports none
};

// Loads plug-in libraries from the program folder only, by absolute path: the name as
// given, then the same name with ".so" in place of ".dll". Every load opens the library
// again (the system keeps one copy and counts the loads); nothing is ever unloaded, since
// a plug-in's windows and code stay in use until the process ends. Keeps, per file name,
// why its last load failed.
class PluginLoader
{
public:
    // expectedKind: the GetDllForm the caller will call. A library that declares another
    // kind is WrongKind and gives no entry point; one that declares none is taken as the
    // expected kind.
    PluginLoadResult load(const QString &fileName, uint32_t expectedKind = PV_PLUGIN_KIND_MODULE);

    // The outcome of the last load of this file name (as given), if it was ever loaded.
    std::optional<PluginLoadResult> lastResult(const QString &fileName) const;
    // How often the library at this absolute path was loaded.
    int loadCount(const QString &path) const;

    // The absolute path that load() would open: empty when neither name exists. Throws
    // AppError for a name that leaves the program folder.
    static QString resolveLibraryPath(const QString &fileName);
    // Whether load() would find a file for the name (the home page is offered only then);
    // false, never an exception, for a name that leaves the program folder.
    static bool libraryExists(const QString &fileName);
    // For the user, the line that tells why a WrongKind library cannot be used
    // ("\n该文件是流程设计器，不是模块插件。"); empty for any other result.
    static QString wrongKindLine(const PluginLoadResult &result, uint32_t expectedKind);

private:
    PluginLoadResult loadResolved(const QString &fileName, uint32_t expectedKind);
    PluginLoadResult record(const QString &fileName, PluginLoadResult result);

    QHash<QString, PluginLoadResult> m_results;
    QHash<QString, int> m_loadCounts;
};
