#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QMetaObject>

class NavBar;

// What a screen reader sees of the navigation bar: a tree whose children are the shown
// rows, group headers (expandable) and module items, each with a press action (a header
// expands or collapses, an item opens its module); the highlighted item is the current one.
// The bar draws its rows itself, so without this they would be invisible to assistive tools.
class NavBarAccessible : public QAccessibleWidget
{
public:
    explicit NavBarAccessible(NavBar *navBar);
    ~NavBarAccessible() override;

    // Lets Qt create this interface for every NavBar; installed once per process.
    static void installFactory();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    NavBar *navBar() const;
    // Row interfaces refer to rows by index: they go with every new layout.
    void forgetRows() const;

    mutable QList<QAccessible::Id> m_rowIds;
    QMetaObject::Connection m_laidOut;
};
