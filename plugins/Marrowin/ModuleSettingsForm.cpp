/*
 * Puts CataloguePage and FilesPage on two tabs and reloads whichever page becomes current, inside
 * host.guarded. The pages are built without a parent; addTab takes them into the tab widget.
 */
#include "ModuleSettingsForm.h"

#include "CataloguePage.h"
#include "FilesPage.h"
#include "data/PermissionRules.h"

#include <QTabWidget>
#include <QVBoxLayout>

ModuleSettingsForm::ModuleSettingsForm(const HostClient &host, const LaunchArgs &args, QWidget *parent)
    : QWidget(parent)
    , m_catalogue(new CataloguePage(host, args))
    , m_files(new FilesPage(host, args))
{
    setObjectName(QStringLiteral("moduleSettings"));
    setWindowTitle(args.title);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pages"));
    tabs->addTab(m_catalogue, QStringLiteral("模块目录(&M)"));
    tabs->addTab(m_files, QStringLiteral("发布文件(&F)"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    connect(tabs, &QTabWidget::currentChanged, this, [this, host](int index) {
        // Index 0 is the catalogue tab, which is added first; any other index reloads the files
        // page.
        host.guarded([this, index] { index == 0 ? m_catalogue->reload() : m_files->reload(); });
    });
}

bool ModuleSettingsForm::mayOpen(const QString &userId)
{
    return PermissionRules::isAdministrator(userId);
}
