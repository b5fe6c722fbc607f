// The home page: form 1.

#include "HomePage.h"

#include <palvenorqt/QtPlugin.h>

namespace {

constexpr int HomePageForm = 1;

// Only form 1 is served here; any other form id goes to OpenForms::noSuchForm, whose result is
// returned as is.
OpenForms::Form createForm(const HostClient &host, const LaunchArgs &args)
{
    if (args.formId != HomePageForm)
        return OpenForms::noSuchForm(host, args);
    return {new HomePage(args), PV_MDI_MAXIMIZED};
}

} // namespace

PV_QT_PLUGIN(createForm)
