#pragma once

#include <QKeySequence>
#include <QSize>
#include <QString>

#include <functional>

class ModuleLauncher;
class QAction;
class QWidget;

// A command that the desks and the messages add to the main window's quick-access
// drop-down. Its shortcut works wherever the main window has the focus and is shown in the
// menu item; an administrator's command is hidden until the administrator has logged in.
struct QuickCommand
{
    enum Audience { Everyone, Administrator };

    QString name; // the action's object name, as the design names the handler
    QString text;
    QKeySequence shortcut;
    Audience audience = Everyone;
    std::function<void()> handler; // runs through the event guard
};

// What the desks and the messages need of the main window beyond the launch seam: their
// commands, their windows in the module area, the module tabs and the flow designer. The
// main window implements it and hands it to the code that installs the desks; no desk
// sees the main window's class.
//
//     host.addQuickCommand({QStringLiteral("toFlowDeskForm"), QStringLiteral("导航模式"),
//                           QKeySequence(Qt::CTRL | Qt::Key_2), QuickCommand::Everyone,
//                           [&host] { openFlowDesk(host); }});
//     if (QWidget *desk = host.raiseDesk(FlowDeskKey)) ... else host.addDesk(FlowDeskKey, new Desk(...));
//
// Every function runs on the user-interface thread.
class DeskHost
{
public:
    virtual ModuleLauncher &launcher() = 0;
    // The main window, as the parent of the desks' modal dialogs.
    virtual QWidget *mainWindow() = 0;
    // Adds a command at the end of the quick-access drop-down.
    virtual QAction *addQuickCommand(const QuickCommand &command) = 0;
    // Runs handler after every successful login, once the login context and the catalogue
    // are filled.
    virtual void whenLoggedIn(const std::function<void()> &handler) = 0;

    // The desk window registered under key, brought to the front maximised; null when there
    // is none (never added, or closed: a closed desk is freed).
    virtual QWidget *raiseDesk(const QString &key) = 0;
    // Places desk maximised in the module area under key, in front; the area owns it.
    virtual void addDesk(const QString &key, QWidget *desk) = 0;
    // Selects the first module tab without bringing its module in front of the desk.
    virtual void selectFirstTabQuietly() = 0;
    // Calls the flow designer plug-in for the group, for the logged-in user, with the size of
    // the desk's chart canvas. False when it could not be called (a library that cannot be
    // loaded is shown to the user).
    virtual bool launchDesigner(const QString &groupId, QSize canvasSize) = 0;

protected:
    ~DeskHost() = default;
};
