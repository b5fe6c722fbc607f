// The demo modules: every FormID opens a DemoForm.

#include "DemoForm.h"

#include <palvenorqt/QtPlugin.h>

namespace {

OpenForms::Form createForm(const HostClient &host, const LaunchArgs &args)
{
    return {new DemoForm(host, args), PV_MDI_MAXIMIZED};
}

} // namespace

PV_QT_PLUGIN(createForm)
