/*
 * Talks to the AT-SPI accessibility bus over a named D-Bus connection of its own. Every query goes
 * through call, which sends a blocking method call with CallTimeoutMs and gives an empty message
 * for a null object; each accessor checks for a proper reply and otherwise returns an empty value.
 * connectTo must run first: it opens the connection, registers with the registry for focus state
 * changes and routes them to stateChanged, which keeps the last focused object and a count. find
 * and findAll go through walk, depth first over showing objects only, bounded by MaxDepth and
 * MaxObjects.
 */
#include "AccessibilityClient.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString BusConnectionName = QStringLiteral("e2e-accessibility");
const QString RegistryService = QStringLiteral("org.a11y.atspi.Registry");
const QString AccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString ComponentInterface = QStringLiteral("org.a11y.atspi.Component");
const QString EditableTextInterface = QStringLiteral("org.a11y.atspi.EditableText");
const QString ActionInterface = QStringLiteral("org.a11y.atspi.Action");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// The registry's root object; its children are the programs that registered with the bus.
const QString RootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// What a loaded machine may take to answer one call.
constexpr int CallTimeoutMs = 10000;
// Bounds of one search: deeper or larger trees are no windows of this suite.
constexpr int MaxDepth = 40;
// Counted separately for each find or findAll call.
constexpr int MaxObjects = 20000;

// AT-SPI's state bits (AtspiStateType).
constexpr quint64 Focused = 1ULL << 12;
// GetState sends two 32-bit words, and both of these bits lie in the first; isShowing needs both
// of them set.
constexpr quint64 Showing = 1ULL << 25;
constexpr quint64 Visible = 1ULL << 30;
// AT-SPI's relation "label for" (AtspiRelationType).
constexpr uint LabelFor = 1;

// An object reference, D-Bus type (so).
AccessibleObject objectFrom(const QDBusArgument &argument)
{
    // Left default, its service is empty, which makes it null.
    AccessibleObject object;
    QDBusObjectPath path;
    argument.beginStructure();
    // The structure holds the bus name first, then the object path.
    argument >> object.service >> path;
    argument.endStructure();
    object.path = path.path();
    // Objects that do not exist come as the null path.
    if (object.path == QLatin1String("/org/a11y/atspi/null"))
        return {};
    return object;
}

} // namespace

AccessibilityClient::AccessibilityClient()
    : m_bus(BusConnectionName)
{
}

AccessibilityClient::~AccessibilityClient()
{
    // Only an open connection is closed, so a client whose connectTo failed has nothing to
    // release.
    if (m_bus.isConnected())
        QDBusConnection::disconnectFromBus(BusConnectionName);
}

bool AccessibilityClient::connectTo(const QString &address)
{
    // On failure m_error gets the reason and later calls return error replies, which the accessors
    // turn into empty values.
    m_bus = QDBusConnection::connectToBus(address, BusConnectionName);
    if (!m_bus.isConnected()) {
        m_error = QStringLiteral("no accessibility bus at %1: %2").arg(address, m_bus.lastError().message());
        return false;
    }
    // Programs report only the events that somebody asked for.
    QDBusMessage registration = QDBusMessage::createMethodCall(RegistryService, QStringLiteral("/org/a11y/atspi/registry"),
                                                               QStringLiteral("org.a11y.atspi.Registry"),
                                                               QStringLiteral("RegisterEvent"));
    // The event name, then an empty string list and an empty string as the call's remaining
    // arguments.
    registration << QStringLiteral("object:state-changed:focused") << QStringList() << QString();
    const QDBusMessage registered = m_bus.call(registration, QDBus::Block, CallTimeoutMs);
    if (registered.type() == QDBusMessage::ErrorMessage) {
        m_error = QStringLiteral("the accessibility registry refused the focus events: ") + registered.errorMessage();
        return false;
    }
    // An empty service and path match this signal from every program on the bus.
    if (!m_bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"),
                       this, SLOT(stateChanged(QDBusMessage)))) {
        m_error = QStringLiteral("the focus events cannot be received: ") + m_bus.lastError().message();
        return false;
    }
    return true;
}

void AccessibilityClient::stateChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    // Argument 0 names the state and argument 1 is 1 when it was gained; losing focus is ignored.
    if (arguments.size() < 2 || arguments.at(0).toString() != QLatin1String("focused") || arguments.at(1).toInt() != 1)
        return;
    // The sender's bus name and the signal's path together identify the object that took the
    // focus.
    m_focus = {message.service(), message.path()};
    ++m_focusChanges;
}

