#pragma once

#include <palvenorqt/HostClient.h>
#include <palvenorqt/LaunchArgs.h>

#include <QWidget>

class CataloguePage;
class FilesPage;

// "模块设置": the module catalogue and the publishing of module files, one page each; a
// page reads the database again whenever it is shown, so each sees what the other wrote.
class ModuleSettingsForm : public QWidget
{
    Q_OBJECT

public:
    ModuleSettingsForm(const HostClient &host, const LaunchArgs &args, QWidget *parent = nullptr);

    // Only the administrator account ("ADMIN", any letter case) configures modules.
    static bool mayOpen(const QString &userId);

private:
    CataloguePage *m_catalogue;
    FilesPage *m_files;
};
