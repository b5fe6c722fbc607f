#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QDBusMessage;

// One window, control or item of a program on the accessibility bus: the bus name of the
// program's connection and the object's path. Null when nothing was found.
struct AccessibleObject
{
    QString service;
    QString path;

    bool isNull() const { return service.isEmpty(); }
    bool operator==(const AccessibleObject &) const = default;
};

// What a screen reader sees of the programs on a display, through the AT-SPI accessibility
// bus: their windows and controls by name and role, where these are on the screen, and
// which one has the keyboard focus. A call that a program does not answer in time gives an
// empty value. Roles are AT-SPI's role names: "push button", "menu item", "page tab"...
class AccessibilityClient : public QObject
{
    Q_OBJECT

public:
    AccessibilityClient();
    ~AccessibilityClient() override;

    // Connects to the accessibility bus and asks the programs to report focus changes;
    // false with errorText() when the bus cannot be reached.
    bool connectTo(const QString &address);
    const QString &errorText() const { return m_error; }

    // The program running as this process, once it registered with the bus.
    AccessibleObject application(qint64 pid) const;
    QList<AccessibleObject> children(const AccessibleObject &object) const;
    AccessibleObject parent(const AccessibleObject &object) const;
    // Without surrounding blanks, as a screen reader reads it.
    QString name(const AccessibleObject &object) const;
    QString role(const AccessibleObject &object) const;
    // Shown on the screen: visible, and not scrolled out of sight or hidden by a parent.
    bool isShowing(const AccessibleObject &object) const;
    // The focused control, or the current item of a focused list, table or tree.
    bool isFocused(const AccessibleObject &object) const;
    // In screen coordinates.
    QRect extents(const AccessibleObject &object) const;
    // The control that the label names (a field of a form); null when it names none.
    AccessibleObject labelTarget(const AccessibleObject &label) const;
    // True when `object` is `ancestor` or lies below it.
    bool isWithin(const AccessibleObject &object, const AccessibleObject &ancestor) const;
    // Gives the control the keyboard focus of its window.
    bool grabFocus(const AccessibleObject &object) const;
    // What the control says beyond its name (a filter box: the match that Enter opens).
    QString description(const AccessibleObject &object) const;
    // Puts the text into an editable field in place of what it holds, as a screen reader's
    // user does who dictates it.
    bool setText(const AccessibleObject &object, const QString &text) const;
    // Runs the control's action of this name ("Press" for a button or an item); false when it
    // has none of that name or refused it.
    bool doAction(const AccessibleObject &object, const QString &actionName = QStringLiteral("Press")) const;

    // The first showing object below `root`, depth first, with this role and this name;
    // an empty role or name matches any. Null when there is none.
    AccessibleObject find(const AccessibleObject &root, const QString &name, const QString &role = {}) const;
    // Every showing object below `root` with this role, in the order of the tree.
    QList<AccessibleObject> findAll(const AccessibleObject &root, const QString &role) const;

    // The object that took the keyboard focus last, and how often the focus moved so far.
    const AccessibleObject &focus() const { return m_focus; }
    int focusChanges() const { return m_focusChanges; }

private slots:
    void stateChanged(const QDBusMessage &message);

private:
    QDBusMessage call(const AccessibleObject &object, const QString &interface, const QString &method,
                      const QList<QVariant> &arguments = {}) const;
    quint64 states(const AccessibleObject &object) const;
    // Depth first below `object`; stops when `visit` says true. False when it stopped.
    bool walk(const AccessibleObject &object, int depth, const std::function<bool(const AccessibleObject &)> &visit) const;

    QDBusConnection m_bus;
    QString m_error;
    AccessibleObject m_focus;
    int m_focusChanges = 0;
};
