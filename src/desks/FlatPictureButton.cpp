/*
 * A flat tool button that paints its own label and a thin frame. It loads its icon from a picture
 * file at the widget's pixel ratio and clicks on a plain Return or Enter.
 */
#include "FlatPictureButton.h"

#include "widgets/DevicePicture.h"

#include <QKeyEvent>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>

FlatPictureButton::FlatPictureButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void FlatPictureButton::paintEvent(QPaintEvent *)
{
    // Drawn here rather than through a style sheet, which is parsed and polished again for
    // every button: no panel, a thin frame that lights up under the pointer or the focus.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Read before the states are cleared. The cleared states keep the style from drawing a panel
    // or focus. The one-pixel inset keeps the label off the frame.
    const bool lit = option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus);
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_Raised | QStyle::State_Sunken | QStyle::State_On
                      | QStyle::State_HasFocus);
    option.rect.adjust(1, 1, -1, -1);
    painter.drawControl(QStyle::CE_ToolButtonLabel, option);
    painter.setPen(lit ? QColor(166, 202, 240) : QColor(247, 248, 250));
    // The rectangle is shrunk by one because a one-pixel pen draws one pixel past the right and
    // bottom edges.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FlatPictureButton::setPictureFile(const QString &absolutePath)
{
    // An empty path, or a file that does not load, clears the icon and the stored path.
    const QPixmap picture =
        absolutePath.isEmpty() ? QPixmap() : QPixmap::fromImage(DevicePicture::read(absolutePath, devicePixelRatioF()));
    m_pictureFile = picture.isNull() ? QString() : absolutePath;
    setIcon(picture);
    if (!picture.isNull())
        setIconSize(picture.deviceIndependentSize().toSize());
}

void FlatPictureButton::keyPressEvent(QKeyEvent *event)
{
    // Only without modifiers. Shift+Return and the other keys go to QToolButton.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}
