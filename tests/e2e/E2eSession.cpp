#include "E2eSession.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The accessible names the shell gives its controls.
const QString AccountBox = QStringLiteral("账号");
const QString PasswordBox = QStringLiteral("密码");
const QString CommandsDropDown = QStringLiteral("快速访问命令");
// Roles of the controls that hand the focus on to their current item.
const QStringList ItemViews = {QStringLiteral("list"), QStringLiteral("table"), QStringLiteral("tree"),
                               QStringLiteral("tree table")};
// A window without a title shows the program's name.
const QString ProgramName = QStringLiteral("Palvenor");
// What a loaded machine may take to show a window or move the focus.
constexpr int WaitMs = 30000;
// More controls than a window of the suite holds in its tab order.
constexpr int MaxTabs = 60;

// The text as an extended regular expression (xdotool's) that matches only itself.
QString exactly(const QString &text)
{
    QString pattern = QStringLiteral("^");
    for (const QChar c : text) {
        if (QStringLiteral(".[]()*+?{}|^$\\").contains(c))
            pattern += u'\\';
        pattern += c;
    }
    return pattern + u'$';
}

} // namespace

const QString E2eSession::LoginWindow = QStringLiteral("^登录$");
const QString E2eSession::MainWindow = QStringLiteral("^企业管理软件");
const QString E2eSession::HomePage = QStringLiteral("我的首页");

QString E2eSession::mainWindowWith(const QString &module)
{
    return QStringLiteral("^企业管理软件 - \\[") + module + QStringLiteral("\\]$");
}

E2eSession::E2eSession(QSize screen)
    : m_display(screen)
{
}

E2eSession::~E2eSession() = default;

bool E2eSession::start()
{
    if (!m_display.start()) {
        m_error = QStringLiteral("Xvfb did not start: ") + m_display.errorText();
        return false;
    }
    if (!m_bus.start(m_display.environment())) {
        m_error = m_bus.errorText();
        return false;
    }
    if (!m_accessibility.connectTo(m_bus.accessibilityAddress())) {
        m_error = m_accessibility.errorText();
        return false;
    }
    m_desktop = std::make_unique<Desktop>(environment());
    return true;
}

QProcessEnvironment E2eSession::environment() const
{
    return m_bus.environment(m_display.environment());
}

bool E2eSession::startShell(const QString &program)
{
    // The last shell ends before the next one starts.
    m_shell.reset();
    m_shell = std::make_unique<ShellProcess>(program, environment());
    if (!m_shell->start()) {
        m_error = QStringLiteral("%1 did not start").arg(program);
        return false;
    }
    m_shellPid = m_shell->pid();
    return true;
}

bool E2eSession::endShell()
{
    m_shell.reset();
    return m_desktop->waitUntilGone(MainWindow) && m_desktop->waitUntilGone(LoginWindow);
}

void E2eSession::adoptShell(qint64 pid)
{
    m_shell->adopt(pid);
    m_shellPid = pid;
}

bool E2eSession::startLoggedIn(const QString &program, const QString &account, const QString &password)
{
    if (!startShell(program))
        return false;
    if (!logIn(account, password) || waitForModule().isEmpty()) {
        m_error = QStringLiteral("no main window after logging in as %1: ").arg(account) + m_shell->output();
        return false;
    }
    return true;
}

bool E2eSession::logIn(const QString &account, const QString &password)
{
    // A shell that starts on a loaded machine may take a while to show the dialog.
    if (m_desktop->waitForWindow(LoginWindow, 60000).isEmpty()
        || !focusControl(account.isEmpty() ? PasswordBox : AccountBox))
        return false;
    if (!account.isEmpty())
        m_desktop->key(QStringLiteral("ctrl+a"));
    return typeLogIn(account, password);
}

bool E2eSession::typeLogIn(const QString &account, const QString &password) const
{
    const QString dialog = m_desktop->waitForWindow(LoginWindow, 60000);
    if (dialog.isEmpty())
        return false;
    m_desktop->focus(dialog);
    // Enter in the account box goes on to the password box.
    if (!account.isEmpty()) {
        m_desktop->type(account);
        m_desktop->key(QStringLiteral("Return"));
    }
    m_desktop->type(password);
    m_desktop->key(QStringLiteral("Return"));
    return true;
}

