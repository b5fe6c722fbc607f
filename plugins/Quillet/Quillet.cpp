// The administration forms: 1 permission administration, 2 password change.

#include "PasswordChangeForm.h"
#include "PermissionAdminForm.h"

#include <palvenorqt/QtPlugin.h>

namespace {

// Form ids as passed in args.formId.
constexpr int PermissionForm = 1;
constexpr int PasswordForm = 2;

OpenForms::Form createForm(const HostClient &host, const LaunchArgs &args)
{
    switch (args.formId) {
    case PermissionForm:
        // A refused open shows the message and returns an empty Form, so nothing opens.
        if (!PermissionAdminForm::mayOpen(args.userId)) {
            host.showMessage(QStringLiteral("对不起，您没有此模块的权限!"), QStringLiteral("提示信息"), PV_ICON_INFORMATION);
            return {};
        }
        // The permission form opens maximized, the password form normal.
        return {new PermissionAdminForm(host, args), PV_MDI_MAXIMIZED};
    case PasswordForm:
        return {new PasswordChangeForm(host, args), PV_MDI_NORMAL};
    // Any other id is handed to noSuchForm.
    default:
        return OpenForms::noSuchForm(host, args);
    }
}

} // namespace

PV_QT_PLUGIN(createForm)
