/*
 * Lays out the NavBarContent as a flat list of rows: each visible group's header and, under an
 * expanded header, its visible items, each row with its top and height in content pixels. Per-item
 * and per-group lists map indexes back to rows. Painting, hit testing, keyboard movement and
 * scrolling all work on these rows, and the scroll bar's value is the content y at the viewport's
 * top. Every content change goes through relayout, which only sets a pending flag while
 * beginUpdate/endUpdate suspend it, so a fill or filter lays out once. Hot, pressed and current
 * items are item indexes, checked against the new rows after each layout.
 */
#include "NavBar.h"

#include "LookAndFeel.h"
#include "NavBarAccessible.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr int defaultFontSize = 9;
// Pixels added to a font's height to give a row's height; for example, an item font 16 high gives
// rows 26 high.
constexpr int groupPadding = 12;
constexpr int itemPadding = 10;
constexpr int groupIndent = 10;
constexpr int itemIndent = 26;

const QColor backgroundColor(255, 255, 255);
const QColor groupColor(234, 237, 242);
const QColor lineColor(214, 219, 227);
const QColor textColor(0, 0, 0);
const QColor hotColor(0, 0, 255);

} // namespace

NavBar::UpdateLocker::UpdateLocker(NavBar &navBar)
    : m_navBar(navBar)
{
    m_navBar.beginUpdate();
}

NavBar::UpdateLocker::~UpdateLocker()
{
    m_navBar.endUpdate();
}

