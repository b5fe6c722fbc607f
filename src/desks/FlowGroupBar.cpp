#include "FlowGroupBar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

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

    QListWidget *first = newGroupList();
    first->setIconSize(QSize(PictureSize, PictureSize));
    QFont font = first->font();
    font.setPixelSize(ItemFontPixels);
    first->setFont(font);
    QPalette highlight = first->palette();
    highlight.setColor(QPalette::Highlight, QColor(0xf7, 0xd5, 0x8c));
    highlight.setColor(QPalette::HighlightedText, Qt::black);
    first->setPalette(highlight);
    layout->addWidget(first, 1);
}

QListWidget *FlowGroupBar::newGroupList()
{
    auto *list = new QListWidget(this);
    list->setObjectName(QStringLiteral("groupBarGroup%1").arg(m_groups.size() + 1));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->installEventFilter(this);
    connect(list, &QListWidget::itemClicked, this, &FlowGroupBar::chosen);
    connect(list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *current) {
        if (current && !m_selecting)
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
    if (list == m_groups.constFirst())
        item->setSizeHint(QSize(BarWidth - 4, ItemHeight));
    const QSignalBlocker blocker(list); // adding the first item makes it current
    list->addItem(item);
    list->setCurrentItem(nullptr);
    return item;
}

void FlowGroupBar::addGroup()
{
    QListWidget *list = newGroupList();
    static_cast<QVBoxLayout *>(layout())->addWidget(list, 1);
}

QString FlowGroupBar::curBh(const QListWidgetItem *item)
{
    return item ? item->data(CurBhRole).toString() : QString();
}

QListWidgetItem *FlowGroupBar::selectedItem() const
{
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
    if (index < 0 || index >= m_groups.size() || m_groups.at(index)->count() == 0)
        return false;
    QListWidget *to = m_groups.at(index);
    QListWidgetItem *item = to->item(step > 0 ? 0 : to->count() - 1);
    to->setFocus(Qt::TabFocusReason);
    chosen(item);
    return true;
}

bool FlowGroupBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *list = qobject_cast<QListWidget *>(watched);
    if (list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int row = list->currentRow();
        if (key == Qt::Key_Down && row == list->count() - 1)
            return crossGroups(list, 1);
        if (key == Qt::Key_Up && row == 0)
            return crossGroups(list, -1);
    }
    return QWidget::eventFilter(watched, event);
}
