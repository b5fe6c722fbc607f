#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QVBoxLayout;

// The group bar of the flow desk: a first group with a caption row and large items, and,
// once added, further groups of the default look below it, each as high as its items and
// the bar scrolling as a whole. Every item carries a group id (its curBh). Up and Down move
// the selection across the groups; choosing an item, by keyboard (arrows, Enter, Space) or
// mouse, emits itemChosen; selecting one in code, or giving a group the focus, does not.
class FlowGroupBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BarWidth = 257;
    static constexpr int CaptionHeight = 32;
    static constexpr int ItemHeight = 60;
    static constexpr int PictureSize = 48;
    static constexpr int ItemFontPixels = 20;

    explicit FlowGroupBar(QWidget *parent = nullptr);

    // Adds an item at the end of the current (last) group.
    QListWidgetItem *addItem(const QString &text, const QString &curBh, const QIcon &picture);
    // A new group without caption at the end of the bar; it becomes the current group.
    void addGroup();

    int groupCount() const { return static_cast<int>(m_groups.size()); }
    QListWidget *group(int index) const { return m_groups.at(index); }
    static QString curBh(const QListWidgetItem *item);
    QListWidgetItem *selectedItem() const;
    // Highlights the item and gives its group the focus; emits nothing.
    void select(QListWidgetItem *item);
    // Puts the focus on the group of the selected item.
    void focusSelection();

signals:
    void itemChosen(QListWidgetItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget *newGroupList();
    void fitHeight(QListWidget *list);
    void chosen(QListWidgetItem *item);
    // Moves the focus to the first or last item of the neighbouring group; false at the bar's ends.
    bool crossGroups(QListWidget *from, int step);

    QLabel *m_caption = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_groupLayout = nullptr;
    QList<QListWidget *> m_groups;
    bool m_selecting = false;
};
