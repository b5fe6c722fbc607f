#pragma once

#include <QLineEdit>

class NavBar;
class QAction;

// The filter box above the navigation bar (edtNavBarFilterText). Every change of its
// text filters the bar. Button 0, on the left, shows a search glyph and does nothing;
// button 1, on the right, empties the box and is shown only while the text holds more
// than blanks. Up and Down move the bar's highlight through the matches and Enter opens
// the highlighted one, which the box also names to a screen reader.
class NavBarFilterBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit NavBarFilterBox(NavBar *navBar, QWidget *parent = nullptr);

    void FilterButtonClick(int index);
    // 0: search, 1: clear.
    QAction *button(int index) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void filterTextChanged(const QString &text);
    void showClearButton(bool shown);

    NavBar *m_navBar;
    QAction *m_searchButton;
    QAction *m_clearButton;
};