NavBar::NavBar(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    NavBarAccessible::installFactory();
    setObjectName(QStringLiteral("NavBar"));
    setAccessibleName(QStringLiteral("导航栏"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking lets moves without a pressed button update the hot item.
    viewport()->setMouseTracking(true);
    setFontSize(defaultFontSize);
}

void NavBar::setContent(NavBarContent content)
{
    m_content = std::move(content);
    forgetRows();
    relayout();
}

// Rows refer to items by index: drop them at once when the items go, even while suspended.
void NavBar::forgetRows()
{
    m_rows.clear();
    m_rowOfItem.clear();
    m_rowOfGroup.clear();
    m_hotItem = -1;
    m_pressedItem = -1;
    m_pressedGroup = -1;
    // With no current item, the next layout makes the first shown item current.
    m_currentItem = -1;
}

int NavBar::addGroup(const QString &caption, bool expanded)
{
    const int group = m_content.addGroup(caption, expanded);
    relayout();
    return group;
}

int NavBar::addItem(int group, const QString &caption, int tag)
{
    const int item = m_content.addItem(group, caption, tag);
    relayout();
    return item;
}

void NavBar::setGroupExpanded(int group, bool expanded)
{
    m_content.setGroupExpanded(group, expanded);
    relayout();
}

void NavBar::setFontSize(int pointSize)
{
    // A size below 1 leaves every font as it was and skips the layout.
    if (pointSize < 1)
        return;
    // The group and hot fonts are derived from the item font, so all three share family and size.
    m_itemFont = QFont(ShellFontFamily());
    m_itemFont.setPointSize(pointSize);
    m_groupFont = m_itemFont;
    m_groupFont.setBold(true);
    m_hotFont = m_itemFont;
    m_hotFont.setUnderline(true);
    relayout();
}

void NavBar::FilterNavBar(const QString &text)
{
    const UpdateLocker locker(*this);
    m_content.filter(text);
    // A new filter highlights its first match, as the box's Enter opened it before.
    m_currentItem = -1;
    relayout();
}

void NavBar::toggleExpandAll()
{
    const UpdateLocker locker(*this);
    // A layout runs only when toggleExpandAll returns true.
    if (m_content.toggleExpandAll())
        relayout();
}

void NavBar::beginUpdate()
{
    // The counter nests. Example: two lockers take it 0→1, which disables painting, then 1→2;
    // their ends take it 2→1, which returns early, then 1→0, which enables painting again and runs
    // a pending layout.
    if (m_updateLock++ == 0)
        viewport()->setUpdatesEnabled(false);
}

void NavBar::endUpdate()
{
    if (--m_updateLock > 0)
        return;
    viewport()->setUpdatesEnabled(true);
    if (m_layoutPending)
        relayout();
}

QRect NavBar::itemRect(int item) const
{
    // An index out of range, or an item that is not shown, yields row -1 and so an empty
    // rectangle.
    return item >= 0 && item < m_rowOfItem.size() ? rowRect(m_rowOfItem.at(item)) : QRect();
}

QRect NavBar::groupRect(int group) const
{
    return group >= 0 && group < m_rowOfGroup.size() ? rowRect(m_rowOfGroup.at(group)) : QRect();
}

int NavBar::itemAt(const QPoint &pos) const
{
    const int row = rowAt(pos);
    return row < 0 ? -1 : m_rows.at(row).item;
}

void NavBar::moveCurrentItem(int step)
{
    // Header rows are stepped over. Example: with rows [G0, i0, i1, G1, i2] and i1 current, a step
    // of 1 skips G1 and lands on i2, while a step of 5 from i0 stops at i2. With no current row,
    // stepping down starts at the first item and stepping up does nothing.
    int row = rowOfItem(m_currentItem);
    const int direction = step < 0 ? -1 : 1;
    for (int remaining = std::abs(step); remaining > 0;) {
        int next = row + direction;
        while (next >= 0 && next < m_rows.size() && m_rows.at(next).item < 0)
            next += direction;
        if (next < 0 || next >= m_rows.size())
            break;
        row = next;
        --remaining;
    }
    if (row >= 0) {
        setCurrentItem(m_rows.at(row).item);
        scrollToRow(row);
    }
}

bool NavBar::clickCurrentItem()
{
    // With no current item, the first item the filter left visible is clicked.
    const int item = m_currentItem >= 0 ? m_currentItem : m_content.firstVisibleItem();
    if (item < 0)
        return false;
    emit itemClicked(item);
    return true;
}

void NavBar::setCurrentShown(bool shown)
{
    if (shown == m_currentShown)
        return;
    m_currentShown = shown;
    // Only the current item's row looks different, so only that row is repainted.
    updateRow(rowOfItem(m_currentItem));
}

void NavBar::setCurrentItem(int item)
{
    if (item == m_currentItem)
        return;
    const int oldRow = rowOfItem(m_currentItem);
    m_currentItem = item;
    updateRow(oldRow);
    updateRow(rowOfItem(item));
    // The accessibility focus event is sent only while the bar has focus, with the row index as
    // its child.
    if (hasFocus() && rowOfItem(item) >= 0) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(rowOfItem(item));
        QAccessible::updateAccessibility(&focus);
    }
    emit currentItemChanged(item);
}

void NavBar::scrollToRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const Row &r = m_rows.at(row);
    QScrollBar *bar = verticalScrollBar();
    // Scrolling is the least needed to show the row. Example: with a viewport 260 high, a value of
    // 0 and a row at 300 that is 26 high, the value becomes 300 + 26 - 260 = 66.
    if (r.top < bar->value())
        bar->setValue(r.top);
    else if (r.top + r.height > bar->value() + viewport()->height())
        bar->setValue(r.top + r.height - viewport()->height());
}

