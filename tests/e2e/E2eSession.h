#pragma once

#include "AccessibilityClient.h"
#include "Desktop.h"
#include "SessionBus.h"
#include "ShellProcess.h"
#include "XvfbDisplay.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One user's desktop for an end-to-end test: a display, a session bus with the
// accessibility bus, and the palvenor shells the test starts on it, one at a time. What
// the user does goes through it by name: windows by their titles, controls by their
// accessible names, commands by their captions; every step waits for what it leads to,
// up to a deadline that a loaded machine meets, never for a fixed time.
class E2eSession
{
public:
    // Titles (extended regular expressions) of the shell's windows.
    static const QString LoginWindow;
    static const QString MainWindow;
    static const QString HomePage;
    // The main window while the module's tab is the active one.
    static QString mainWindowWith(const QString &module);

    // screen: the size of the display's screen.
    explicit E2eSession(QSize screen = {XvfbDisplay::Width, XvfbDisplay::Height});
    ~E2eSession();
    E2eSession(const E2eSession &) = delete;
    E2eSession &operator=(const E2eSession &) = delete;

    // Starts the display and the buses; false with errorText() on failure.
    bool start();
    const QString &errorText() const { return m_error; }

    const XvfbDisplay &display() const { return m_display; }
    const Desktop &desktop() const { return *m_desktop; }
    // The programs as a screen reader sees them.
    const AccessibilityClient &accessibility() const { return m_accessibility; }
    // What the programs of the test run with: the display and the session bus.
    QProcessEnvironment environment() const;

    // Starts the shell of a program folder; false with errorText() when it did not start.
    bool startShell(const QString &program);
    ShellProcess &shell() { return *m_shell; }
    // Ends the shell and waits until its windows are gone.
    bool endShell();
    // The shell that "重新登录" or an updater started takes over: the test drives its windows.
    void adoptShell(qint64 pid);

    // Starts the shell and logs the user in; false with errorText() unless the main window
    // then shows the home page.
    bool startLoggedIn(const QString &program, const QString &account, const QString &password);
    // Logs in from the login dialog: the account typed over what its box holds (unless
    // empty: the box keeps the last user), the password, Enter. False when the dialog or its
    // boxes cannot be reached; whether the login succeeded shows in what comes next.
    bool logIn(const QString &account, const QString &password);
    // Types the account (unless empty) and the password into the focused box of the login
    // dialog, each with Enter, as a user does who starts where the dialog put the focus.
    bool typeLogIn(const QString &account, const QString &password) const;
    // The id of the main window once it shows the module: its title names the module and the
    // keyboard focus is in the module's window (the shell takes a while to move it there
    // after the title changed; keys pressed before would go astray). Empty after timeoutMs.
    QString waitForModule(const QString &module = HomePage, int timeoutMs = 60000) const;
    // Focuses the main window, presses the keys and waits until it shows the module.
    bool keysOpen(const QStringList &keys, const QString &module) const;
    // Opens a module from the navigation bar: its filter (Ctrl+F) keeps the modules whose
    // caption holds the text, Enter opens the first; true once the main window shows it.
    bool openFromFilter(const QString &filter, const QString &module) const;
    // Chooses the command of the quick-access drop-down by its caption.
    bool runCommand(const QString &caption);
    // An untitled window of the shell (a popup menu, a dialog without a title) once it is
    // shown; empty after timeoutMs. The window system shows the program's name for it,
    // which xdotool's search by name does not see.
    QString waitForUntitledWindow(int timeoutMs = 30000) const;

    // The control of the shell's shown windows with this accessible name (and role, when
    // one is given), once it is shown; null after timeoutMs.
    AccessibleObject waitForControl(const QString &name, const QString &role = {}, int timeoutMs = 30000) const;
    // Gives the named control the keyboard focus (its window comes to the front first); a
    // label's text names the field that the label stands for.
    bool focusControl(const QString &name, const QString &role = {});
    // Types text into the named field in place of what it holds.
    bool fill(const QString &field, const QString &text);
    // Presses the named button from the keyboard.
    bool press(const QString &button);
    // Where the named control is on the screen; empty when it is not shown.
    QRect placeOf(const QString &name, const QString &role = {}) const;
    // Clicks the middle of the named control with the mouse.
    bool click(const QString &name, const QString &role = {}) const;
    // Presses the key and waits until the focus moves: the name of what has it then; no
    // value when the focus did not move.
    std::optional<QString> moveFocus(const QString &key);
    // Presses the key until the object with this name has the focus, as a user steps
    // through a list, a menu or a dialog; false when the focus did not come within
    // maxPresses presses or a press did not move it.
    bool stepFocusTo(const QString &name, const QString &key = QStringLiteral("Tab"), int maxPresses = 60);

    // The main window's module tabs in their order, and the active one.
    QStringList moduleTabs() const;
    QString activeModuleTab() const;
    // Where the tab of the module is on the screen; empty when there is none.
    QRect moduleTab(const QString &caption) const;

private:
    bool focusMainWindow() const;
    // The shell's program, once it registered with the accessibility bus.
    AccessibleObject shellProgram(int timeoutMs = 30000) const;
    // The top-level window of the shell that holds the object.
    QString windowOf(const AccessibleObject &object) const;
    bool focusObject(const AccessibleObject &object);
    // What has the keyboard focus: the control, or the current item of a list, table or tree.
    AccessibleObject focusedObject() const;
    AccessibleObject moduleTabBar() const;

    // Destroyed from the last up: the shells go before the buses and the display they use.
    XvfbDisplay m_display;
    SessionBus m_bus;
    std::unique_ptr<Desktop> m_desktop;
    AccessibilityClient m_accessibility;
    std::unique_ptr<ShellProcess> m_shell;
    qint64 m_shellPid = 0;
    QString m_error;
};
