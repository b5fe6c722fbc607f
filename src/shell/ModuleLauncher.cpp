/*
 * Non-virtual helpers of the launch seam, each built only on its pure virtual members. The open
 * and close calls turn a row or catalogue entry into launch values and pass them to CallDllForm,
 * so the background picture is left alone. The right check forwards the seam's connection and
 * user. The look-ups run ModuleCatalog over CDS1.
 */
#include "ModuleLauncher.h"

#include "ModuleRight.h"
#include "data/RowReader.h"
#include "app/LoginContext.h"

#include <palvenor/plugin.h>

bool ModuleLauncher::OpenModule(const RowReader &row)
{
    return CallDllForm(LaunchValues::fromRecord(row));
}

bool ModuleLauncher::OpenModule(const CatalogueModule &module)
{
    return CallDllForm(module.launch);
}

void ModuleLauncher::CloseModule(const RowReader &row)
{
    LaunchValues values = LaunchValues::fromRecord(row);
    values.formId = PV_FORM_ID_CLOSE;
    // The close's result is dropped, since a close never gets a tab.
    CallDllForm(values);
}

void ModuleLauncher::CloseModule(const CatalogueModule &module)
{
    LaunchValues values = module.launch;
    values.formId = PV_FORM_ID_CLOSE;
    CallDllForm(values);
}

bool ModuleLauncher::HasModuleRight(const QString &moduleKey, QWidget *parent)
{
    // The leading :: selects the free function from ModuleRight.h; unqualified, the name would
    // resolve to this member instead.
    return ::HasModuleRight(database(), login().userId, moduleKey, parent);
}

std::optional<CatalogueModule> ModuleLauncher::moduleBySbId(const QString &sbId) const
{
    // The key is compared as given: find trims only the catalogue's cells, so a padded sbId
    // argument never matches.
    return ModuleCatalog::find(CDS1(), {QStringLiteral("sbID")}, {sbId});
}

std::optional<CatalogueModule> ModuleLauncher::moduleByIds(const QString &moduleId, const QString &moduleSubId) const
{
    return ModuleCatalog::find(CDS1(), {QStringLiteral("ModuleId"), QStringLiteral("modulesubid")}, {moduleId, moduleSubId});
}

std::optional<CatalogueModule> ModuleLauncher::moduleByFormName(const QString &formName, const QString &moduleSubId) const
{
    return ModuleCatalog::find(CDS1(), {QStringLiteral("formName"), QStringLiteral("modulesubid")}, {formName, moduleSubId});
}

std::optional<CatalogueModule> ModuleLauncher::moduleAt(int recNo) const
{
    return ModuleCatalog::moduleAt(CDS1(), recNo);
}
