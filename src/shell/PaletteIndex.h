#pragma once

#include "PinyinKey.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the command palette searches: modules, desks and commands, each with its caption's
// pinyin key and, for a module, its ids. Built once per catalogue load; a search only
// matches and sorts. No widgets.
class PaletteIndex
{
public:
    struct Entry
    {
        QString caption;
        QString recentKey; // the module key for a module, empty for a desk or command
        QStringList ids;   // module id and sbID, lower case
        PinyinKey key;
    };

    void clear() { m_entries.clear(); }
    // Returns the index of the new entry.
    int add(const QString &caption, const QString &recentKey = {}, const QStringList &ids = {});
    int size() const { return static_cast<int>(m_entries.size()); }
    const Entry &entry(int index) const { return m_entries.at(index); }

    // The entries that match the query, best first, at most limit: a match at the
    // beginning (of the caption, its initials or pinyin, or an id) before one inside; among
    // equals the more recent module (recent: keys, newest first), then the shorter caption,
    // then the order of adding. An empty (or blank) query lists the recent modules in their
    // order, then every other entry.
    QList<int> search(const QString &query, const QStringList &recent, int limit) const;

private:
    QList<Entry> m_entries;
};
