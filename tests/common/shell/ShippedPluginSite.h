#pragma once

#include "MessageRecorder.h"
#include "PluginTestSupport.h"
#include "TempProgramFolder.h"
#include "shell/ShellLauncher.h"

#include <QMainWindow>
#include <QSize>
#include <QStringList>

#include <memory>

class QMdiArea;

// The main window's part of a site, for the tests of the shipped plug-ins: a program folder
// holding the named plug-ins (as "<name>.so"), a shown main window with its MDI area, the
// receiver of the plug-ins' window messages and a launcher over them; message boxes are
// recorded. The members go in the reverse order of their declaration, the launcher first.
class ShippedPluginSite
{
    // A bare main window: the plug-ins' forms are what these tests look at, not tabs.
    class NoTabs final : public ShellLauncher::Window
    {
    public:
        void ChgForm(const QString &, const QString &) override {}
        void moduleLaunched() override {}
    };

    NoTabs m_tabs;

public:
    explicit ShippedPluginSite(const QStringList &plugins, const QSize &windowSize = QSize(1000, 700));

    TempProgramFolder folder;
    MessageRecorder messages;
    MessageReceiver receiver;
    QMainWindow window;
    QMdiArea *mdiArea;
    std::unique_ptr<ShellLauncher> launcher;
};
