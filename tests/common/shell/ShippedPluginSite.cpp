/*
 * Copies each named shipped plug-in into the temporary program folder as "<name>.so", shows the
 * main window around its MDI area, and then builds the launcher over them.
 */
#include "ShippedPluginSite.h"

#include <QMdiArea>

ShippedPluginSite::ShippedPluginSite(const QStringList &plugins, const QSize &windowSize)
    : mdiArea(new QMdiArea)
{
    for (const QString &plugin : plugins)
        installShippedPlugin(folder, plugin, plugin + QStringLiteral(".so"));
    window.setCentralWidget(mdiArea);
    window.resize(windowSize);
    window.show();
    launcher = std::make_unique<ShellLauncher>(m_tabs, mdiArea, &receiver);
}
