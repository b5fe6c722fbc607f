#pragma once

#include <QTabBar>

// The strip of module tabs (cxTabControl1), drawn by the shell itself: the active tab
// orange inside a grey border with a white caption and the close mark " ×", the others
// with a black caption on the window colour. Only the active tab can be closed: a click on
// its close mark emits tabCloseRequested. Tabs can be reordered by dragging.
//
// A long caption is drawn cut with "…" to at most MaxCaptionCharacters wide characters,
// and the full caption is the tab's tool tip; tabText() keeps the full caption, which the
// open-form registry and the module windows are matched on.
//
// While a window that owns no tab is in front (the operator desk), the current tab is drawn
// like the others: the strip then marks no tab, as that desk selects none.
class ModuleTabBar : public QTabBar
{
    Q_OBJECT

public:
    // The caption whose tab shows no close mark.
    static const QString NoCloseCaption;
    // The close mark's left edge lies this far left of the tab's right edge.
    static constexpr int CloseMarkOffset = 25;
    // The widest caption drawn, in wide (Chinese) characters of the bar's font.
    static constexpr int MaxCaptionCharacters = 24;

    explicit ModuleTabBar(QWidget *parent = nullptr);

    // Index of the tab with exactly this caption, or -1.
    int indexOfCaption(const QString &caption) const;
    // The caption as the tab draws it: cut with "…" when it is wider than allowed.
    QString shownCaption(int index) const;
    // Where a click closes the active tab, in the bar's coordinates; empty when the tab at
    // `index` shows no close mark.
    QRect closeMarkRect(int index) const;

    // Whether the current tab is drawn as the active one (with its close mark).
    bool isCurrentShown() const { return m_currentShown; }
    void setCurrentShown(bool shown);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool showsCloseMark(int index) const;
    bool onCloseMark(const QPoint &pos) const;
    int maxCaptionWidth() const;

    bool m_closePressed = false;
    bool m_currentShown = true;
};
