#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The search key of one caption: for every character the texts a user may type for it.
// A character stands for itself (lower case, without accents); a Han character also for
// each of its pinyin readings, without tone marks, from ICU's Han-to-Latin
// transliterators: "Han-Latin" gives the common reading, "Han-Latin/Names" the reading in
// names, which is how ICU tells the second reading of characters such as 重 (zhong/chong),
// 长 (zhang/chang), 单 (dan/shan) or 乐 (le/yue). The readings ICU has neither way (行 hang,
// 都 du, 还 huan, 会 kuai) come from an input method's dictionary, built in at compile time.
// ü is typed as v or u.
//
// A query matches from a character on when consecutive characters each take a non-empty
// beginning of one of their texts and together spell the whole query: "xsdd" (initials),
// "xiaoshou" (full pinyin), "xiaoshoudd" (both) and "销售" all match 销售订单. Built once
// per caption, so that a keystroke only matches.
class PinyinKey
{
public:
    // Queries longer than this match no key (the caption's own text is still searched).
    static constexpr int maxQueryLength = 63;

    PinyinKey() = default;
    explicit PinyinKey(const QString &caption);

    // The query as keys hold text: lower case, tone marks and accents removed.
    static QString normalized(const QString &text);
    // The readings of the character, normalized; empty for a character that is not Han.
    static QStringList readingsOf(QChar character);

    // The first character from which the normalized query matches; -1 when it matches
    // nowhere. An empty query matches at 0.
    int matchStart(QStringView query) const;
    bool matches(QStringView query) const { return matchStart(query) >= 0; }

private:
    struct Reading
    {
        qsizetype start = 0; // in m_texts
        qsizetype length = 0;
    };

    quint64 advance(int character, quint64 consumed, QStringView query) const;
    // False when a query character occurs in no text of the key: most captions are
    // ruled out here, before any matching.
    bool mayHold(QStringView query) const;

    QString m_texts;             // every reading of every character, one after the other
    QList<Reading> m_readings;   // in character order
    QList<qsizetype> m_firstReading; // per character, its first reading; one more at the end
    quint64 m_asciiLow = 0;  // which characters below 64 occur in the texts
    quint64 m_asciiHigh = 0; // which of 64..127
};
