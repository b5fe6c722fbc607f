/*
 * Keeps groups and items in two flat lists linked both ways by index: an item records its group,
 * and a group lists its items in order. Captions are upper-cased and keyed in pinyin once, when
 * added, so filter() only compares; it sets item visibility first and derives group visibility
 * from it.
 */
#include "NavBarContent.h"

#include <QLocale>

#include <algorithm>

void NavBarContent::clear()
{
    m_groups.clear();
    m_items.clear();
}

int NavBarContent::addGroup(const QString &caption, bool expanded)
{
    Group group;
    group.caption = caption;
    group.expanded = expanded;
    m_groups.append(group);
    return groupCount() - 1;
}

int NavBarContent::addItem(int group, const QString &caption, int tag)
{
    Item item;
    item.caption = caption;
    item.upperCaption = QLocale::system().toUpper(caption);
    item.key = PinyinKey(caption);
    item.tag = tag;
    item.group = group;
    m_items.append(item);
    const int index = itemCount() - 1;
    // group must be the index of an existing group.
    m_groups[group].items.append(index);
    return index;
}

void NavBarContent::setGroupExpanded(int group, bool expanded)
{
    m_groups[group].expanded = expanded;
}

void NavBarContent::filter(const QString &text)
{
    if (text.isEmpty()) {
        for (Item &item : m_items)
            item.visible = true;
    } else {
        // The plain caption is compared upper-cased, and the pinyin key with the normalized text.
        const QString upperText = QLocale::system().toUpper(text);
        const QString typed = PinyinKey::normalized(text);
        for (Item &item : m_items)
            item.visible = item.upperCaption.contains(upperText) || item.key.matches(typed);
    }
    for (int g = 1; g < groupCount(); ++g) {
        Group &group = m_groups[g];
        group.visible = std::any_of(group.items.cbegin(), group.items.cend(),
                                    [this](int item) { return m_items.at(item).visible; });
    }
}

bool NavBarContent::toggleExpandAll()
{
    if (m_groups.isEmpty())
        return false;
    // For example, a collapsed first group makes every group expand, even those already expanded.
    const bool expand = !m_groups.constFirst().expanded;
    for (Group &group : m_groups)
        group.expanded = expand;
    return true;
}

int NavBarContent::firstVisibleItem() const
{
    for (const Group &group : m_groups) {
        if (!group.visible)
            continue;
        // A visible group can still hold filtered-out items, so each item is checked.
        for (int item : group.items) {
            if (m_items.at(item).visible)
                return item;
        }
    }
    return -1;
}
