#include "QtPlugin.h"

void handleGetDllForm(const PvHostInterface *host, const LaunchArgs &args, PluginFormFactory createForm)
{
    // This library is linked into each plug-in on its own, so every plug-in has its own list.
    static OpenForms forms;
    const HostClient client(host);
    client.guarded([&] {
        forms.dispatch(client, args, [&](const LaunchArgs &launch) { return createForm(client, launch); });
    });
}
