/*
 * Parses the dialogs' filter text into clauses and tests in-memory rows against them. A
 * ConditionReader walks the text once; each of its methods skips blanks and takes one token.
 * parse() asks it for a name, an operator and a quoted value in turn, with 'and' between clauses.
 * Each clause keeps its field position and either the literal without trailing blanks or the like
 * pattern split at '%', so matches() does no parsing per row.
 */
#include "FilterCondition.h"

#include "platform/AppError.h"

namespace {

// Only spaces count as padding; tabs and newlines stay.
QStringView withoutTrailingBlanks(QStringView text)
{
    qsizetype size = text.size();
    while (size > 0 && text.at(size - 1) == u' ')
        --size;
    return text.first(size);
}

// Reads the condition text left to right; every method throws AppError at the first fault.
class ConditionReader
{
public:
    explicit ConditionReader(const QString &text)
        : m_text(text)
    {
    }

    bool atEnd()
    {
        skipBlanks();
        return m_position >= m_text.size();
    }

    QString name()
    {
        skipBlanks();
        const qsizetype start = m_position;
        // A name ends at a blank, '=' or a quote, so UserID='A01' needs no blanks around the
        // operator.
        while (m_position < m_text.size() && !m_text.at(m_position).isSpace() && m_text.at(m_position) != u'='
               && m_text.at(m_position) != u'\'')
            ++m_position;
        if (m_position == start)
            fail(QStringLiteral("a field name"));
        return m_text.mid(start, m_position - start);
    }

    // True for `like`, false for `=`.
    bool likeOperator()
    {
        skipBlanks();
        if (m_position < m_text.size() && m_text.at(m_position) == u'=') {
            ++m_position;
            return false;
        }
        if (keyword(u"like"))
            return true;
        // fail() never returns, so no value is needed after it.
        fail(QStringLiteral("'=' or 'like'"));
    }

    QString literal()
    {
        skipBlanks();
        if (m_position >= m_text.size() || m_text.at(m_position) != u'\'')
            fail(QStringLiteral("a quoted value"));
        QString value;
        for (++m_position; m_position < m_text.size(); ++m_position) {
            if (m_text.at(m_position) != u'\'') {
                value.append(m_text.at(m_position));
            } else if (m_position + 1 < m_text.size() && m_text.at(m_position + 1) == u'\'') {
                value.append(u'\'');
                ++m_position;
            } else {
                ++m_position;
                return value;
            }
        }
        throw AppError(QStringLiteral("Filter condition \"%1\": unterminated quoted value").arg(m_text));
    }

    void andKeyword()
    {
        skipBlanks();
        if (!keyword(u"and"))
            fail(QStringLiteral("'and'"));
    }

private:
    void skipBlanks()
    {
        while (m_position < m_text.size() && m_text.at(m_position).isSpace())
            ++m_position;
    }

    // A keyword followed by a blank or a quote, without regard to case.
    bool keyword(QStringView word)
    {
        const QStringView rest = QStringView(m_text).mid(m_position);
        // A keyword at the very end of the text does not match, so a condition ending in 'and'
        // reports that 'and' was expected.
        if (!rest.startsWith(word, Qt::CaseInsensitive) || rest.size() == word.size())
            return false;
        const QChar next = rest.at(word.size());
        if (!next.isSpace() && next != u'\'')
            return false;
        m_position += word.size();
        return true;
    }

    [[noreturn]] void fail(const QString &expected) const
    {
        // Positions are reported counting from 1.
        throw AppError(QStringLiteral("Filter condition \"%1\": %2 expected at position %3")
                           .arg(m_text, expected)
                           .arg(m_position + 1));
    }

    // A reference: the reader must not outlive the text it was given.
    const QString &m_text;
    qsizetype m_position = 0;
};

} // namespace

FilterCondition FilterCondition::parse(const QString &text, const FieldLookup &fieldIndex)
{
    FilterCondition condition;
    ConditionReader reader(text);
    // Empty or blank text yields the empty condition, which every row passes.
    if (reader.atEnd())
        return condition;
    for (;;) {
        Clause clause;
        const QString name = reader.name();
        clause.field = fieldIndex(name);
        if (clause.field < 0)
            throw AppError(QStringLiteral("Filter condition \"%1\": no field named %2").arg(text, name));
        clause.like = reader.likeOperator();
        const QString literal = reader.literal();
        if (clause.like)
            clause.segments = literal.split(u'%');
        else
            clause.literal = withoutTrailingBlanks(literal).toString();
        condition.m_clauses.append(clause);
        if (reader.atEnd())
            return condition;
        reader.andKeyword();
    }
}

QString FilterCondition::quotedLiteral(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

bool FilterCondition::matches(const QVariantList &row) const
{
    for (const Clause &clause : m_clauses) {
        // The row must hold every field position the lookup gave at parse time.
        const QVariant &value = row.at(clause.field);
        if (value.isNull())
            return false;
        const QString text = value.toString();
        const bool passes = clause.like
            ? likeMatches(clause, text)
            : withoutTrailingBlanks(text).compare(clause.literal, Qt::CaseInsensitive) == 0;
        if (!passes)
            return false;
    }
    return true;
}

// Segments between '%' are found left to right; the first must begin the value and the
// last must end it unless the pattern begins or ends with '%' (an empty segment there).
bool FilterCondition::likeMatches(const Clause &clause, QStringView value)
{
    const QStringList &segments = clause.segments;
    // Without '%', the whole value must equal the pattern, ignoring case.
    if (segments.size() == 1)
        return value.compare(segments.first(), Qt::CaseInsensitive) == 0;
    const QString &head = segments.first();
    const QString &tail = segments.last();
    if (!value.startsWith(head, Qt::CaseInsensitive))
        return false;
    qsizetype position = head.size();
    for (qsizetype i = 1; i < segments.size() - 1; ++i) {
        // Each middle segment is taken at its first place after the previous one.
        const qsizetype found = value.indexOf(segments.at(i), position, Qt::CaseInsensitive);
        if (found < 0)
            return false;
        position = found + segments.at(i).size();
    }
    // The tail must fit after the last segment matched: pattern 'ab%b' fails on ab, whose final b
    // is already part of the head.
    return value.size() - position >= tail.size() && value.endsWith(tail, Qt::CaseInsensitive);
}