QString E2eSession::waitForModule(const QString &module, int timeoutMs) const
{
    const QString mainWindow = m_desktop->waitForWindow(mainWindowWith(module), timeoutMs);
    // The module's MDI window bears its caption.
    const AccessibleObject window = mainWindow.isEmpty() ? AccessibleObject() : waitForControl(module, QStringLiteral("frame"));
    if (window.isNull()
        || !m_desktop->poll([&] { return m_accessibility.isWithin(m_accessibility.focus(), window); }, timeoutMs))
        return {};
    return mainWindow;
}

bool E2eSession::focusMainWindow() const
{
    const QString mainWindow = m_desktop->waitForWindow(MainWindow);
    if (mainWindow.isEmpty())
        return false;
    m_desktop->focus(mainWindow);
    return true;
}

bool E2eSession::keysOpen(const QStringList &keys, const QString &module) const
{
    if (!focusMainWindow())
        return false;
    for (const QString &key : keys)
        m_desktop->key(key);
    return !waitForModule(module).isEmpty();
}

bool E2eSession::openFromFilter(const QString &filter, const QString &module) const
{
    if (!focusMainWindow())
        return false;
    m_desktop->key(QStringLiteral("ctrl+f"));
    m_desktop->type(filter);
    m_desktop->key(QStringLiteral("Return"));
    return !waitForModule(module).isEmpty();
}

bool E2eSession::runCommand(const QString &caption)
{
    if (!focusMainWindow() || !click(CommandsDropDown) || waitForUntitledWindow().isEmpty())
        return false;
    // The drop-down opens without a chosen item: Down chooses the first.
    if (!stepFocusTo(caption, QStringLiteral("Down"), 20))
        return false;
    m_desktop->key(QStringLiteral("Return"));
    return true;
}

QString E2eSession::waitForUntitledWindow(int timeoutMs) const
{
    QString found;
    m_desktop->poll(
        [&] {
            const QStringList shown = m_desktop->windows(QStringLiteral(".*"));
            const auto untitled = std::find_if(shown.cbegin(), shown.cend(),
                                               [&](const QString &id) { return m_desktop->windowName(id) == ProgramName; });
            if (untitled != shown.cend())
                found = *untitled;
            return !found.isEmpty();
        },
        timeoutMs);
    return found;
}

AccessibleObject E2eSession::shellProgram(int timeoutMs) const
{
    AccessibleObject program;
    m_desktop->poll([&] { return !(program = m_accessibility.application(m_shellPid)).isNull(); }, timeoutMs);
    return program;
}

AccessibleObject E2eSession::waitForControl(const QString &name, const QString &role, int timeoutMs) const
{
    const AccessibleObject program = shellProgram(timeoutMs);
    AccessibleObject control;
    if (!program.isNull())
        m_desktop->poll([&] { return !(control = m_accessibility.find(program, name, role)).isNull(); }, timeoutMs);
    return control;
}

QString E2eSession::windowOf(const AccessibleObject &object) const
{
    const AccessibleObject program = shellProgram();
    AccessibleObject window = object;
    for (AccessibleObject above = m_accessibility.parent(window); !above.isNull() && above != program;
         above = m_accessibility.parent(window))
        window = above;
    const QString title = m_accessibility.name(window);
    return title.isEmpty() ? waitForUntitledWindow() : m_desktop->waitForWindow(exactly(title), WaitMs);
}

bool E2eSession::focusObject(const AccessibleObject &object)
{
    const QString window = object.isNull() ? QString() : windowOf(object);
    if (window.isEmpty())
        return false;
    m_desktop->focus(window);
    // A list or a table hands the focus on to its current item.
    const auto focused = [&] { return m_accessibility.isWithin(m_accessibility.focus(), object); };
    if (focused())
        return true;
    if (m_accessibility.grabFocus(object))
        return m_desktop->poll(focused, WaitMs);
    // A control that a screen reader cannot focus (a combo box) is reached with Tab.
    for (int press = 0; press < MaxTabs; ++press) {
        if (!moveFocus(QStringLiteral("Tab")))
            return false;
        if (focused())
            return true;
    }
    return false;
}

