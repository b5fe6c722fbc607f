/*
 * Runs one module-settings action on a new Marrowin connection: a SettingsRefusal shows its own
 * text as information, and any other AppError is logged and the caller's failure text is shown as
 * a warning.
 */
#include "SettingsAction.h"

#include "ModuleSettingsQueries.h"
#include "PluginConnection.h"
#include "data/Database.h"
#include "platform/LogCategories.h"

namespace {

const QString Caption = QStringLiteral("提示信息");

} // namespace

bool runSettingsAction(const HostClient &host, const LaunchArgs &args, const QString &failure,
                       const std::function<void(Database &)> &action)
{
    try {
        const auto db = openPluginConnection(QStringLiteral("Marrowin"), args.connectionString);
        action(*db);
        return true;
    } catch (const SettingsRefusal &refusal) {
        host.showMessage(refusal.message(), Caption, PV_ICON_INFORMATION);
    } catch (const AppError &error) {
        qCWarning(lcAdmin).noquote() << "Module settings:" << failure << error.message();
        host.showMessage(failure, Caption, PV_ICON_WARNING);
    }
    return false;
}

bool confirmSettings(const HostClient &host, const QString &question)
{
    return host.showMessage(question, Caption, PV_ICON_QUESTION, PV_BUTTONS_YES_NO) == PV_ANSWER_YES;
}