void NavBar::relayout()
{
    if (m_updateLock > 0) {
        m_layoutPending = true;
        return;
    }
    m_layoutPending = false;

    const int groupHeight = QFontMetrics(m_groupFont).height() + groupPadding;
    const int itemHeight = QFontMetrics(m_itemFont).height() + itemPadding;
    m_rows.clear();
    // fill with a size resizes the list and sets every entry to -1, so items and groups with no
    // row keep -1.
    m_rowOfItem.fill(-1, m_content.itemCount());
    m_rowOfGroup.fill(-1, m_content.groupCount());
    int top = 0;
    for (int g = 0; g < m_content.groupCount(); ++g) {
        const NavBarContent::Group &group = m_content.group(g);
        // A hidden group gets neither a header nor items; a collapsed one gets only its header.
        if (!group.visible)
            continue;
        m_rowOfGroup[g] = static_cast<int>(m_rows.size());
        m_rows.append(Row{top, groupHeight, g, -1});
        top += groupHeight;
        if (!group.expanded)
            continue;
        for (int item : group.items) {
            if (!m_content.item(item).visible)
                continue;
            m_rowOfItem[item] = static_cast<int>(m_rows.size());
            m_rows.append(Row{top, itemHeight, g, item});
            top += itemHeight;
        }
    }
    m_contentHeight = top;
    // State that points at rows no longer shown is reset, and a current item that vanished moves
    // to the first shown item, or -1, which emits currentItemChanged.
    if (rowOfItem(m_hotItem) < 0)
        setHotItem(-1);
    if (rowOfItem(m_pressedItem) < 0)
        m_pressedItem = -1;
    if (rowOfGroup(m_pressedGroup) < 0)
        m_pressedGroup = -1;
    if (rowOfItem(m_currentItem) < 0) {
        const auto firstItem = std::find_if(m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return row.item >= 0; });
        setCurrentItem(firstItem == m_rows.cend() ? -1 : firstItem->item);
    }
    updateScrollBar();
    viewport()->update();
    emit rowsLaidOut();
}

void NavBar::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    // Example: content 1000 high in a viewport 400 high gives a range of 0..600; content shorter
    // than the viewport gives 0..0.
    bar->setRange(0, std::max(0, m_contentHeight - page));
    bar->setPageStep(page);
    bar->setSingleStep(QFontMetrics(m_itemFont).height() + itemPadding);
}

int NavBar::rowAt(const QPoint &pos) const
{
    if (!viewport()->rect().contains(pos))
        return -1;
    // Rows are contiguous from y 0 and sorted by top, so upper_bound finds the first row whose
    // bottom lies below y. Example: rows 0..28 and 28..54 with y = 40 give row 1.
    const int y = pos.y() + verticalScrollBar()->value();
    const auto it = std::upper_bound(m_rows.cbegin(), m_rows.cend(), y,
                                     [](int value, const Row &row) { return value < row.top + row.height; });
    if (it == m_rows.cend() || y < it->top)
        return -1;
    return static_cast<int>(it - m_rows.cbegin());
}

int NavBar::rowOfItem(int item) const
{
    return item >= 0 && item < m_rowOfItem.size() ? m_rowOfItem.at(item) : -1;
}

int NavBar::rowOfGroup(int group) const
{
    return group >= 0 && group < m_rowOfGroup.size() ? m_rowOfGroup.at(group) : -1;
}

QRect NavBar::rowRect(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const Row &r = m_rows.at(row);
    return QRect(0, r.top - verticalScrollBar()->value(), viewport()->width(), r.height);
}

void NavBar::setHotItem(int item)
{
    if (item == m_hotItem)
        return;
    const int oldRow = rowOfItem(m_hotItem);
    m_hotItem = item;
    updateRow(oldRow);
    updateRow(rowOfItem(item));
    // The pointing hand shows only over an item row.
    viewport()->setCursor(item >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void NavBar::updateRow(int row)
{
    const QRect rect = rowRect(row);
    if (!rect.isEmpty())
        viewport()->update(rect);
}

void NavBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    // The whole dirty area is filled first, so the space below the last row stays blank.
    painter.fillRect(dirty, backgroundColor);
    const int offset = verticalScrollBar()->value();
    // The first row is the one at the dirty area's top, or row 0 when none is there; the loop
    // stops at the first row below the dirty area.
    const int first = std::max(0, rowAt(QPoint(0, dirty.top())));
    for (int i = first; i < m_rows.size(); ++i) {
        const Row &row = m_rows.at(i);
        const QRect rect(0, row.top - offset, viewport()->width(), row.height);
        if (rect.top() > dirty.bottom())
            break;
        if (row.item < 0)
            paintGroup(painter, row, rect);
        else
            paintItem(painter, row, rect);
    }
}

void NavBar::paintGroup(QPainter &painter, const Row &row, const QRect &rect) const
{
    painter.fillRect(rect, groupColor);
    painter.setPen(lineColor);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.setPen(textColor);
    painter.setFont(m_groupFont);
    const QRect text = rect.adjusted(groupIndent, 0, -groupIndent, 0);
    const QString caption = m_content.group(row.group).caption;
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(m_groupFont).elidedText(caption, Qt::ElideRight, text.width()));
}

