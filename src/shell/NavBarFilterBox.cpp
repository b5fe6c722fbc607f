#include "NavBarFilterBox.h"

#include "GlyphIcon.h"
#include "NavBar.h"
#include "platform/EventGuard.h"

#include <QAction>
#include <QKeyEvent>

NavBarFilterBox::NavBarFilterBox(NavBar *navBar, QWidget *parent)
    : QLineEdit(parent)
    , m_navBar(navBar)
{
    setObjectName(QStringLiteral("edtNavBarFilterText"));
    setPlaceholderText(QStringLiteral("输入您要的模块"));
    setAccessibleName(QStringLiteral("导航筛选"));
    m_searchButton = addAction(glyphIcon(Glyph::Search), QLineEdit::LeadingPosition);
    m_clearButton = new QAction(glyphIcon(Glyph::Clear), QString(), this);
    connect(m_searchButton, &QAction::triggered, this, [this] { FilterButtonClick(0); });
    // Queued: emptying the box removes the clear button, which must not go while it
    // still handles its own click.
    connect(m_clearButton, &QAction::triggered, this, [this] { FilterButtonClick(1); }, Qt::QueuedConnection);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        guarded(this, [&] { filterTextChanged(text); });
    });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        guarded(this, [&] { m_navBar->clickCurrentItem(); });
    });
    connect(m_navBar, &NavBar::currentItemChanged, this, [this](int item) {
        setAccessibleDescription(item < 0 ? QString() : m_navBar->content().item(item).caption);
    });
}

void NavBarFilterBox::FilterButtonClick(int index)
{
    if (index == 1)
        clear();
}

QAction *NavBarFilterBox::button(int index) const
{
    return index == 0 ? m_searchButton : m_clearButton;
}

void NavBarFilterBox::filterTextChanged(const QString &text)
{
    m_navBar->FilterNavBar(text);
    showClearButton(!text.trimmed().isEmpty());
}

// The line edit keeps the button of an invisible action on screen: the action is added
// and removed instead.
void NavBarFilterBox::showClearButton(bool shown)
{
    const bool present = actions().contains(m_clearButton);
    if (shown && !present)
        addAction(m_clearButton, QLineEdit::TrailingPosition);
    else if (!shown && present)
        removeAction(m_clearButton);
}

void NavBarFilterBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The box has one line: these keys belong to the list of matches below it.
        QCoreApplication::sendEvent(m_navBar, event);
        break;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void NavBarFilterBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_navBar->setCurrentShown(true);
}

void NavBarFilterBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_navBar->setCurrentShown(m_navBar->hasFocus());
}
