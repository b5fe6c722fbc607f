/*
 * Builds the search key of a caption and matches queries against it. The constructor lays every
 * text of every character end to end in one string, with a span per text, per-character offsets
 * into the spans, and two 64-bit masks of the ASCII characters present. Han readings come from a
 * process-wide cache that joins ICU's transliterators with the compiled-in table of further
 * readings. matchStart() first rules a query out through the masks. From each start character it
 * then walks on with advance(), which carries the query prefixes spelled so far as a bitmask,
 * until the whole query is spelled.
 */
#include "PinyinKey.h"

#include "platform/LogCategories.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <bit>
#include <memory>

namespace {

// Characters read more than one way, with every common reading, in code-point order.
struct FurtherReadings
{
    char16_t character;
    const char *readings; // separated by spaces
};
constexpr FurtherReadings furtherReadings[] = {
#include "PinyinReadings.inc"
};
static_assert(std::is_sorted(std::begin(furtherReadings), std::end(furtherReadings),
                             [](const FurtherReadings &a, const FurtherReadings &b) { return a.character < b.character; }),
              "the look-up below needs the readings in code-point order");

// Binary search over the sorted table; a character absent from it has no further readings.
QStringList dictionaryReadingsOf(QChar character)
{
    const auto *end = std::end(furtherReadings);
    const auto *found = std::lower_bound(std::begin(furtherReadings), end, character.unicode(),
                                         [](const FurtherReadings &entry, char16_t code) { return entry.character < code; });
    if (found == end || found->character != character.unicode())
        return {};
    return QString::fromLatin1(found->readings).split(u' ', Qt::SkipEmptyParts);
}

// ICU's transliterators are expensive to create and a caption repeats characters, so
// readings are looked up once per character and kept for the life of the process.
class ReadingCache
{
public:
    ReadingCache()
    {
        for (const char *id : {"Han-Latin", "Han-Latin/Names"}) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::Transliterator> transliterator(
                icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
            // A transliterator that cannot be created is logged and skipped, leaving fewer sources
            // of readings.
            if (U_FAILURE(status) || !transliterator) {
                qCWarning(lcShell).noquote() << "ICU has no transliterator" << QString::fromLatin1(id) << ':'
                                             << QString::fromLatin1(u_errorName(status));
                continue;
            }
            m_transliterators.push_back(std::move(transliterator));
        }
    }

    QStringList readingsOf(QChar character)
    {
        // One cache serves every key, so look-ups and insertions are serialized.
        const QMutexLocker locker(&m_mutex);
        const auto known = m_readings.constFind(character.unicode());
        if (known != m_readings.cend())
            return *known;
        QStringList readings;
        for (const auto &transliterator : m_transliterators) {
            icu::UnicodeString text(static_cast<UChar>(character.unicode()));
            transliterator->transliterate(text);
            const QString latin = QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
            // An unchanged character means this transliterator has no reading for it.
            if (latin == QString(character))
                continue;
            addReading(readings, latin);
        }
        for (const QString &reading : dictionaryReadingsOf(character)) {
            addReading(readings, reading);
            // The dictionary writes ü as v; users also type the u it is printed like.
            if (reading.contains(u'v'))
                addReading(readings, QString(reading).replace(u'v', u'u'));
        }
        // Stored even when empty, so a character is transliterated at most once.
        m_readings.insert(character.unicode(), readings);
        return readings;
    }

private:
    // Given lǜ, this adds lv, then lu, which normalized() leaves once the diaeresis and tone are
    // stripped; duplicates are skipped.
    static void addReading(QStringList &readings, const QString &latin)
    {
        QString reading = latin.trimmed().toLower();
        // Users type ü as v, or as the u it is printed like.
        if (reading.contains(QChar(0x00FC)) || reading.contains(QChar(0x01DA)) || reading.contains(QChar(0x01D8))
            || reading.contains(QChar(0x01DC)) || reading.contains(QChar(0x01D6))) {
            QString typedAsV = reading;
            for (const QChar umlaut : {QChar(0x00FC), QChar(0x01D6), QChar(0x01D8), QChar(0x01DA), QChar(0x01DC)})
                typedAsV.replace(umlaut, u'v');
            if (!readings.contains(typedAsV))
                readings << typedAsV;
        }
        reading = PinyinKey::normalized(reading);
        if (!reading.isEmpty() && !readings.contains(reading))
            readings << reading;
    }