void NavBar::paintItem(QPainter &painter, const Row &row, const QRect &rect) const
{
    const bool pressed = row.item == m_pressedItem;
    const bool hot = row.item == m_hotItem;
    // The highlight appears only while m_currentShown is set.
    const bool current = m_currentShown && row.item == m_currentItem;
    // A pressed item is blue without the underline of the item under the mouse.
    const QFont &font = hot && !pressed ? m_hotFont : m_itemFont;
    painter.setFont(font);
    if (current) {
        // The item that Enter opens, in the desktop's selection colours.
        painter.fillRect(rect, palette().color(QPalette::Active, QPalette::Highlight));
        painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
    } else {
        painter.setPen(hot || pressed ? hotColor : textColor);
    }
    const QRect text = rect.adjusted(itemIndent, 0, -groupIndent, 0);
    const QString caption = m_content.item(row.item).caption;
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(caption, Qt::ElideRight, text.width()));
}

void NavBar::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

void NavBar::mouseMoveEvent(QMouseEvent *event)
{
    // Over a header or empty space the hot item becomes -1.
    setHotItem(itemAt(event->position().toPoint()));
}

void NavBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int row = rowAt(event->position().toPoint());
    if (row < 0)
        return;
    m_pressedItem = m_rows.at(row).item;
    // A press on a header records its group; a press on an item records the item and clears the
    // group.
    m_pressedGroup = m_pressedItem < 0 ? m_rows.at(row).group : -1;
    updateRow(row);
}

void NavBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The press state is cleared before anything else, so every left release ends the press, and
    // the pressed row is repainted without its blue.
    const int pressedItem = std::exchange(m_pressedItem, -1);
    const int pressedGroup = std::exchange(m_pressedGroup, -1);
    const int row = rowAt(event->position().toPoint());
    updateRow(rowOfItem(pressedItem));
    if (row < 0)
        return;
    const Row &released = m_rows.at(row);
    // A click counts only when the release lands on the row that was pressed: the same item, or
    // the header of the same group.
    if ((pressedItem >= 0 && released.item == pressedItem)
        || (pressedGroup >= 0 && released.item < 0 && released.group == pressedGroup))
        pressRow(row);
}

void NavBar::pressRow(int row)
{
    const Row &pressed = m_rows.at(row);
    if (pressed.item >= 0)
        emit itemClicked(pressed.item);
    else
        setGroupExpanded(pressed.group, !m_content.group(pressed.group).expanded);
}

bool NavBar::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        setHotItem(-1);
    return QAbstractScrollArea::viewportEvent(event);
}

void NavBar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        moveCurrentItem(-1);
        break;
    case Qt::Key_Down:
        moveCurrentItem(1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int itemHeight = QFontMetrics(m_itemFont).height() + itemPadding;
        // Example: a viewport 260 high with item rows 26 high moves 10 items; at least 1.
        const int page = std::max(1, viewport()->height() / itemHeight);
        moveCurrentItem(event->key() == Qt::Key_PageUp ? -page : page);
        break;
    }
    case Qt::Key_Home:
        // Home and End step by the row count, more than there are shown items, so the highlight
        // stops at the first or last item.
        moveCurrentItem(-static_cast<int>(m_rows.size()));
        break;
    case Qt::Key_End:
        moveCurrentItem(static_cast<int>(m_rows.size()));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        clickCurrentItem();
        break;
    default:
        // Other keys go to the base class and are not accepted here.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void NavBar::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The highlight is drawn only while the bar has focus; focus out hides it again.
    setCurrentShown(true);
}

void NavBar::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    setCurrentShown(false);
}
