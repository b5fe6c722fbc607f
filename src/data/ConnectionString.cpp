/*
 * Reads ADO connection strings with a single scanner, scan(), which walks the text once and hands
 * each entry, with the span of its value, to a visitor. parse() collects the entries so that a
 * repeated key replaces the earlier one. masked() uses the spans to rebuild the text with secret
 * values replaced. The lookups search the parsed list, ignoring case.
 */
#include "ConnectionString.h"

#include "DbError.h"

namespace {

// The message holds only the entry number and a fixed description, never any of the text, so no
// password can reach it.
[[noreturn]] void malformed(int entryNumber, const char *what)
{
    throw DbError(QStringLiteral("The connection string is malformed: entry %1 %2.")
                      .arg(entryNumber)
                      .arg(QString::fromLatin1(what)));
}

const QString MaskText = QStringLiteral("***");
const QString MalformedRest = QStringLiteral(";(the rest is left out: malformed)");

// Password, PWD and the provider-specific "... Password" keys.
bool isSecretKey(const QString &key)
{
    // Any key containing "password" in any case counts, so "Proxy Password" is masked too.
    return key.compare(QStringLiteral("PWD"), Qt::CaseInsensitive) == 0
           || key.contains(QStringLiteral("password"), Qt::CaseInsensitive);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

void ConnectionString::scan(const QString &text, const EntryVisitor &visit)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    int entryNumber = 0;
    while (i < n) {
        // Key: up to the first '=' (a doubled "==" stands for '=' in a key).
        QString key;
        // The key loop also stops at ';', so an entry without '=' ends here and is rejected below.
        while (i < n && text.at(i) != u';') {
            if (text.at(i) == u'=') {
                // Example: "a==b=1" gives the key "a=b" and the value "1".
                if (i + 1 < n && text.at(i + 1) == u'=') {
                    key += u'=';
                    i += 2;
                    continue;
                }
                break;
            }
            key += text.at(i++);
        }
        ++entryNumber;
        key = key.trimmed();
        // A ';' or the end of the text right after a blank key is an empty entry and is skipped.
        // Stepping past the end is harmless because the outer loop checks i < n.
        if (i >= n || text.at(i) == u';') {
            if (!key.isEmpty())
                malformed(entryNumber, "has no '='");
            ++i; // an empty entry (";;" or a trailing ';')
            continue;
        }
        if (key.isEmpty())
            malformed(entryNumber, "has no name before '='");
        ++i; // '='
        while (i < n && isBlank(text.at(i)))
            ++i;

        // The span starts after the skipped blanks, at the value itself or its opening quote, and
        // masked() replaces exactly this span.
        const qsizetype valueBegin = i;
        qsizetype valueEnd = i;
        QString value;
        if (i < n && (text.at(i) == u'"' || text.at(i) == u'\'')) {
            const QChar quote = text.at(i++);
            bool closed = false;
            while (i < n) {
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                malformed(entryNumber, "has a quoted value without its closing quote");
            valueEnd = i;
            while (i < n && isBlank(text.at(i)))
                ++i;
            // Only blanks may stand between the closing quote and the next ';' or the end.
            if (i < n && text.at(i) != u';')
                malformed(entryNumber, "has text after its closing quote");
        } else {
            while (i < n && text.at(i) != u';')
                value += text.at(i++);
            valueEnd = i;
            value = value.trimmed();
        }
        visit({key, value}, valueBegin, valueEnd);
        ++i; // ';'
    }
}

ConnectionString ConnectionString::parse(const QString &text)
{
    ConnectionString result;
    scan(text, [&result](const Entry &entry, qsizetype, qsizetype) {
        // The earlier entry is removed and the new one appended, so for "User ID=a;user id=b"
        // find() sees only b.
        for (qsizetype e = 0; e < result.m_entries.size(); ++e) {
            if (result.m_entries.at(e).key.compare(entry.key, Qt::CaseInsensitive) == 0) {
                result.m_entries.removeAt(e);
                break;
            }
        }
        result.m_entries.append(entry);
    });
    return result;
}

QString ConnectionString::masked(const QString &text)
{
    QString result;
    qsizetype copied = 0;
    qsizetype goodEnd = 0;
    try {
        scan(text, [&](const Entry &entry, qsizetype valueBegin, qsizetype valueEnd) {
            if (isSecretKey(entry.key)) {
                // Copies the text since the last masked value, then writes "***" for the whole
                // span including quotes: "PWD='x';A=1" becomes "PWD=***;A=1".
                result += QStringView(text).mid(copied, valueBegin - copied) + MaskText;
                copied = valueEnd;
            }
            // goodEnd marks where the last fully read value ends, which is the cut-off point if a
            // later entry throws.
            goodEnd = valueEnd;
        });
    } catch (const DbError &) {
        // Where the text stops making sense a password may hide anywhere in the rest: the
        // entries read so far stay, the rest is left out.
        return result + QStringView(text).mid(copied, goodEnd - copied) + MalformedRest;
    }
    return result + QStringView(text).mid(copied);
}

const ConnectionString::Entry *ConnectionString::find(QStringView key) const
{
    for (const Entry &entry : m_entries) {
        if (QStringView(entry.key).compare(key, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

bool ConnectionString::contains(const QString &key) const
{
    return find(key) != nullptr;
}

QString ConnectionString::value(const QString &key) const
{
    const Entry *entry = find(key);
    return entry ? entry->value : QString();
}

QString ConnectionString::firstValue(std::initializer_list<QStringView> keys) const
{
    // Keys are tried in the order given, not their order in the text, so the spelling listed first
    // wins when several are present.
    for (QStringView key : keys) {
        if (const Entry *entry = find(key))
            return entry->value;
    }
    return {};
}

bool ConnectionString::containsAny(std::initializer_list<QStringView> keys) const
{
    for (QStringView key : keys) {
        if (find(key))
            return true;
    }
    return false;
}