QDBusMessage AccessibilityClient::call(const AccessibleObject &object, const QString &interface, const QString &method,
                                       const QList<QVariant> &arguments) const
{
    // A default message has no reply type, so every caller's reply check fails and it returns
    // empty.
    if (object.isNull())
        return {};
    QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    message.setArguments(arguments);
    return m_bus.call(message, QDBus::Block, CallTimeoutMs);
}

AccessibleObject AccessibilityClient::application(qint64 pid) const
{
    // Each program's bus name is compared by the process id the bus daemon reports for that
    // connection.
    for (const AccessibleObject &program : children({RegistryService, RootPath})) {
        const QDBusMessage owner = m_bus.call(
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"))
                << program.service,
            QDBus::Block, CallTimeoutMs);
        // Error replies, e.g. for a program that left the bus meanwhile, are skipped.
        if (owner.type() == QDBusMessage::ReplyMessage && owner.arguments().value(0).toLongLong() == pid)
            return program;
    }
    return {};
}

QList<AccessibleObject> AccessibilityClient::children(const AccessibleObject &object) const
{
    const QDBusMessage reply = call(object, AccessibleInterface, QStringLiteral("GetChildren"));
    QList<AccessibleObject> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    // The reply is an array of (so) object references.
    const auto list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        const AccessibleObject child = objectFrom(list);
        // Entries carrying the null path are dropped.
        if (!child.isNull())
            found.append(child);
    }
    list.endArray();
    return found;
}

