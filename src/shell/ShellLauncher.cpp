/*
 * Module launches go to the owned plug-in host together with the current login's launch identity.
 * The main window is told of tab changes and of each launch that loaded a library. The database
 * accessor throws while no connection is set.
 */
#include "ShellLauncher.h"

#include "PluginHost.h"
#include "data/MemTable.h"
#include "platform/AppError.h"

ShellLauncher::ShellLauncher(Window &window, QMdiArea *mdiArea, QObject *messageReceiver)
    : m_window(window)
    , m_catalog(std::make_unique<MemTable>())
    , m_host(std::make_unique<PluginHost>(m_login, mdiArea, messageReceiver))
{
}

ShellLauncher::~ShellLauncher() = default;

Database &ShellLauncher::database()
{
    if (!m_db)
        throw AppError(QStringLiteral("The database connection is not open."));
    return *m_db;
}

bool ShellLauncher::InitDllEvt(const LaunchValues &values)
{
    const PluginHost::LaunchResult result = m_host->launch(values, m_login.launchIdentity());
    // Every result except these two counts as a loaded library, so the main window drops its
    // background picture.
    if (result != PluginHost::LaunchResult::NotLoaded && result != PluginHost::LaunchResult::WrongKind)
        m_window.moduleLaunched();
    return PluginHost::leavesTab(result);
}

bool ShellLauncher::CallDllForm(const LaunchValues &values)
{
    return PluginHost::leavesTab(m_host->launch(values, m_login.launchIdentity()));
}

void ShellLauncher::ChgForm(const QString &mModuleId, const QString &mFormCaption)
{
    m_window.ChgForm(mModuleId, mFormCaption);
}
