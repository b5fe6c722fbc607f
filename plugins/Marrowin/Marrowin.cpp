// Module configuration: form 1 "模块设置" (the catalogue and the published module files).

#include "ModuleSettingsForm.h"

#include <palvenorqt/QtPlugin.h>

namespace {

constexpr int SettingsForm = 1;

OpenForms::Form createForm(const HostClient &host, const LaunchArgs &args)
{
    if (args.formId != SettingsForm)
        return OpenForms::noSuchForm(host, args);
    if (!ModuleSettingsForm::mayOpen(args.userId)) {
        host.showMessage(QStringLiteral("对不起，您没有此模块的权限!"), QStringLiteral("提示信息"), PV_ICON_INFORMATION);
        return {};
    }
    return {new ModuleSettingsForm(host, args), PV_MDI_MAXIMIZED};
}

} // namespace

PV_QT_PLUGIN(createForm)
