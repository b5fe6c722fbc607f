/*
 * Draws a module tab bar by hand. Every tab is filled with the window colour. While m_currentShown
 * is set, the current tab is drawn in the active colours, with a close mark after its caption
 * unless it is the NoCloseCaption tab. Captions wider than MaxCaptionCharacters widths of '模' are
 * cut with an ellipsis and get a tooltip. A press and release both on the close mark emit
 * tabCloseRequested for the current tab; every other press goes to QTabBar, which keeps selection
 * and moving.
 */
#include "ModuleTabBar.h"

#include "LookAndFeel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QString CloseMark = QStringLiteral(" ×");
constexpr int ActiveCaptionLeft = 5;
constexpr int CaptionLeft = 4;
constexpr int CaptionTop = 1;
constexpr int CloseMarkTop = 2;
// Room between the caption and the close mark, and below the caption.
constexpr int CaptionGap = 8;
constexpr int BottomPadding = 5;

} // namespace

const QString ModuleTabBar::NoCloseCaption = QStringLiteral("Palvenor软件");

ModuleTabBar::ModuleTabBar(QWidget *parent)
    : QTabBar(parent)
{
    setObjectName(QStringLiteral("cxTabControl1"));
    setMovable(true);
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
}

int ModuleTabBar::indexOfCaption(const QString &caption) const
{
    for (int i = 0; i < count(); ++i) {
        if (tabText(i) == caption)
            return i;
    }
    return -1;
}

int ModuleTabBar::maxCaptionWidth() const
{
    // The width budget is measured in a wide CJK glyph. For example, if '模' were 12 pixels wide
    // and MaxCaptionCharacters were 10, captions would be cut at 120 pixels.
    return fontMetrics().horizontalAdvance(QChar(u'模')) * MaxCaptionCharacters;
}

QString ModuleTabBar::shownCaption(int index) const
{
    return fontMetrics().elidedText(tabText(index), Qt::ElideRight, maxCaptionWidth());
}

void ModuleTabBar::tabInserted(int index)
{
    // Runs after the base insertion, so tabText(index) already holds the new caption.
    QTabBar::tabInserted(index);
    // Only a cut caption needs its full text shown on hover.
    if (shownCaption(index) != tabText(index))
        setTabToolTip(index, tabText(index));
}

void ModuleTabBar::setCurrentShown(bool shown)
{
    if (m_currentShown == shown)
        return;
    m_currentShown = shown;
    update();
}

bool ModuleTabBar::showsCloseMark(int index) const
{
    // The mark appears only on the current tab, only while the current tab is shown, and never on
    // the NoCloseCaption tab.
    return m_currentShown && index >= 0 && index == currentIndex() && tabText(index) != NoCloseCaption;
}

QRect ModuleTabBar::closeMarkRect(int index) const
{
    if (!showsCloseMark(index))
        return {};
    const QRect tab = tabRect(index);
    // The mark's box starts CloseMarkOffset pixels before the tab's right edge, spans the mark's
    // text width and covers the full tab height. paintEvent draws the mark from the same x, so
    // clicks and drawing agree.
    return QRect(tab.right() + 1 - CloseMarkOffset, tab.top(), fontMetrics().horizontalAdvance(CloseMark),
                 tab.height());
}

QSize ModuleTabBar::tabSizeHint(int index) const
{
    const QFontMetrics metrics = fontMetrics();
    // Every tab reserves the active inset, the gap and the room for the mark, so a tab keeps its
    // width when it becomes current and its neighbours do not shift.
    const int width = ActiveCaptionLeft + metrics.horizontalAdvance(shownCaption(index)) + CaptionGap + CloseMarkOffset;
    return QSize(width, CaptionTop + metrics.height() + BottomPadding);
}

QSize ModuleTabBar::minimumTabSizeHint(int index) const
{
    // Matches the size hint so tabs are never squeezed; with eliding off, the bar scrolls instead.
    return tabSizeHint(index);
}

void ModuleTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics = fontMetrics();
    const QRect visible = rect();
    for (int i = 0; i < count(); ++i) {
        const QRect tab = tabRect(i);
        if (!tab.intersects(visible))
            continue;
        // The background fill is limited to the part of the tab inside the bar, for tabs partly
        // scrolled out.
        painter.fillRect(tab & visible, QColor(ShellColors::Window));
        // Text is placed on a baseline: the tab's top plus the font ascent, moved down by
        // CaptionTop for captions and by CloseMarkTop for the mark.
        const int baseline = tab.top() + metrics.ascent();
        if (m_currentShown && i == currentIndex()) {
            painter.fillRect(tab, QColor(ShellColors::ActiveTab));
            painter.setPen(QColor(ShellColors::ActiveTabBorder));
            // With a one-pixel pen, drawRect covers width+1 by height+1 pixels, so shrinking by
            // one keeps the border inside the tab.
            painter.drawRect(tab.adjusted(0, 0, -1, -1));
            painter.setPen(QColor(ShellColors::ActiveTabText));
            painter.drawText(tab.left() + ActiveCaptionLeft, baseline + CaptionTop, shownCaption(i));
            if (showsCloseMark(i))
                painter.drawText(tab.right() + 1 - CloseMarkOffset, baseline + CloseMarkTop, CloseMark);
        } else {
            painter.setPen(QColor(ShellColors::TabText));
            painter.drawText(tab.left() + CaptionLeft, baseline + CaptionTop, shownCaption(i));
        }
    }
}

bool ModuleTabBar::onCloseMark(const QPoint &pos) const
{
    return closeMarkRect(currentIndex()).contains(pos);
}

void ModuleTabBar::mousePressEvent(QMouseEvent *event)
{
    // Remembers that the press landed on the mark, so neither this press nor its release reaches
    // QTabBar and the tab does not start to move.
    m_closePressed = event->button() == Qt::LeftButton && onCloseMark(event->position().toPoint());
    if (m_closePressed) {
        event->accept();
        return;
    }
    QTabBar::mousePressEvent(event);
}

void ModuleTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_closePressed) {
        QTabBar::mouseReleaseEvent(event);
        return;
    }
    m_closePressed = false;
    event->accept();
    // The close fires only if the release is still on the mark; moving off the mark before
    // releasing cancels it.
    if (event->button() == Qt::LeftButton && onCloseMark(event->position().toPoint()))
        emit tabCloseRequested(currentIndex());
}
