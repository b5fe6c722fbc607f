// GetDllForm of the administration forms: 1 permission view, 2 password change.

#include "PasswordChangeForm.h"
#include "PermissionView.h"

#include <palvenor/plugin.h>
#include <palvenorqt/HostClient.h>
#include <palvenorqt/OpenForms.h>

PV_DECLARE_PLUGIN()

namespace {

constexpr int PermissionForm = 1;
constexpr int PasswordForm = 2;

OpenForms &openForms()
{
    static OpenForms forms;
    return forms;
}

OpenForms::Form createForm(const HostClient &host, const LaunchArgs &args)
{
    switch (args.formId) {
    case PermissionForm:
        if (!PermissionView::mayOpen(args.userId)) {
            host.showMessage(QStringLiteral("对不起，您没有此模块的权限!"), QStringLiteral("提示信息"), PV_ICON_INFORMATION);
            return {};
        }
        return {new PermissionView(host, args), PV_MDI_MAXIMIZED};
    case PasswordForm:
        return {new PasswordChangeForm(host, args), PV_MDI_NORMAL};
    default:
        return {};
    }
}

} // namespace

void GetDllForm(const PvHostInterface *host, int32_t, int32_t formId, int32_t, int32_t formType,
                const char16_t *userId, const char16_t *userName, const char16_t *formPara, const char16_t *title,
                const char16_t *formPara1, const char16_t *formPara2, const char16_t *formPara3,
                const char16_t *formPara4, const char16_t *formPara5, const char16_t *formPara6,
                const char16_t *formPara7, const char16_t *formPara8, const char16_t *formPara9,
                const char16_t *formPara10, const char16_t *connectionString)
{
    const HostClient client(host);
    const char16_t *const formParas[10] = {formPara1, formPara2, formPara3, formPara4, formPara5,
                                           formPara6, formPara7, formPara8, formPara9, formPara10};
    const LaunchArgs args = LaunchArgs::fromCall(formId, formType, userId, userName, formPara, title, formParas,
                                                 connectionString);
    client.guarded([&] {
        openForms().dispatch(client, args, [&](const LaunchArgs &launch) { return createForm(client, launch); });
    });
}
