#pragma once

#include "PinyinKey.h"

#include <QList>
#include <QString>

// The groups and items of the navigation bar and the rules that filter, expand and
// collapse them. No widgets: NavBar draws what this holds.
class NavBarContent
{
public:
    struct Group
    {
        QString caption;
        bool expanded = true;
        bool visible = true;
        QList<int> items; // indexes of the linked items, in display order
    };

    struct Item
    {
        QString caption;
        QString upperCaption; // the caption upper-cased once, for the filter
        PinyinKey key;        // and its pinyin, also built once
        int tag = 0;
        int group = -1;
        bool visible = true;
    };

    void clear();
    // Returns the index of the new group.
    int addGroup(const QString &caption, bool expanded);
    // Links a new item into the group; returns the index of the item.
    int addItem(int group, const QString &caption, int tag);

    int groupCount() const { return static_cast<int>(m_groups.size()); }
    int itemCount() const { return static_cast<int>(m_items.size()); }
    const Group &group(int index) const { return m_groups.at(index); }
    const Item &item(int index) const { return m_items.at(index); }
    void setGroupExpanded(int group, bool expanded);

    // An empty text shows every item; otherwise an item stays visible when its caption
    // contains the text, both upper-cased by the system locale, or when the text spells
    // the caption's pinyin or initials (PinyinKey). The text is not trimmed.
    // Every group but the first is then visible only while one of its items is.
    void filter(const QString &text);
    // Every group takes the opposite of the first group's expanded state. False, and
    // nothing changes, without groups.
    bool toggleExpandAll();
    // The first item that the filter left visible, in group order; -1 when none.
    int firstVisibleItem() const;

private:
    QList<Group> m_groups;
    QList<Item> m_items;
};
