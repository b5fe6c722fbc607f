/*
 * Turns a parsed ADO connection string into a Qt SQL driver name and its settings for one of three
 * backends. The Provider entry selects SQL Server over ODBC and FreeTDS, SQLite, or PostgreSQL.
 * Each builder reads and validates its own keys and throws DbError through unusable() on any value
 * it cannot use. The SQL Server and PostgreSQL builders also fold in what the client adds
 * (application name, workstation, time-out limit) and share connectTimeout().
 */
#include "ConnectionTarget.h"

#include "ConnectionString.h"
#include "DbError.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr int DefaultConnectTimeoutSeconds = 15; // ADO's default
constexpr int DefaultSqlServerPort = 1433;
constexpr int DefaultPostgresPort = 5432;

[[noreturn]] void unusable(const QString &what)
{
    throw DbError(QStringLiteral("The connection string cannot be used: ") + what);
}

// Accepts 1 to 65535 after trimming. Anything else, including empty text, throws; the message
// names the key but never the value.
int parsePort(const QString &text, const char *key)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        unusable(QStringLiteral("%1 is not a port number.").arg(QLatin1String(key)));
    return port;
}

int connectTimeout(const ConnectionString &entries, const ConnectionClient &client)
{
    // The first of the three spellings present decides. With none present, the default stays.
    const QString text = entries.firstValue({u"Connect Timeout", u"Connection Timeout", u"Timeout"});
    int seconds = DefaultConnectTimeoutSeconds;
    if (!text.isEmpty()) {
        bool ok = false;
        seconds = text.toInt(&ok);
        if (!ok || seconds < 0)
            unusable(QStringLiteral("Connect Timeout is not a number of seconds."));
    }
    const int limit = client.connectTimeoutLimit;
    // A positive limit caps the value: with a limit of 10, a requested 0 (no time-out) or 30
    // becomes 10, while 5 stays 5. Without a limit the requested value passes unchanged.
    return limit > 0 && (seconds == 0 || seconds > limit) ? limit : seconds;
}

bool isSwitchedOn(const QString &value)
{
    const QString v = value.trimmed().toLower();
    // Only these three words turn the setting on, compared after trimming and lowercasing.
    // "false", "no" or anything else leaves it off.
    return v == u"sspi" || v == u"true" || v == u"yes";
}

QString required(const ConnectionString &entries, std::initializer_list<QStringView> keys, const char *name)
{
    // The value is trimmed before the check, so a key holding only blanks counts as missing.
    const QString value = entries.firstValue(keys).trimmed();
    if (value.isEmpty())
        unusable(QStringLiteral("%1 is missing.").arg(QLatin1String(name)));
    return value;
}

