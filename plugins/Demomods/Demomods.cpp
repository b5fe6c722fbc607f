// GetDllForm of the demo modules: every FormID opens a DemoForm (FormID 10000 closes one).

#include "DemoForm.h"

#include <palvenor/plugin.h>
#include <palvenorqt/HostClient.h>
#include <palvenorqt/OpenForms.h>

PV_DECLARE_PLUGIN()

namespace {

OpenForms &openForms()
{
    static OpenForms forms;
    return forms;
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
        openForms().dispatch(client, args, [&](const LaunchArgs &launch) {
            return OpenForms::Form{new DemoForm(client, launch), PV_MDI_MAXIMIZED};
        });
    });
}
