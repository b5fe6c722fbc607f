#pragma once

#include "ModuleLauncher.h"
#include "app/LoginContext.h"

#include <memory>

class PluginHost;
class QMdiArea;
class QObject;

// The main window's launch seam: it owns the plug-in host, the login context and the
// module catalogue CDS1, runs on the main window's connection and leaves the tabs and the
// background picture to the main window.
//
//     m_launcher = std::make_unique<ShellLauncher>(*this, m_mdiArea, this);
//     m_launcher->setDatabase(m_db.get());     // once the connection is open
//     m_launcher->setLogin({userId, userName, superAdmin, canDesign, ADOConnString});
//     TfrmSomeDesk desk(*m_launcher, this);
class ShellLauncher final : public ModuleLauncher
{
public:
    // What a launch needs of the main window.
    class Window
    {
    public:
        virtual void ChgForm(const QString &mModuleId, const QString &mFormCaption) = 0;
        // InitDllEvt loaded its library: the background picture of the module area goes.
        virtual void moduleLaunched() = 0;

    protected:
        ~Window() = default;
    };

    // Plug-ins place their forms in mdiArea and post their window messages to
    // messageReceiver; both must outlive the launcher.
    ShellLauncher(Window &window, QMdiArea *mdiArea, QObject *messageReceiver);
    ~ShellLauncher();
    ShellLauncher(const ShellLauncher &) = delete;
    ShellLauncher &operator=(const ShellLauncher &) = delete;

    // The main connection, or none while it is closed for good.
    void setDatabase(Database *db) { m_db = db; }
    // The one writer of the login context: the main window's login success path.
    void setLogin(const LoginContext &login) { m_login = login; }
    PluginHost &pluginHost() { return *m_host; }
    // The one writer of the catalogue: the main window's login success path fills it.
    MemTable &catalogue() { return *m_catalog; }

    const LoginContext &login() const override { return m_login; }
    Database &database() override;
    const MemTable &CDS1() const override { return *m_catalog; }
    bool InitDllEvt(const LaunchValues &values) override;
    bool CallDllForm(const LaunchValues &values) override;
    void ChgForm(const QString &mModuleId, const QString &mFormCaption) override;

private:
    Window &m_window;
    LoginContext m_login;
    std::unique_ptr<MemTable> m_catalog;
    std::unique_ptr<PluginHost> m_host;
    Database *m_db = nullptr;
};
