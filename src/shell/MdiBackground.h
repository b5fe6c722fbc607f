#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>

class QMdiArea;

// The picture behind the module area: Image\main_home.png of the program folder, when it
// is a picture, scaled to the area until the first module is launched; otherwise the
// area's plain window colour.
class MdiBackground : public QObject
{
public:
    // Paints under area's viewport, which must outlive it.
    explicit MdiBackground(QMdiArea &area, QObject *parent = nullptr);

    // Shows the picture when the file is one; only its header is read here.
    void load();
    // A module was launched: the plain background from now on.
    void hide();
    bool isShown() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateArea();
    void paint();

    QMdiArea &m_area;
    QString m_file;
    QImage m_picture;
    QPixmap m_scaled;
    bool m_shown = false;
};
