#include "FlatPictureButton.h"

#include <QKeyEvent>
#include <QPixmap>

FlatPictureButton::FlatPictureButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("FlatPictureButton { background: transparent; border: 1px solid rgb(247, 248, 250); }"
                                 "FlatPictureButton:hover, FlatPictureButton:focus { border-color: rgb(166, 202, 240); }"));
}

void FlatPictureButton::setPictureFile(const QString &absolutePath)
{
    const QPixmap picture = absolutePath.isEmpty() ? QPixmap() : QPixmap(absolutePath);
    m_pictureFile = picture.isNull() ? QString() : absolutePath;
    setIcon(picture);
    if (!picture.isNull())
        setIconSize(picture.size());
}

void FlatPictureButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}
