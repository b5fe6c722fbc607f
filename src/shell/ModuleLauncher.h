#pragma once

#include "data/LaunchValues.h"
#include "ModuleCatalog.h"
#include "data/RowReader.h"

#include <QString>

#include <optional>

class Database;
class MemTable;
class QWidget;
struct LoginContext;

// The launch seam: what every window of the shell needs of the main window to open a
// module and give it a tab. The main window owns the one implementation (ShellLauncher:
// plug-in host, login context, module catalogue) and hands it by reference to the
// navigation bar and to every desk and dialog it opens; no window reaches the main window
// otherwise. A widget test hands a window a small fake that implements the six virtual
// functions and records what was launched and which tabs were asked for
// (tests/common/FakeLauncher.h).
//
//     TfrmFlowDeskMain::TfrmFlowDeskMain(ModuleLauncher &launcher, QWidget *parent)
//         : QWidget(parent), m_launcher(launcher) {}
//
//     // a canvas button linked to a module key:
//     const std::optional<CatalogueModule> module = m_launcher.moduleBySbId(linkedKey.trimmed());
//     if (!module || !m_launcher.HasModuleRight(module->sbId, this))
//         return;
//     if (m_launcher.OpenModule(*module))
//         m_launcher.ChgForm(module->sbId, module->launch.formName);
//
//     // a fixed plug-in, launched as the main window's commands are:
//     m_launcher.InitDllEvt({QStringLiteral("Marrowin.dll"), 1, {}, 0, QStringLiteral("模块设置"), {}});
//
//     // queries run on the main window's connection, for the logged-in user:
//     DbQuery::run(m_launcher.database(), statement, {{QStringLiteral("userId"), m_launcher.login().userId}});
//
// Every function runs on the user-interface thread. A failing query throws DbError to the
// caller, whose event guard shows it.
class ModuleLauncher
{
public:
    // The logged-in user (id, name, super-administrator and design flags) and the connection
    // string; empty before the login succeeded.
    virtual const LoginContext &login() const = 0;
    // The main window's open database connection; throws AppError while there is none.
    virtual Database &database() = 0;
    // The module catalogue: every module the user may open, one launch record per right.
    // Read-only: the look-ups below read it by record number and leave its cursor alone.
    virtual const MemTable &CDS1() const = 0;

    // Loads values.formFile and calls its GetDllForm for the logged-in user; a library that
    // cannot be opened shows "打不开文件" + file name + "！". Once the library is loaded the
    // main window's background picture goes. False when the module is to get no tab: the
    // plug-in opened no form (it refused, or has no such form) or is no module plug-in.
    virtual bool InitDllEvt(const LaunchValues &values) = 0;
    // The same launch, leaving the background picture as it is.
    virtual bool CallDllForm(const LaunchValues &values) = 0;
    // Gives the module a tab with the caption, or selects the tab that has it, and registers
    // the module key for the caption.
    virtual void ChgForm(const QString &mModuleId, const QString &mFormCaption) = 0;

    // Launches the launch record of a row (a MemTable positioned on it or a query's record);
    // registers no tab. A missing column throws AppError before anything is loaded. False
    // when the module is to get no tab (see InitDllEvt).
    bool OpenModule(const RowReader &row);
    bool OpenModule(const CatalogueModule &module);
    // As OpenModule, with the close command (FormID 10000) instead of the row's FormID.
    void CloseModule(const RowReader &row);
    void CloseModule(const CatalogueModule &module);

    // The logged-in user's own (direct) right on the module key; rights through roles do not
    // count. Without it shows "对不起，您没有此模块的权限!" over parent and gives false.
    bool HasModuleRight(const QString &moduleKey, QWidget *parent = nullptr);

    // Catalogue look-ups, on values without surrounding blanks, exact and case-sensitive:
    // by module key, by module and sub-module id, by caption and sub-module id, by record
    // number. None when the user has no such module.
    std::optional<CatalogueModule> moduleBySbId(const QString &sbId) const;
    std::optional<CatalogueModule> moduleByIds(const QString &moduleId, const QString &moduleSubId) const;
    std::optional<CatalogueModule> moduleByFormName(const QString &formName, const QString &moduleSubId) const;
    std::optional<CatalogueModule> moduleAt(int recNo) const;

protected:
    ~ModuleLauncher() = default;
};
