#pragma once

#include "HostClient.h"
#include "LaunchArgs.h"
#include "OpenForms.h"

#include <palvenor/plugin.h>

// A plug-in written with Qt Widgets gives one function that makes the form for a launch:
//
//     OpenForms::Form createForm(const HostClient &host, const LaunchArgs &args)
//     {
//         if (args.formId == 1)
//             return {new MyForm(host, args), PV_MDI_MAXIMIZED};
//         return {};
//     }
//     PV_QT_PLUGIN(createForm)
//
// PV_QT_PLUGIN exports the SDK version and defines GetDllForm, which copies the arguments,
// closes a form on the close command, brings an open form of the same launch forward,
// hands new forms to the host, and shows an error a form throws instead of letting it
// cross into the host.
using PluginFormFactory = OpenForms::Form (*)(const HostClient &host, const LaunchArgs &args);

void handleGetDllForm(const PvHostInterface *host, const LaunchArgs &args, PluginFormFactory createForm);

#define PV_QT_PLUGIN(createForm)                                                                               \
    PV_DECLARE_PLUGIN()                                                                                        \
    void GetDllForm(const PvHostInterface *host, int32_t, int32_t formId, int32_t, int32_t formType,          \
                    const char16_t *userId, const char16_t *userName, const char16_t *formPara,                \
                    const char16_t *title, const char16_t *formPara1, const char16_t *formPara2,              \
                    const char16_t *formPara3, const char16_t *formPara4, const char16_t *formPara5,          \
                    const char16_t *formPara6, const char16_t *formPara7, const char16_t *formPara8,          \
                    const char16_t *formPara9, const char16_t *formPara10, const char16_t *connectionString)  \
    {                                                                                                          \
        const char16_t *const formParas[10] = {formPara1, formPara2, formPara3, formPara4, formPara5,          \
                                               formPara6, formPara7, formPara8, formPara9, formPara10};        \
        handleGetDllForm(host,                                                                                 \
                         LaunchArgs::fromCall(formId, formType, userId, userName, formPara, title, formParas,  \
                                              connectionString),                                               \
                         createForm);                                                                          \
    }
