// The workstation's own maintenance: form 1 "自动更新", the module-file update on demand.

#include "FileUpdateForm.h"

#include <palvenorqt/QtPlugin.h>

namespace {

constexpr int FileUpdate = 1;

OpenForms::Form createForm(const HostClient &host, const LaunchArgs &args)
{
    if (args.formId == FileUpdate)
        return {new FileUpdateForm(host, args), PV_MDI_NORMAL};
    return OpenForms::noSuchForm(host, args);
}

} // namespace

PV_QT_PLUGIN(createForm)
