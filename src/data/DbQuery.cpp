/*
 * Runs statements through PreparedQuery and adds two text scanners. One lists the named
 * placeholders of a statement and skips quoted text; the other tells whether a statement begins
 * with SELECT.
 */
#include "DbQuery.h"

#include "PreparedQuery.h"

namespace {

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

} // namespace

namespace DbQuery {

QSqlQuery run(Database &db, const QString &statement, const QVariantMap &params, int timeoutSeconds, Retry retry)
{
    PreparedQuery query(db, statement, timeoutSeconds, retry);
    return std::move(query.run(params));
}

int execute(Database &db, const QString &statement, const QVariantMap &params, int timeoutSeconds)
{
    // The QSqlQuery is kept only long enough to read the affected-row count.
    const QSqlQuery query = run(db, statement, params, timeoutSeconds);
    return query.numRowsAffected();
}

QVariant scalar(Database &db, const QString &statement, const QVariantMap &params, int timeoutSeconds)
{
    QSqlQuery query = run(db, statement, params, timeoutSeconds);
    return query.next() ? query.value(0) : QVariant();
}

QStringList placeholderNames(const QString &statement)
{
    QStringList names;
    // Null while outside quotes; otherwise the character that ends the quoted run, which is ']'
    // for a bracketed name.
    QChar closingQuote;
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = statement.at(i);
        if (!closingQuote.isNull()) {
            if (c == closingQuote)
                closingQuote = QChar();
            continue;
        }
        // A doubled quote such as 'it''s' closes the run and reopens it at once, so the whole run
        // stays skipped.
        if (c == u'\'' || c == u'"' || c == u'`') {
            closingQuote = c;
        } else if (c == u'[') {
            closingQuote = u']';
        } else if (c == u':' && (i == 0 || statement.at(i - 1) != u':') && i + 1 < n && isNameChar(statement.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(statement.at(end)))
                ++end;
            const QString name = statement.mid(i + 1, end - i - 1);
            if (!names.contains(name))
                names << name;
            // The loop's increment then lands on the first character after the name.
            i = end - 1;
        }
    }
    return names;
}

bool isRead(const QString &statement)
{
    const qsizetype n = statement.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = statement.at(i);
        if (c.isSpace() || c == u'(') {
            ++i;
        } else if (statement.mid(i, 2) == u"--") {
            const qsizetype end = statement.indexOf(u'\n', i);
            i = end < 0 ? n : end + 1;
        } else if (statement.mid(i, 2) == u"/*") {
            const qsizetype end = statement.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed comment ends the scan, which leaves an empty first word and so gives
            // false.
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype end = i;
    while (end < n && isNameChar(statement.at(end)))
        ++end;
    // The whole first word must be select: selectx, or a statement starting with WITH, gives
    // false.
    return QStringView(statement).mid(i, end - i).compare(u"select", Qt::CaseInsensitive) == 0;
}

} // namespace DbQuery
