#pragma once

#include <QList>
#include <QString>

#include <functional>

// An ADO connection string ("Provider=SQLOLEDB.1;Data Source=srv;Password=...") split into
// its entries by the ADO rules: entries separated by ';', keys compared without regard to
// case and trimmed, values trimmed unless quoted; a value in single or double quotes may hold
// ';' and '=' and writes its own quote character doubled; a key repeated later wins.
// Parsing throws DbError for a malformed text; the message names the entry by number and
// never quotes any part of the text, which may hold a password.
class ConnectionString
{
public:
    static ConnectionString parse(const QString &text);
    // The text for a log line: the value of every password key (Password, PWD, "... Password")
    // replaced by "***", quotes included; the rest unchanged. Of a malformed text only the
    // entries before the fault are kept. A malformed text does not throw.
    static QString masked(const QString &text);

    bool contains(const QString &key) const;
    // Empty text for an absent key.
    QString value(const QString &key) const;
    // The first of the keys present, for keys that have several spellings ("User ID", "UID").
    QString firstValue(std::initializer_list<QStringView> keys) const;
    bool containsAny(std::initializer_list<QStringView> keys) const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    // Called for each entry with the span of its value in the text (quotes included).
    using EntryVisitor = std::function<void(const Entry &entry, qsizetype valueBegin, qsizetype valueEnd)>;
    // Walks the entries by the rules above; throws DbError for a malformed text.
    static void scan(const QString &text, const EntryVisitor &visit);
    const Entry *find(QStringView key) const;

    QList<Entry> m_entries;
};
