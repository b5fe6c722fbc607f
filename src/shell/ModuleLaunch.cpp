/*
 * Free functions that hand launch values to the current plug-in host under the login's identity.
 * They throw AppError when no host exists.
 */
#include "ModuleLaunch.h"

#include "LaunchValues.h"
#include "PluginHost.h"
#include "RowReader.h"
#include "platform/AppError.h"

namespace {

void launchWithLogin(const LaunchValues &values)
{
    PluginHost *host = PluginHost::current();
    if (!host)
        throw AppError(QStringLiteral("No plug-in host exists to open %1").arg(values.formFile));
    host->launch(values, LaunchIdentity::fromLogin());
}

} // namespace

void CallDllForm(const QString &fileName, int formId, const QString &formPara, int formType,
                 const QString &formName, const QStringList &formParas)
{
    launchWithLogin({fileName, formId, formPara, formType, formName, formParas});
}

bool OpenModule(const RowReader &row)
{
    launchWithLogin(LaunchValues::fromRecord(row));
    return true;
}

void CloseModule(const RowReader &row)
{
    LaunchValues values = LaunchValues::fromRecord(row);
    // Only FormID changes: the close goes to the same library, form and parameters as the open.
    values.formId = PV_FORM_ID_CLOSE;
    launchWithLogin(values);
}
