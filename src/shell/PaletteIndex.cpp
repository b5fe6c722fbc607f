/*
 * Stores palette entries with normalized ids and a caption pinyin key, and ranks them per query.
 * search() turns each match into a Hit of match rank, recency, caption length and index, then
 * sorts only the first limit hits on those fields, in that order.
 */
#include "PaletteIndex.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace {

enum MatchRank { AtBeginning = 0, Inside = 1, NoMatch = 2 };

// Entries without a key, or not in recent, get INT_MAX and follow every recent one; with recent
// ["b", "a"], key "a" ranks 1.
int recentRank(const QString &key, const QStringList &recent)
{
    if (key.isEmpty())
        return INT_MAX;
    const qsizetype index = recent.indexOf(key);
    return index < 0 ? INT_MAX : static_cast<int>(index);
}

// Any id that starts with the query wins at once; otherwise an id that contains it gives Inside.
MatchRank idRank(const QStringList &ids, const QString &query)
{
    MatchRank best = NoMatch;
    for (const QString &id : ids) {
        if (id.startsWith(query))
            return AtBeginning;
        if (id.contains(query))
            best = Inside;
    }
    return best;
}

} // namespace

int PaletteIndex::add(const QString &caption, const QString &recentKey, const QStringList &ids)
{
    QStringList lowerIds;
    for (const QString &id : ids) {
        // Blank ids are dropped; the kept ones are trimmed and normalized like the query.
        if (!id.trimmed().isEmpty())
            lowerIds << PinyinKey::normalized(id.trimmed());
    }
    m_entries.append({caption, recentKey, lowerIds, PinyinKey(caption)});
    return size() - 1;
}

QList<int> PaletteIndex::search(const QString &query, const QStringList &recent, int limit) const
{
    struct Hit
    {
        int rank;
        int recent;
        qsizetype length;
        int index;
        bool operator<(const Hit &other) const
        {
            return std::tie(rank, recent, length, index) < std::tie(other.rank, other.recent, other.length, other.index);
        }
    };
    const QString text = PinyinKey::normalized(query.trimmed());
    QList<Hit> hits;
    for (int i = 0; i < size(); ++i) {
        const Entry &entry = m_entries.at(i);
        int rank = AtBeginning;
        if (!text.isEmpty()) {
            const int start = entry.key.matchStart(text);
            // The lower, better rank of caption and ids counts: a caption matched from its third
            // character, together with an id that starts with the query, gives AtBeginning.
            rank = std::min(start < 0 ? NoMatch : start == 0 ? AtBeginning : Inside, idRank(entry.ids, text));
            if (rank == NoMatch)
                continue;
        }
        const int recency = recentRank(entry.recentKey, recent);
        // Unfiltered, the list keeps the order of adding after the recent modules.
        hits.append({rank, recency, text.isEmpty() ? 0 : entry.caption.size(), i});
    }
    const qsizetype shown = std::min<qsizetype>(limit, hits.size());
    std::partial_sort(hits.begin(), hits.begin() + shown, hits.end());
    QList<int> result;
    result.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i)
        result << hits.at(i).index;
    return result;
}
