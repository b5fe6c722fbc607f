/*
 * Exposes the self-drawn NavBar to Qt accessibility as a tree whose children are small per-row
 * interfaces. A factory, installed once, builds a NavBarAccessible for each NavBar. child()
 * creates row interfaces when first asked for, registers them with QAccessible and caches their
 * ids by row index. A row holds only a guarded bar pointer and its index, and it reads caption,
 * geometry and state from the bar on each query. Each rowsLaidOut signal deletes the cached rows,
 * so later queries build them for the new layout.
 */
#include "NavBarAccessible.h"

#include "NavBar.h"

#include <QPointer>
#include <QWindow>

namespace {

// One shown row, either a group header or an item, known only by its index among the bar's shown
// rows; every answer is asked of the bar at call time.
class NavBarRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    NavBarRowAccessible(NavBar *navBar, int row)
        : m_navBar(navBar)
        , m_row(row)
    {
    }

    // This turns false once a new layout leaves no more than m_row shown rows.
    bool isValid() const override { return m_navBar && m_row < m_navBar->shownRowCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_navBar ? m_navBar->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_navBar.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::TreeItem; }

    // Only the Name is answered; a negative item index marks a group header, whose caption comes
    // from its group.
    QString text(QAccessible::Text type) const override
    {
        if (!isValid() || type != QAccessible::Name)
            return {};
        const NavBarContent &content = m_navBar->content();
        const int item = m_navBar->shownRowItem(m_row);
        return item >= 0 ? content.item(item).caption : content.group(m_navBar->shownRowGroup(m_row)).caption;
    }

    QRect rect() const override
    {
        // The local rect is in viewport coordinates; an empty one gives a null rect rather than a
        // point on screen.
        const QRect local = localRect();
        return local.isEmpty() ? QRect() : QRect(m_navBar->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    // Headers are expandable and report expanded or collapsed as their group is; items are
    // selected when they are the bar's current item, and focused only while the bar also has
    // focus.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QRect local = localRect();
        state.invisible = !m_navBar->isVisible();
        state.offscreen = !m_navBar->viewport()->rect().intersects(local);
        const int item = m_navBar->shownRowItem(m_row);
        if (item < 0) {
            const bool expanded = m_navBar->content().group(m_navBar->shownRowGroup(m_row)).expanded;
            state.expandable = true;
            state.expanded = expanded;
            state.collapsed = !expanded;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        state.selected = item == m_navBar->currentItem();
        state.focused = state.selected && m_navBar->hasFocus();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    void doAction(const QString &actionName) override
    {
        if (!isValid() || actionName != pressAction())
            return;
        // Queued: the module opens after the assistive tool has its answer, so that a box the
        // launch shows does not hold the call.
        QMetaObject::invokeMethod(m_navBar.data(), [navBar = m_navBar, row = m_row] {
            if (navBar && row < navBar->shownRowCount())
                navBar->pressRow(row);
        }, Qt::QueuedConnection);
    }

private:
    QRect localRect() const
    {
        const int item = m_navBar->shownRowItem(m_row);
        return item >= 0 ? m_navBar->itemRect(item) : m_navBar->groupRect(m_navBar->shownRowGroup(m_row));
    }

    // A QPointer, so a row notices when the bar it refers to has been deleted.
    QPointer<NavBar> m_navBar;
    int m_row;
};

// Qt asks this factory for an object by its class name; returning null leaves every other class to
// other factories.
QAccessibleInterface *navBarFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("NavBar") && object && object->isWidgetType())
        return new NavBarAccessible(static_cast<NavBar *>(object));
    return nullptr;
}

} // namespace

NavBarAccessible::NavBarAccessible(NavBar *navBar)
    : QAccessibleWidget(navBar, QAccessible::Tree)
{
    // The connection is kept so the destructor can cut it: the lambda captures this, and the bar
    // may outlive this interface.
    m_laidOut = QObject::connect(navBar, &NavBar::rowsLaidOut, navBar, [this] { forgetRows(); });
}

NavBarAccessible::~NavBarAccessible()
{
    QObject::disconnect(m_laidOut);
    forgetRows();
}

void NavBarAccessible::installFactory()
{
    // A function-local static is initialized only once, so repeated calls do not install the
    // factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(navBarFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

NavBar *NavBarAccessible::navBar() const
{
    return static_cast<NavBar *>(widget());
}

void NavBarAccessible::forgetRows() const
{
    // A zero id is a gap left by child() for a row that was never asked for.
    for (const QAccessible::Id id : std::as_const(m_rowIds)) {
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    }
    m_rowIds.clear();
}

int NavBarAccessible::childCount() const
{
    return navBar()->shownRowCount();
}

QAccessibleInterface *NavBarAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // The list grows only up to the requested row: child(3) on an empty list leaves [0, 0, 0, id].
    if (m_rowIds.size() <= index)
        m_rowIds.resize(index + 1, 0);
    QAccessible::Id &id = m_rowIds[index];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new NavBarRowAccessible(navBar(), index));
    return QAccessible::accessibleInterface(id);
}

int NavBarAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    return static_cast<int>(m_rowIds.indexOf(id));
}

QAccessibleInterface *NavBarAccessible::childAt(int x, int y) const
{
    // Qt passes screen coordinates, while the bar finds its rows in viewport coordinates.
    const int row = navBar()->shownRowAt(navBar()->viewport()->mapFromGlobal(QPoint(x, y)));
    return row < 0 ? nullptr : child(row);
}
