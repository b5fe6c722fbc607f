#pragma once

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QString>

class QLabel;
class QVBoxLayout;

// One task tile: a glyph, the count (red, top centre), the module's caption and its
// sub-module id (small, grey). As wide as its column.
class TaskTile : public QFrame
{
    Q_OBJECT

public:
    static constexpr int Height = 85;

    TaskTile(const QString &moduleSubId, const QString &caption, const QPixmap &glyph, QWidget *parent);

    QString firstText() const;
    QString secondText() const;
    QString thirdText() const;
    void setCount(const QString &count);
    void setCurrent(bool current);

signals:
    void clicked(TaskTile *tile);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_subId;
    QLabel *m_count;
    QLabel *m_caption;
};

// The vertical column of task tiles (5-pixel gaps, scrolling). It takes the keyboard focus
// as one control: Up and Down choose a tile, Enter or Space opens it, Tab leaves the column.
class TaskTileColumn : public QFrame
{
    Q_OBJECT

public:
    explicit TaskTileColumn(QWidget *parent = nullptr);

    void clear();
    TaskTile *addTile(const QString &moduleSubId, const QString &caption);
    const QList<TaskTile *> &tiles() const { return m_tiles; }
    int currentIndex() const { return m_current; }

    // The 48 x 48 pictures of the tiles; tiles from the 13th on have none.
    static constexpr int ImageCount = 12;
    static QPixmap taskImage(int index);

signals:
    void tileActivated(TaskTile *tile);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void setCurrent(int index);

    QWidget *m_content;
    QVBoxLayout *m_layout;
    class QScrollArea *m_scroll;
    QList<TaskTile *> m_tiles;
    int m_current = -1;
};
