#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// A filter condition of an in-memory table, in the filter syntax the dialogs build:
//     UserID = 'A01' and UserName like '%张%'
// Clauses are `name = 'literal'` or `name like 'pattern'`, joined by `and`; keywords and
// names ignore letter case; a quote inside a literal is doubled. As in the site databases,
// text compares without regard to letter case, and `=` ignores trailing blanks (char
// columns come padded). In a pattern `%` matches any run of characters; every other
// character, `_` included, stands for itself. A null value passes no clause.
class FilterCondition
{
public:
    // Gives the field position of a name, or -1 when there is no such field.
    using FieldLookup = std::function<int(const QString &name)>;

    // The empty condition: every row passes.
    FilterCondition() = default;

    // Throws AppError for text outside the syntax and for a name that is not a field.
    static FilterCondition parse(const QString &text, const FieldLookup &fieldIndex);

    // The text between single quotes, with each single quote inside doubled.
    static QString quotedLiteral(const QString &text);

    bool isEmpty() const { return m_clauses.isEmpty(); }
    bool matches(const QVariantList &row) const;

private:
    struct Clause
    {
        int field = -1;
        bool like = false;
        QString literal;           // `=`: without trailing blanks
        QStringList segments;      // `like`: the pattern split at '%'
    };

    static bool likeMatches(const Clause &clause, QStringView value);

    QList<Clause> m_clauses;
};
