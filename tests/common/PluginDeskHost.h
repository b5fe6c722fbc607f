#pragma once

#include "app/LoginContext.h"
#include "shell/DeskHost.h"
#include "shell/ModuleLauncher.h"
#include "shell/PluginHost.h"

#include <QAction>

// The desks' host as a widget test hands it to a desk: the test's launch seam, and the
// flow designer launched through a real plug-in host for the seam's login. A desk under
// test has no main window: it is not placed, nor does it add commands.
class PluginDeskHost final : public DeskHost
{
public:
    PluginDeskHost(ModuleLauncher &launcher, PluginHost &host)
        : m_launcher(launcher)
        , m_host(host)
    {
    }

    ModuleLauncher &launcher() override { return m_launcher; }
    QWidget *mainWindow() override { return nullptr; }
    QAction *addQuickCommand(const QuickCommand &) override { return nullptr; }
    void whenLoggedIn(const std::function<void()> &) override {}
    QWidget *raiseDesk(const QString &) override { return nullptr; }
    void addDesk(const QString &, QWidget *) override {}
    void selectFirstTabQuietly() override {}
    bool launchDesigner(const QString &groupId, QSize canvasSize) override
    {
        return m_host.launchDesigner(groupId, canvasSize, m_launcher.login().launchIdentity());
    }

private:
    ModuleLauncher &m_launcher;
    PluginHost &m_host;
};
