/*
 * Builds the flow desk's group bar as a column of QListWidgets inside one scroll area. Each list
 * is fitted to its items' height, so only the scroll area scrolls. Items carry their curBh in a
 * custom role. A user's choice goes through chosen(), which selects the item and emits itemChosen.
 * Programmatic changes set m_selecting so that the currentItemChanged handler does not treat them
 * as a choice. An event filter on every list handles Enter and Space, moves Up and Down across
 * neighbouring groups, and marks a first item on focus without choosing it.
 */
#include "FlowGroupBar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Data role that holds an item's group id, kept apart from the display text.
constexpr int CurBhRole = Qt::UserRole + 1;

} // namespace

FlowGroupBar::FlowGroupBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("groupBar"));
    setFixedWidth(BarWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_caption = new QLabel(QStringLiteral("业务流程"), this);
    m_caption->setObjectName(QStringLiteral("groupBarCaption"));
    m_caption->setFixedHeight(CaptionHeight);
    m_caption->setIndent(8);
    m_caption->setAutoFillBackground(true);
    QPalette captionPalette = m_caption->palette();
    captionPalette.setColor(QPalette::Window, QColor(0xdf, 0xe7, 0xf1));
    m_caption->setPalette(captionPalette);
    QFont captionFont = m_caption->font();
    captionFont.setBold(true);
    m_caption->setFont(captionFont);
    layout->addWidget(m_caption);

    // The groups lie at their full height in one scrolling column: one scroll bar at most,
    // however many groups there are.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("groupBarScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(m_scroll);
    m_groupLayout = new QVBoxLayout(content);
    m_groupLayout->setContentsMargins(0, 0, 0, 0);
    m_groupLayout->setSpacing(0);
    // The stretch stays as the last layout entry: it keeps the groups packed at the top, and
    // newGroupList inserts each new group just before it.
    m_groupLayout->addStretch(1);
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll, 1);

    // Only the first group gets the large icons, the larger font and the highlight palette; groups
    // added later keep the default look.
    QListWidget *first = newGroupList();
    first->setIconSize(QSize(PictureSize, PictureSize));
    QFont font = first->font();
    font.setPixelSize(ItemFontPixels);
    first->setFont(font);
    QPalette highlight = first->palette();
    highlight.setColor(QPalette::Highlight, QColor(0xf7, 0xd5, 0x8c));
    highlight.setColor(QPalette::HighlightedText, Qt::black);
    first->setPalette(highlight);
}

QListWidget *FlowGroupBar::newGroupList()
{
    auto *list = new QListWidget(m_scroll->widget());
    // Groups are named from 1 upward in the order they are created.
    list->setObjectName(QStringLiteral("groupBarGroup%1").arg(m_groups.size() + 1));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // No inner scroll bars, because fitHeight makes each list exactly as tall as its rows.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->installEventFilter(this);
    m_groupLayout->insertWidget(m_groupLayout->count() - 1, list);
    fitHeight(list);
    connect(list, &QListWidget::itemClicked, this, &FlowGroupBar::chosen);
    connect(list, &QListWidget::currentItemChanged, this, [this, list](QListWidgetItem *current) {
        if (!current)
            return;
        // The rectangle is moved into the scroll content's coordinates, since list->pos() is the
        // list's position inside that content.
        const QRect place = list->visualItemRect(current).translated(list->pos());
        m_scroll->ensureVisible(place.center().x(), place.center().y(), 0, place.height() / 2);
        // A current-item change caused by arrow keys counts as a choice; changes made inside
        // select() or on focus do not.
        if (!m_selecting)
            chosen(current);
    });
    m_groups.append(list);
    return list;
}