bool E2eSession::focusControl(const QString &name, const QString &role)
{
    const AccessibleObject control = waitForControl(name, role);
    // A form's label stands for its field, such as a combo box, whose name is its value.
    if (m_accessibility.role(control) == QLatin1String("label"))
        return focusObject(m_accessibility.labelTarget(control));
    return focusObject(control);
}

bool E2eSession::fill(const QString &field, const QString &text)
{
    if (!focusControl(field))
        return false;
    m_desktop->key(QStringLiteral("ctrl+a"));
    m_desktop->key(QStringLiteral("BackSpace"));
    if (!text.isEmpty())
        m_desktop->type(text);
    return true;
}

bool E2eSession::press(const QString &button)
{
    if (!focusControl(button, QStringLiteral("push button")))
        return false;
    m_desktop->key(QStringLiteral("space"));
    return true;
}

QRect E2eSession::placeOf(const QString &name, const QString &role) const
{
    return m_accessibility.extents(waitForControl(name, role));
}

bool E2eSession::click(const QString &name, const QString &role) const
{
    const QRect place = placeOf(name, role);
    if (place.isEmpty())
        return false;
    m_desktop->click(place.center());
    return true;
}

AccessibleObject E2eSession::focusedObject() const
{
    const AccessibleObject focus = m_accessibility.focus();
    // A list, table or tree reports its own focus first and then its current item's, if it has
    // one; its children say which is current.
    if (ItemViews.contains(m_accessibility.role(focus))) {
        for (const AccessibleObject &item : m_accessibility.children(focus))
            if (m_accessibility.isFocused(item))
                return item;
    }
    return focus;
}

std::optional<QString> E2eSession::moveFocus(const QString &key)
{
    // Focus moves that were reported already do not count for this key.
    QCoreApplication::processEvents();
    const int changes = m_accessibility.focusChanges();
    m_desktop->key(key);
    if (!m_desktop->poll([&] { return m_accessibility.focusChanges() > changes; }, WaitMs))
        return std::nullopt;
    return m_accessibility.name(focusedObject());
}

bool E2eSession::stepFocusTo(const QString &name, const QString &key, int maxPresses)
{
    for (int press = 0; press < maxPresses; ++press) {
        const std::optional<QString> focused = moveFocus(key);
        if (!focused)
            return false;
        if (*focused == name)
            return true;
    }
    return false;
}

AccessibleObject E2eSession::moduleTabBar() const
{
    const AccessibleObject program = shellProgram();
    for (const AccessibleObject &window : m_accessibility.children(program)) {
        // The strip of module tabs is the main window's first tab list: it sits in the row
        // above the modules, whose forms may have tabs of their own.
        if (m_accessibility.isShowing(window) && QRegularExpression(MainWindow).match(m_accessibility.name(window)).hasMatch())
            return m_accessibility.find(window, {}, QStringLiteral("page tab list"));
    }
    return {};
}

QStringList E2eSession::moduleTabs() const
{
    QStringList captions;
    for (const AccessibleObject &tab : m_accessibility.findAll(moduleTabBar(), QStringLiteral("page tab")))
        captions.append(m_accessibility.name(tab));
    return captions;
}

QString E2eSession::activeModuleTab() const
{
    // Qt marks the current tab as the focused one.
    for (const AccessibleObject &tab : m_accessibility.findAll(moduleTabBar(), QStringLiteral("page tab")))
        if (m_accessibility.isFocused(tab))
            return m_accessibility.name(tab);
    return {};
}

QRect E2eSession::moduleTab(const QString &caption) const
{
    return m_accessibility.extents(m_accessibility.find(moduleTabBar(), caption, QStringLiteral("page tab")));
}
