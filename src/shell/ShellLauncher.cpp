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

void ShellLauncher::InitDllEvt(const LaunchValues &values)
{
    if (m_host->launch(values, LaunchIdentity::of(m_login)) != PluginHost::LaunchResult::NotLoaded)
        m_window.moduleLaunched();
}

void ShellLauncher::CallDllForm(const LaunchValues &values)
{
    m_host->launch(values, LaunchIdentity::of(m_login));
}

void ShellLauncher::ChgForm(const QString &mModuleId, const QString &mFormCaption)
{
    m_window.ChgForm(mModuleId, mFormCaption);
}