    QMutex m_mutex;
    std::vector<std::unique_ptr<icu::Transliterator>> m_transliterators;
    QHash<char16_t, QStringList> m_readings;
};

ReadingCache &readingCache()
{
    static ReadingCache cache;
    return cache;
}

} // namespace

// If 销 reads only xiao and 售 only shou, the caption 销售 gives m_texts 销xiao售shou, spans {0,1} {1,4}
// {5,1} {6,4}, and m_firstReading [0, 2, 4].
PinyinKey::PinyinKey(const QString &caption)
{
    m_firstReading.reserve(caption.size() + 1);
    for (const QChar character : caption) {
        m_firstReading << m_readings.size();
        QStringList texts{normalized(QString(character))};
        if (character.script() == QChar::Script_Han)
            texts << readingsOf(character);
        for (const QString &text : std::as_const(texts)) {
            // A character made only of non-spacing marks normalizes to empty and gets no span.
            if (text.isEmpty())
                continue;
            m_readings << Reading{m_texts.size(), text.size()};
            m_texts += text;
        }
    }
    m_firstReading << m_readings.size();
    // Only ASCII is recorded, so mayHold() lets any other query character through.
    for (const QChar character : std::as_const(m_texts)) {
        const char16_t code = character.unicode();
        if (code < 64)
            m_asciiLow |= quint64(1) << code;
        else if (code < 128)
            m_asciiHigh |= quint64(1) << (code - 64);
    }
}

bool PinyinKey::mayHold(QStringView query) const
{
    for (const QChar character : query) {
        const char16_t code = character.unicode();
        if ((code < 64 && !(m_asciiLow & (quint64(1) << code)))
            || (code >= 64 && code < 128 && !(m_asciiHigh & (quint64(1) << (code - 64)))))
            return false;
    }
    return true;
}

QString PinyinKey::normalized(const QString &text)
{
    // Pure ASCII has nothing to decompose, so lower-casing is enough.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar character) { return character.unicode() < 128; }))
        return text.toLower();
    const QString decomposed = text.toLower().normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        // Decomposition splits accents and tone marks into non-spacing marks, which are dropped
        // here: Zhōng becomes zhong.
        if (character.category() != QChar::Mark_NonSpacing)
            result += character;
    }
    return result;
}

QStringList PinyinKey::readingsOf(QChar character)
{
    if (character.script() != QChar::Script_Han)
        return {};
    return readingCache().readingsOf(character);
}

// Bit j of consumed: the first j query characters are spelled by the characters so far.
// The result holds the same after the character takes a beginning of one of its texts.
quint64 PinyinKey::advance(int character, quint64 consumed, QStringView query) const
{
    // With query xs and 销 having the texts 销 and xiao, consumed 1 (bit 0) matches x against xiao
    // and yields bit 1; then 售's shou, from bit 1, matches s and sets bit 2, the whole query.
    quint64 next = 0;
    const qsizetype queryLength = query.size();
    for (qsizetype r = m_firstReading.at(character); r < m_firstReading.at(character + 1); ++r) {
        const Reading &reading = m_readings.at(r);
        const QChar *text = m_texts.constData() + reading.start;
        // Visits each set bit of consumed, lowest first, clearing it with rest & (rest - 1).
        for (quint64 rest = consumed; rest != 0; rest &= rest - 1) {
            const int j = std::countr_zero(rest);
            // Every matched length k + 1 is a non-empty beginning, so each one marks the prefix j
            // + k + 1 as spelled.
            for (qsizetype k = 0; k < reading.length && j + k < queryLength && text[k] == query[j + k]; ++k)
                next |= quint64(1) << (j + k + 1);
        }
    }
    return next;
}

int PinyinKey::matchStart(QStringView query) const
{
    if (query.isEmpty())
        return 0;
    // At most 63 characters keep the bit 1 << size within a 64-bit mask.
    if (query.size() > maxQueryLength || !mayHold(query))
        return -1;
    const quint64 whole = quint64(1) << query.size();
    const int characters = static_cast<int>(m_firstReading.size()) - 1;
    for (int start = 0; start < characters; ++start) {
        // Bit 0 means the empty prefix is spelled before the start character.
        quint64 consumed = 1;
        // Zero means no prefix can go on, so the later characters are skipped.
        for (int character = start; character < characters && consumed != 0; ++character) {
            consumed = advance(character, consumed, query);
            if (consumed & whole)
                return start;
        }
    }
    return -1;
}
