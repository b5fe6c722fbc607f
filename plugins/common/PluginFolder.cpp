#include "PluginFolder.h"

#include "platform/AppError.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

QString pluginLibraryFolder()
{
    // This function is linked into the plug-in's library, so its address names that file.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&pluginLibraryFolder), &info) == 0 || !info.dli_fname)
        throw AppError(QStringLiteral("The plug-in cannot find the file it was loaded from"));
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

void usePluginLibraryFolder()
{
    ProgramFolder::setPath(pluginLibraryFolder());
}
