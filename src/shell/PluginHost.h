#pragma once

#include "data/LaunchValues.h"
#include "PluginLoader.h"

#include <palvenor/plugin.h>

#include <QEvent>
#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <optional>

class QMdiSubWindow;
class QWidget;
struct LoginContext;

// The host side of the plug-in interface, owned by the main window's launch seam
// (ShellLauncher): loads plug-in libraries, calls their GetDllForm, and gives them the
// host interface through which they place their forms in the main window's MDI area and
// post the two window messages.
//
//     m_host = std::make_unique<PluginHost>(m_login, mdiArea, mainWindow);
//     m_host->launch(values, m_login.launchIdentity());
//     // TfrmMain::event(): e->type() == PluginHost::messageEventType(PV_MSG_REMOVE_ACTIVE_TAB) ...
class PluginHost : public QObject
{
    Q_OBJECT

public:
    enum class LaunchResult {
        NotLoaded,    // refused, missing or not loadable: the cannot-open message was shown
        WrongKind,    // the library's GetDllForm is not a module's: the cannot-open message and why
        NoEntryPoint, // the library has no GetDllForm: nothing shown
        Called,       // GetDllForm was called and placed a form (or brought one forward)
        NoForm,       // GetDllForm was called and placed none: the plug-in refused or has no such form
    };

    // messageReceiver (the main window) gets the posted window messages as events of
    // messageEventType(), on its thread, whichever thread the plug-in posted from; it must
    // outlive the host. A module that a plug-in launches through the host interface runs for
    // the user of login, which must outlive the host too.
    PluginHost(const LoginContext &login, QMdiArea *mdiArea, QObject *messageReceiver, QObject *parent = nullptr);
    ~PluginHost() override;

    // Loads values.formFile and calls its GetDllForm with the 20 arguments, every text
    // trimmed; shows "打不开文件" + file name + "！" when the library cannot be opened, and
    // why on a second line when it is not a module plug-in.
    LaunchResult launch(const LaunchValues &values, const LaunchIdentity &identity);
    // Whether a launch with this result leaves the module a tab: not when the plug-in
    // refused or has no such form, nor for a library that is no module plug-in. A library
    // that cannot be opened keeps its tab, which launches it again when it is chosen.
    static bool leavesTab(LaunchResult result);

    // The flow designer plug-in, whose GetDllForm takes the designer's nine arguments.
    static const QString DesignerLibrary;
    // Loads the flow designer and calls its GetDllForm for the group; false when it has no
    // entry point (logged) or cannot be loaded, which shows "找不到Vennick.dll" and why.
    // canvasSize is the desk's chart canvas, which the designer asks for during the call.
    bool launchDesigner(const QString &groupId, QSize canvasSize, const LaunchIdentity &identity);

    // Valid until the process ends, as the plug-ins may keep it; once the host is destroyed
    // its functions do nothing.
    const PvHostInterface *hostInterface() const;
    const LoginContext &login() const { return m_login; }
    PluginLoader &loader() { return m_loader; }
    QMdiArea *mdiArea() const { return m_mdiArea; }

    // The event type under which a window message of a plug-in reaches the receiver.
    static QEvent::Type messageEventType(uint32_t message);
    static bool isPluginMessage(uint32_t message);

    // The implementations of the host interface's functions. A form placed maximised has
    // no frame and is maximised again whenever it comes to the front; another keeps its frame.
    bool addMdiChild(QWidget *widget, uint32_t flags);
    bool postMessage(uint32_t message);
    // Under the deployment's password key, as the login makes it.
    static QString passwordHashText(const QString &password);
    int showMessage(const QString &text, const QString &caption, int icon, int buttons);
    // The canvas of the designer call that runs; empty outside one.
    std::optional<QSize> designerCanvasSize() const { return m_designerCanvas; }

private:
    QWidget *messageParent() const;
    QMdiSubWindow *subWindowOf(QWidget *widget) const;
    // Placed maximised: no frame, no title bar.
    static bool isFrameless(const QMdiSubWindow *subWindow);

    const LoginContext &m_login;
    QPointer<QMdiArea> m_mdiArea;
    QObject *m_messageReceiver;
    PluginLoader m_loader;
    PvHost *m_context; // holds the host interface
    int m_formsPlaced = 0; // by addMdiChild: tells a launch that placed a form from one that did not
    std::optional<QSize> m_designerCanvas;
};
