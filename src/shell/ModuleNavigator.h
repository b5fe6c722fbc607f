#pragma once

#include <QObject>

class ModuleLauncher;
class NavBar;

// Fills the navigation bar from the catalogue of the launch seam and opens the module of
// a clicked item through it: InitDllEvt with the item's catalogue row, then ChgForm unless
// the plug-in opened no form. The main window owns the seam and the bar, which outlive
// this object.
class ModuleNavigator : public QObject
{
    Q_OBJECT

public:
    ModuleNavigator(ModuleLauncher &launcher, NavBar *navBar, QObject *parent = nullptr);

    // Styles at the font size, then one group per system of the logged-in user and one item
    // per valid module, with the bar's updates suspended.
    void InitNavBar(qint32 fontSize);
    // Moves CDS1 to the item's record and launches it; its tab follows even when the library
    // could not be loaded.
    void NavBarItemClick(int item);
    // Opens the module of the catalogue record as a navigation item does; the command
    // palette and the recent modules open theirs the same way.
    void openModule(int recNo);

private:
    ModuleLauncher &m_launcher;
    NavBar *m_navBar;
};
