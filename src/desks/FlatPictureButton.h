#pragma once

#include <QToolButton>

// A flat button with its picture left of the caption, as the desks place them on their
// canvases. Enter presses it as Space does, so that a desk works from the keyboard.
class FlatPictureButton : public QToolButton
{
    Q_OBJECT

public:
    explicit FlatPictureButton(QWidget *parent = nullptr);

    // Shows the picture file, or none when the name is empty or the file cannot be read.
    void setPictureFile(const QString &absolutePath);
    // The file of the picture shown; empty when none is.
    const QString &pictureFile() const { return m_pictureFile; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_pictureFile;
};