QListWidgetItem *FlowGroupBar::addItem(const QString &text, const QString &curBh, const QIcon &picture)
{
    QListWidget *list = m_groups.constLast();
    auto *item = new QListWidgetItem(picture, text);
    item->setData(CurBhRole, curBh);
    // Only items of the first group get a fixed size, 253 by 60 pixels (BarWidth minus 4, by
    // ItemHeight).
    if (list == m_groups.constFirst())
        item->setSizeHint(QSize(BarWidth - 4, ItemHeight));
    const QSignalBlocker blocker(list); // adding the first item makes it current
    const bool hadCurrent = list->currentItem() != nullptr;
    list->addItem(item);
    // A list that had no current item gets none again, so the next focus only marks an item and
    // does not choose it.
    if (!hadCurrent)
        list->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
    fitHeight(list);
    return item;
}

void FlowGroupBar::addGroup()
{
    newGroupList();
}

void FlowGroupBar::fitHeight(QListWidget *list)
{
    // The height is both frame widths plus every row's size hint. For example, a frame of 1 and
    // three rows of 60 give 182. An empty list is just its frame.
    int height = 2 * list->frameWidth();
    for (int row = 0; row < list->count(); ++row)
        height += list->sizeHintForRow(row);
    list->setFixedHeight(height);
}

QString FlowGroupBar::curBh(const QListWidgetItem *item)
{
    return item ? item->data(CurBhRole).toString() : QString();
}

QListWidgetItem *FlowGroupBar::selectedItem() const
{
    // The groups are searched in order, and the first one with a selection supplies the item.
    for (QListWidget *list : m_groups) {
        const QList<QListWidgetItem *> items = list->selectedItems();
        if (!items.isEmpty())
            return items.constFirst();
    }
    return nullptr;
}

void FlowGroupBar::select(QListWidgetItem *item)
{
    m_selecting = true;
    for (QListWidget *list : std::as_const(m_groups)) {
        if (list == item->listWidget()) {
            list->setCurrentItem(item);
            item->setSelected(true);
        } else {
            list->clearSelection();
            // Clearing current as well as selection lets a group that gets focus later start from
            // its first item.
            list->setCurrentItem(nullptr);
        }
    }
    m_selecting = false;
}

void FlowGroupBar::focusSelection()
{
    if (QListWidgetItem *item = selectedItem())
        item->listWidget()->setFocus(Qt::OtherFocusReason);
    else
        m_groups.constFirst()->setFocus(Qt::OtherFocusReason);
}

void FlowGroupBar::chosen(QListWidgetItem *item)
{
    select(item);
    emit itemChosen(item);
}

bool FlowGroupBar::crossGroups(QListWidget *from, int step)
{
    const int index = static_cast<int>(m_groups.indexOf(from)) + step;
    // Returns false at either end of the bar or when the neighbouring group is empty, which lets
    // the list handle the key as usual.
    if (index < 0 || index >= m_groups.size() || m_groups.at(index)->count() == 0)
        return false;
    QListWidget *to = m_groups.at(index);
    // Moving down lands on the neighbour's first item, and moving up lands on its last.
    QListWidgetItem *item = to->item(step > 0 ? 0 : to->count() - 1);
    to->setFocus(Qt::TabFocusReason);
    chosen(item);
    return true;
}

bool FlowGroupBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *list = qobject_cast<QListWidget *>(watched);
    if (list && event->type() == QEvent::FocusIn && !list->currentItem() && list->count() > 0) {
        // The list would make its first item current, and so choose it: the focus marks it
        // without choosing, which only a key or a click does.
        m_selecting = true;
        list->setCurrentItem(list->item(0), QItemSelectionModel::NoUpdate);
        m_selecting = false;
    }
    if (list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int row = list->currentRow();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && list->currentItem()) {
            chosen(list->currentItem());
            return true;
        }
        // An empty list reports row -1, which equals count() - 1, so Down in an empty group also
        // tries the next group.
        if (key == Qt::Key_Down && row == list->count() - 1)
            return crossGroups(list, 1);
        if (key == Qt::Key_Up && row == 0)
            return crossGroups(list, -1);
    }
    return QWidget::eventFilter(watched, event);
}
