#include "ConnectionString.h"

#include "DbError.h"

namespace {

[[noreturn]] void malformed(int entryNumber, const char *what)
{
    throw DbError(QStringLiteral("The connection string is malformed: entry %1 %2.")
                      .arg(entryNumber)
                      .arg(QString::fromLatin1(what)));
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

ConnectionString ConnectionString::parse(const QString &text)
{
    ConnectionString result;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int entryNumber = 0;
    while (i < n) {
        // Key: up to the first '=' (a doubled "==" stands for '=' in a key).
        QString key;
        while (i < n && text.at(i) != u';') {
            if (text.at(i) == u'=') {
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
            while (i < n && isBlank(text.at(i)))
                ++i;
            if (i < n && text.at(i) != u';')
                malformed(entryNumber, "has text after its closing quote");
        } else {
            while (i < n && text.at(i) != u';')
                value += text.at(i++);
            value = value.trimmed();
        }
        ++i; // ';'

        for (qsizetype e = 0; e < result.m_entries.size(); ++e) {
            if (result.m_entries.at(e).key.compare(key, Qt::CaseInsensitive) == 0) {
                result.m_entries.removeAt(e);
                break;
            }
        }
        result.m_entries.append({key, value});
    }
    return result;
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
