#pragma once

#include <QLineEdit>

class NavBar;
class QAction;

// The filter box above the navigation bar (edtNavBarFilterText). Every change of its
// text filters the bar. Button 0, on the left, shows a search glyph and does nothing;
// button 1, on the right, empties the box and is shown only while the text holds more
// than blanks. Enter opens the first item that the filter left visible.
class NavBarFilterBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit NavBarFilterBox(NavBar *navBar, QWidget *parent = nullptr);

    void FilterButtonClick(int index);
    // 0: search, 1: clear.
    QAction *button(int index) const;

private:
    void filterTextChanged(const QString &text);
    void showClearButton(bool shown);

    NavBar *m_navBar;
    QAction *m_searchButton;
    QAction *m_clearButton;
};
