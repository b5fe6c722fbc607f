// The ADO connection-string parser and its mapping to the three backends on any text:
// refusals are DbError whose message never holds the password; the masked log text never
// holds it either; an SQLite file named relatively stays in the program folder; the ODBC
// text for SQL Server holds exactly the attributes it is built from, the password whole.
#include "FuzzSupport.h"

#include "data/ConnectionString.h"
#include "data/ConnectionTarget.h"
#include "data/DbError.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QMap>

namespace {

// ODBC attributes: key=value pairs separated by ';', a value in braces with '}' doubled.
QMap<QString, QString> odbcAttributes(const QString &text)
{
    QMap<QString, QString> result;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype equals = text.indexOf(u'=', i);
        FUZZ_CHECK(equals > i, QStringLiteral("an ODBC attribute without a key"));
        const QString key = text.mid(i, equals - i);
        FUZZ_CHECK(!result.contains(key), QStringLiteral("an ODBC attribute given twice: ") + key);
        i = equals + 1;
        QString value;
        if (i < text.size() && text[i] == u'{') {
            for (++i;; ++i) {
                FUZZ_CHECK(i < text.size(), QStringLiteral("an unclosed ODBC value"));
                if (text[i] == u'}') {
                    if (i + 1 < text.size() && text[i + 1] == u'}') {
                        value += u'}';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i];
            }
        } else {
            const qsizetype end = text.indexOf(u';', i);
            value = text.mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? text.size() : end;
        }
        result.insert(key, value);
        FUZZ_CHECK(i == text.size() || text[i] == u';', QStringLiteral("text after an ODBC value"));
        ++i;
    }
    return result;
}

// A password that cannot turn up in a message by chance: long, with letters and digits.
bool distinctive(const QString &password)
{
    bool letter = false, digit = false;
    for (QChar c : password) {
        letter = letter || c.isLetter();
        digit = digit || c.isDigit();
    }
    return password.size() >= 6 && letter && digit && !password.contains(u'*');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzzBytes(data, size));
    const QString programFolder = scratchFolder().path();
    ProgramFolder::setPath(programFolder);

    QString password;
    try {
        const ConnectionString entries = ConnectionString::parse(text);
        password = entries.firstValue({u"Password", u"PWD"});
    } catch (const DbError &) {
    }
    const QString masked = ConnectionString::masked(text);
    if (distinctive(password) && text.count(password) == 1)
        FUZZ_CHECK(!masked.contains(password), masked);

    try {
        const ConnectionTarget target = ConnectionTarget::fromConnectionString(text);
        switch (target.backend) {
        case DbBackend::Sqlite: {
            const QString file = ConnectionString::parse(text).value(QStringLiteral("Data Source")).trimmed();
            if (!QDir::isAbsolutePath(file))
                FUZZ_CHECK(target.databaseName.startsWith(programFolder + u'/'), target.databaseName);
            break;
        }
        case DbBackend::SqlServer: {
            const QMap<QString, QString> odbc = odbcAttributes(target.databaseName);
            FUZZ_CHECK(odbc.value(QStringLiteral("PWD")) == target.password, target.databaseName);
            FUZZ_CHECK(odbc.value(QStringLiteral("UID")) == target.userName, target.databaseName);
            for (const QString &key : odbc.keys()) {
                static const QStringList known = {QStringLiteral("DRIVER"), QStringLiteral("Server"),
                                                  QStringLiteral("Port"), QStringLiteral("Database"),
                                                  QStringLiteral("UID"), QStringLiteral("PWD"),
                                                  QStringLiteral("ClientCharset")};
                FUZZ_CHECK(known.contains(key), target.databaseName);
            }
            break;
        }
        case DbBackend::Postgres:
            FUZZ_CHECK(target.port >= 1 && target.port <= 65535, QString::number(target.port));
            break;
        }
    } catch (const AppError &error) {
        if (distinctive(password) && text.count(password) == 1)
            FUZZ_CHECK(!error.message().contains(password), error.message());
    }
    return 0;
}
