#pragma once

#include "NavBarContent.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QList>

// The navigation bar on the left of the main window: one header per group, which a
// click expands or collapses, and below an expanded header its visible items. It draws
// only the rows inside the viewport, so that it stays quick with many thousand items.
// While updates are suspended (fill, filter) it neither lays out nor paints; it does
// both once when the last suspension ends.
class NavBar : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Suspends updates for its lifetime, also when an exception passes.
    class UpdateLocker
    {
    public:
        explicit UpdateLocker(NavBar &navBar);
        ~UpdateLocker();
        UpdateLocker(const UpdateLocker &) = delete;
        UpdateLocker &operator=(const UpdateLocker &) = delete;

    private:
        NavBar &m_navBar;
    };

    explicit NavBar(QWidget *parent = nullptr);

    const NavBarContent &content() const { return m_content; }

    // Replaces every group and item at once.
    void setContent(NavBarContent content);
    int addGroup(const QString &caption, bool expanded);
    int addItem(int group, const QString &caption, int tag);
    void setGroupExpanded(int group, bool expanded);

    // Group headers in bold, items in regular "微软雅黑" at this size (points); a size
    // below 1 (no size was set up) keeps the fonts.
    void setFontSize(int pointSize);
    int fontSize() const { return m_itemFont.pointSize(); }

    // The filter of the filter box, with updates suspended.
    void FilterNavBar(const QString &text);
    // Expands every group when the first is collapsed, else collapses every group.
    void toggleExpandAll();

    void beginUpdate();
    void endUpdate();
    bool updatesSuspended() const { return m_updateLock > 0; }

    // Rectangles of shown rows in viewport coordinates; empty when the row is not shown.
    QRect itemRect(int item) const;
    QRect groupRect(int group) const;
    // The item under a viewport position, or -1.
    int itemAt(const QPoint &pos) const;
    // The shown rows, headers and items, top to bottom: the item of a row (-1 for a
    // header), its group, the row under a viewport position (-1 for none), and what a click
    // on a row does (a header expands or collapses, an item opens).
    int shownRowCount() const { return static_cast<int>(m_rows.size()); }
    int shownRowItem(int row) const { return m_rows.at(row).item; }
    int shownRowGroup(int row) const { return m_rows.at(row).group; }
    int shownRowAt(const QPoint &pos) const { return rowAt(pos); }
    void pressRow(int row);
    int hotItem() const { return m_hotItem; }
    int pressedItem() const { return m_pressedItem; }

    // The highlighted item, which Enter opens: after each filter the first shown match;
    // -1 when no item is shown.
    int currentItem() const { return m_currentItem; }
    // Moves the highlight by `step` shown items, stopping at the first and the last.
    void moveCurrentItem(int step);
    // Clicks the highlighted item, or the first item that the filter left visible when the
    // highlight is in no shown row (its group is collapsed); false when there is none.
    bool clickCurrentItem();
    // The highlight is drawn only while the keyboard works on the bar or its filter box.
    void setCurrentShown(bool shown);

signals:
    void itemClicked(int item);
    // Sent after each layout of the rows (one per fill, filter or expand when suspended).
    void rowsLaidOut();
    void currentItemChanged(int item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Row
    {
        int top = 0;
        int height = 0;
        int group = -1;
        int item = -1; // -1 for a group header
    };

    void forgetRows();
    void relayout();
    void updateScrollBar();
    int rowAt(const QPoint &pos) const;
    int rowOfItem(int item) const;
    int rowOfGroup(int group) const;
    QRect rowRect(int row) const;
    void setHotItem(int item);
    void setCurrentItem(int item);
    void scrollToRow(int row);
    void updateRow(int row);
    void paintGroup(QPainter &painter, const Row &row, const QRect &rect) const;
    void paintItem(QPainter &painter, const Row &row, const QRect &rect) const;

    NavBarContent m_content;
    QList<Row> m_rows;
    QList<int> m_rowOfItem;  // row index per item, -1 when not shown
    QList<int> m_rowOfGroup; // row index per group, -1 when hidden
    int m_contentHeight = 0;

    QFont m_groupFont;
    QFont m_itemFont;
    QFont m_hotFont;

    int m_updateLock = 0;
    bool m_layoutPending = false;
    int m_hotItem = -1;
    int m_pressedItem = -1;
    int m_pressedGroup = -1;
    int m_currentItem = -1;
    bool m_currentShown = false;
};