AccessibleObject AccessibilityClient::parent(const AccessibleObject &object) const
{
    // Parent is a property, read through Properties.Get; it arrives as a variant wrapping an (so)
    // reference.
    const QDBusMessage reply = call(object, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                    {AccessibleInterface, QStringLiteral("Parent")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return objectFrom(reply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusArgument>());
}

QString AccessibilityClient::name(const AccessibleObject &object) const
{
    const QDBusMessage reply = call(object, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                    {AccessibleInterface, QStringLiteral("Name")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().at(0).value<QDBusVariant>().variant().toString().trimmed();
}

QString AccessibilityClient::role(const AccessibleObject &object) const
{
    const QDBusMessage reply = call(object, AccessibleInterface, QStringLiteral("GetRoleName"));
    // value(0) gives an empty string when the reply has no arguments.
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
}

quint64 AccessibilityClient::states(const AccessibleObject &object) const
{
    const QDBusMessage reply = call(object, AccessibleInterface, QStringLiteral("GetState"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    QList<uint> words;
    reply.arguments().at(0).value<QDBusArgument>() >> words;
    quint64 bits = 0;
    // Word 0 gives bits 0 to 31 and word 1 is shifted by 32; further words are ignored.
    for (int word = 0; word < qMin(int(words.size()), 2); ++word)
        bits |= quint64(words.at(word)) << (32 * word);
    return bits;
}

bool AccessibilityClient::isShowing(const AccessibleObject &object) const
{
    const quint64 bits = states(object);
    return (bits & Showing) && (bits & Visible);
}

bool AccessibilityClient::isFocused(const AccessibleObject &object) const
{
    return states(object) & Focused;
}

QRect AccessibilityClient::extents(const AccessibleObject &object) const
{
    // Coordinate type 0: the screen's.
    const QDBusMessage reply = call(object, ComponentInterface, QStringLiteral("GetExtents"), {QVariant::fromValue(uint(0))});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    const auto box = reply.arguments().at(0).value<QDBusArgument>();
    box.beginStructure();
    // Four 32-bit integers: left, top, width, height.
    box >> x >> y >> width >> height;
    box.endStructure();
    return QRect(x, y, width, height);
}

AccessibleObject AccessibilityClient::labelTarget(const AccessibleObject &label) const
{
    const QDBusMessage reply = call(label, AccessibleInterface, QStringLiteral("GetRelationSet"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // a(ua(so)): each relation's type and its targets.
    AccessibleObject target;
    const auto relations = reply.arguments().at(0).value<QDBusArgument>();
    relations.beginArray();
    while (!relations.atEnd()) {
        uint type = 0;
        QList<AccessibleObject> targets;
        relations.beginStructure();
        relations >> type;
        relations.beginArray();
        // The inner array lists this relation's targets.
        while (!relations.atEnd())
            targets.append(objectFrom(relations));
        relations.endArray();
        relations.endStructure();
        // When several relations are LabelFor, the last one's first target wins.
        if (type == LabelFor && !targets.isEmpty())
            target = targets.first();
    }
    relations.endArray();
    return target;
}

bool AccessibilityClient::isWithin(const AccessibleObject &object, const AccessibleObject &ancestor) const
{
    AccessibleObject above = object;
    // Starts with the object itself, so it counts as within itself; the loop ends at a null parent
    // (top or error) or after MaxDepth + 1 levels.
    for (int depth = 0; depth <= MaxDepth && !above.isNull(); ++depth, above = parent(above)) {
        if (above == ancestor)
            return true;
    }
    return false;
}

bool AccessibilityClient::grabFocus(const AccessibleObject &object) const
{
    const QDBusMessage reply = call(object, ComponentInterface, QStringLiteral("GrabFocus"));
    // The reply's boolean says whether the program granted the focus.
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

QString AccessibilityClient::description(const AccessibleObject &object) const
{
    const QDBusMessage reply =
        call(object, PropertiesInterface, QStringLiteral("Get"), {AccessibleInterface, QStringLiteral("Description")});
    return reply.arguments().value(0).value<QDBusVariant>().variant().toString().trimmed();
}

bool AccessibilityClient::setText(const AccessibleObject &object, const QString &text) const
{
    const QDBusMessage reply = call(object, EditableTextInterface, QStringLiteral("SetTextContents"), {text});
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

bool AccessibilityClient::doAction(const AccessibleObject &object, const QString &actionName) const
{
    // The actions are numbered; their names (sss: name, description, key binding) say which is which.
    const QDBusMessage actions = call(object, ActionInterface, QStringLiteral("GetActions"));
    if (actions.type() != QDBusMessage::ReplyMessage || actions.arguments().isEmpty())
        return false;
    const QDBusArgument list = actions.arguments().constFirst().value<QDBusArgument>();
    int index = -1;
    list.beginArray();
    // Every entry has to be read to reach the array's end; only the first case-insensitive match
    // is kept.
    for (int i = 0; !list.atEnd(); ++i) {
        QString name;
        QString description;
        QString keyBinding;
        list.beginStructure();
        list >> name >> description >> keyBinding;
        list.endStructure();
        if (index < 0 && name.compare(actionName, Qt::CaseInsensitive) == 0)
            index = i;
    }
    list.endArray();
    if (index < 0)
        return false;
    // The action is started by its position in the list, not by its name.
    const QDBusMessage reply = call(object, ActionInterface, QStringLiteral("DoAction"), {index});
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

bool AccessibilityClient::walk(const AccessibleObject &object, int depth,
                               const std::function<bool(const AccessibleObject &)> &visit) const
{
    // Too deep counts as not stopped, so the siblings higher up are still visited.
    if (depth > MaxDepth)
        return true;
    for (const AccessibleObject &child : children(object)) {
        // Hidden pages, closed windows and rows scrolled away hold nothing a user reaches.
        if (!isShowing(child))
            continue;
        // Visited before its children, so the search is pre-order; a stop deep down returns false
        // up through every level.
        if (visit(child) || !walk(child, depth + 1, visit))
            return false;
    }
    return true;
}

AccessibleObject AccessibilityClient::find(const AccessibleObject &root, const QString &name, const QString &role) const
{
    AccessibleObject found;
    int visited = 0;
    walk(root, 0, [&](const AccessibleObject &object) {
        if ((role.isEmpty() || this->role(object) == role) && (name.isEmpty() || this->name(object) == name))
            found = object;
        // Stops at the first match, or when the count passes MaxObjects, e.g. on the 20001st
        // object.
        return !found.isNull() || ++visited > MaxObjects;
    });
    return found;
}

QList<AccessibleObject> AccessibilityClient::findAll(const AccessibleObject &root, const QString &role) const
{
    QList<AccessibleObject> found;
    int visited = 0;
    walk(root, 0, [&](const AccessibleObject &object) {
        if (this->role(object) == role)
            found.append(object);
        // Never stops for a match, only at the object limit.
        return ++visited > MaxObjects;
    });
    return found;
}