// An ODBC attribute value in braces, so that ';', '=' and '}' inside it stay part of it.
QString odbcValue(const QString &value)
{
    QString escaped = value;
    // Example: "a}b" becomes "{a}}b}".
    escaped.replace(u'}', QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

// A libpq connection option value in quotes. Qt's driver turns every ';' of the options into
// a blank, so none may be part of a value.
QString libpqValue(QString value)
{
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again; it's becomes 'it\'s'.
    value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'")).replace(u';', u' ');
    return u'\'' + value + u'\'';
}

ConnectionTarget sqlServerTarget(const ConnectionString &entries, const ConnectionClient &client)
{
    if (isSwitchedOn(entries.value(QStringLiteral("Integrated Security")))
        || isSwitchedOn(entries.value(QStringLiteral("Trusted_Connection")))) {
        unusable(QStringLiteral("integrated Windows security (Integrated Security / Trusted_Connection) is "
                                "not available through FreeTDS here; give User ID and Password."));
    }
    QString server = required(entries, {u"Data Source", u"Server", u"Address", u"Addr", u"Network Address"},
                              "Data Source");
    if (server.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive))
        server = server.mid(4);

    int port = -1;
    // The port is split off before the instance: "srv\SQL2,1500" gives port 1500, then host "srv"
    // and instance "SQL2".
    const qsizetype comma = server.indexOf(u',');
    if (comma >= 0) {
        port = parsePort(server.mid(comma + 1), "the port of Data Source");
        server = server.left(comma).trimmed();
    }
    QString host = server;
    QString instance;
    const qsizetype backslash = server.indexOf(u'\\');
    if (backslash >= 0) {
        host = server.left(backslash).trimmed();
        instance = server.mid(backslash + 1).trimmed();
    }
    // The local spellings "." and "(local)" become 127.0.0.1.
    if (host == u"." || host.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("127.0.0.1");
    if (host.isEmpty())
        unusable(QStringLiteral("Data Source has no host name."));
    // With neither a port nor an instance, the default port is used. With an instance and no port,
    // port stays -1, so the instance name goes into Server= below.
    if (port < 0 && instance.isEmpty())
        port = DefaultSqlServerPort;

    ConnectionTarget target;
    target.backend = DbBackend::SqlServer;
    target.driver = QStringLiteral("QODBC");
    target.hostName = host;
    target.port = port;
    target.userName = entries.firstValue({u"User ID", u"UID", u"User"});
    target.password = entries.firstValue({u"Password", u"PWD"});

    QStringList odbc;
    odbc << QStringLiteral("DRIVER={FreeTDS}");
    // With an instance name and no port, FreeTDS asks the server's browser service for the port.
    odbc << QStringLiteral("Server=") + odbcValue(instance.isEmpty() || port > 0 ? host : host + u'\\' + instance);
    if (port > 0)
        odbc << QStringLiteral("Port=") + QString::number(port);
    const QString catalog = entries.firstValue({u"Initial Catalog", u"Database"}).trimmed();
    if (!catalog.isEmpty())
        odbc << QStringLiteral("Database=") + odbcValue(catalog);
    // UID and PWD are always written, braced, even when they are empty.
    odbc << QStringLiteral("UID=") + odbcValue(target.userName);
    odbc << QStringLiteral("PWD=") + odbcValue(target.password);
    odbc << QStringLiteral("ClientCharset=UTF-8");
    if (!client.applicationName.isEmpty())
        odbc << QStringLiteral("APP=") + odbcValue(client.applicationName);
    if (!client.workstation.isEmpty())
        odbc << QStringLiteral("WSID=") + odbcValue(client.workstation);
    // The whole ODBC text becomes databaseName. Database::applyTarget() does not set host, port or
    // credentials separately for SQL Server, so only this text carries them.
    target.databaseName = odbc.join(u';');
    target.connectOptions = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + QString::number(connectTimeout(entries, client));
    return target;
}

// A name whose last component is empty (a trailing separator), "." or ".." names a
// folder, whether or not it exists yet.
bool namesFolder(const QString &file)
{
    // Backslashes become '/' first so that both separators split alike: "data\" has an empty last
    // part, while "data\db.sqlite" has "db.sqlite".
    const QString last = QString(file).replace(u'\\', u'/').section(u'/', -1);
    return last.isEmpty() || last == u"." || last == u"..";
}

ConnectionTarget sqliteTarget(const ConnectionString &entries)
{
    const QString file = required(entries, {u"Data Source"}, "Data Source");
    ConnectionTarget target;
    target.backend = DbBackend::Sqlite;
    target.driver = QStringLiteral("QSQLITE");
    // A relative name is resolved against the program folder, not the current directory.
    target.databaseName = QDir::isAbsolutePath(file) ? QDir::cleanPath(file) : ProgramFolder::resolve(file);
    // ".\" would otherwise make the program folder itself the database, which SQLite
    // refuses only later and without saying why.
    if (namesFolder(file) || QFileInfo(target.databaseName).isDir())
        unusable(QStringLiteral("Data Source names a folder, not a database file."));
    return target;
}

ConnectionTarget postgresTarget(const ConnectionString &entries, const ConnectionClient &client)
{
    ConnectionTarget target;
    target.backend = DbBackend::Postgres;
    target.driver = QStringLiteral("QPSQL");
    target.hostName = required(entries, {u"Host", u"Server", u"Data Source"}, "Host");
    const QString port = entries.value(QStringLiteral("Port"));
    // An absent or blank Port means 5432. Any other text must be a valid port.
    target.port = port.trimmed().isEmpty() ? DefaultPostgresPort : parsePort(port, "Port");
    target.databaseName = required(entries, {u"Database", u"Initial Catalog"}, "Database");
    target.userName = entries.firstValue({u"User ID", u"UID", u"Username", u"User"});
    target.password = entries.firstValue({u"Password", u"PWD"});

    QStringList options;
    options << QStringLiteral("connect_timeout=") + QString::number(connectTimeout(entries, client));
    // The mode is lowercased before the check, so "Require" is accepted and passed on as
    // "require".
    const QString sslMode = entries.firstValue({u"SSL Mode", u"SslMode"}).trimmed().toLower();
    if (!sslMode.isEmpty()) {
        static const QStringList modes = {QStringLiteral("disable"), QStringLiteral("allow"),
                                          QStringLiteral("prefer"), QStringLiteral("require"),
                                          QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
        if (!modes.contains(sslMode))
            unusable(QStringLiteral("SSL Mode is not one of disable, allow, prefer, require, verify-ca, verify-full."));
        options << QStringLiteral("sslmode=") + sslMode;
    }
    if (!client.applicationName.isEmpty())
        options << QStringLiteral("application_name=") + libpqValue(client.applicationName);
    // The options are joined with ';', which is why libpqValue() keeps ';' out of values.
    target.connectOptions = options.join(u';');
    return target;
}

bool isSqlServerProvider(const QString &provider)
{
    // Matches the whole name, ignoring case, with an optional numeric version: "SQLOLEDB.1" and
    // "MSOLEDBSQL19" match, while "SQLOLEDB.X" does not.
    static const QRegularExpression pattern(QStringLiteral("^(SQLOLEDB|SQLNCLI[0-9]*|MSOLEDBSQL[0-9]*)(\\.[0-9]+)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(provider).hasMatch();
}

// The provider is named in messages only when it looks like a provider name.
QString providerForMessage(const QString &provider)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9 ._-]{1,40}$"));
    // A provider with other characters or more than 40 characters is reported only as "given", so
    // text from elsewhere in the string does not appear in the message.
    return plain.match(provider).hasMatch() ? u'"' + provider + u'"' : QStringLiteral("given");
}

} // namespace

ConnectionTarget ConnectionTarget::fromConnectionString(const QString &adoText, const ConnectionClient &client)
{
    const ConnectionString entries = ConnectionString::parse(adoText);
    // Provider is checked before any backend key, so a string without it fails with that message
    // alone.
    const QString provider = entries.value(QStringLiteral("Provider")).trimmed();
    if (provider.isEmpty())
        unusable(QStringLiteral("Provider is missing."));
    if (isSqlServerProvider(provider))
        return sqlServerTarget(entries, client);
    if (provider.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0)
        return sqliteTarget(entries);
    if (provider.compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return postgresTarget(entries, client);
    unusable(QStringLiteral("the provider %1 is not supported (SQLOLEDB, SQLite or PostgreSQL).")
                 .arg(providerForMessage(provider)));
}
