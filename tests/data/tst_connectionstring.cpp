/*
 * Checks, without a server, how ADO-style connection text is parsed into keys and values and how
 * it is masked for display. It also checks how ConnectionTarget::fromConnectionString maps each
 * supported provider to a Qt driver, database name and connect options, and how ClientName builds
 * the name a server shows. Each data-driven slot pairs a _data function that declares columns and
 * adds rows with a body that fetches them by column name, so names and types must match across the
 * pair. Strings that cannot be used are expected to throw DbError whose message names the fault,
 * counting entries from 1, and leaves out the password. SQLite cases set up a temporary program
 * folder first, because relative Data Source paths resolve against it.
 */
#include "data/ClientName.h"
#include "data/ConnectionString.h"
#include "data/ConnectionTarget.h"
#include "data/DbError.h"

#include "TempProgramFolder.h"

#include <QTest>

// ADO connection strings: parsing by the ADO rules and what each provider maps to.
// None of these cases needs a server.
class tst_ConnectionString : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a whole string, the key to look up and the value parse must return. Key
    // lookup ignores case, as the PASSWORD and "data source" rows show.
    void parsesValues_data();
    void parsesValues();
    void laterKeyWins();
    void malformedStringsNeverEchoThePassword_data();
    void malformedStringsNeverEchoThePassword();
    void maskedHidesEveryPassword_data();
    void maskedHidesEveryPassword();
    void sqlServerMapsToFreeTds_data();
    void sqlServerMapsToFreeTds();
    void sqlServerPasswordWithBracesStaysOneValue();
    void sqlServerRefusesIntegratedSecurity_data();
    void sqlServerRefusesIntegratedSecurity();
    void sqliteFileIsRelativeToTheProgramFolder();
    void sqliteAbsoluteFileIsKept();
    void sqliteDataSourceNamingAFolderIsRefused_data();
    void sqliteDataSourceNamingAFolderIsRefused();
    void postgresMapsToQpsql();
    void postgresDefaultsAndOptions();
    void clientAdditions_data();
    void clientAdditions();
    void clientNames_data();
    void clientNames();
};

void tst_ConnectionString::parsesValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // The %1 placeholder is the last entry, so every quoting form is tested at the very end of the
    // string with no ';' after it.
    const QString base = QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;"
                                        "Initial Catalog=ERP;Data Source=srv01;Password=%1");
    QTest::newRow("plain") << base.arg(QStringLiteral("abc")) << "Password" << "abc";
    QTest::newRow("key in other case") << base.arg(QStringLiteral("abc")) << "PASSWORD" << "abc";
    // Blanks around an unquoted key and value are dropped. Compare the "quoted keeps blanks" row,
    // where the quotes keep them.
    QTest::newRow("blanks around key and value") << QStringLiteral("  Data Source =  srv01  ;") << "data source" << "srv01";
    QTest::newRow("double quotes hold ;") << base.arg(QStringLiteral("\"a;b=c\"")) << "Password" << "a;b=c";
    QTest::newRow("single quotes hold ;") << base.arg(QStringLiteral("'a;b'")) << "Password" << "a;b";
    // Inside a double-quoted value a doubled double quote stands for one quote character.
    QTest::newRow("doubled quote inside") << base.arg(QStringLiteral("\"say \"\"hi\"\"\"")) << "Password" << "say \"hi\"";
    QTest::newRow("other quote inside") << base.arg(QStringLiteral("'it\"s'")) << "Password" << "it\"s";
    QTest::newRow("quoted keeps blanks") << QStringLiteral("Password=' x ';Provider=SQLite") << "Password" << " x ";
    // Only the first '=' splits key from value; any later '=' belongs to the value.
    QTest::newRow("= in unquoted value") << QStringLiteral("Password=a=b;Provider=SQLite") << "Password" << "a=b";
    // A quote starts quoting only at the beginning of a value; in the middle it is an ordinary
    // character.
    QTest::newRow("quote inside unquoted value") << QStringLiteral("Password=a'b;Provider=SQLite") << "Password" << "a'b";
    // Empty entries between semicolons are skipped, not reported as errors.
    QTest::newRow("empty entries") << QStringLiteral(";;Provider=SQLite;;Data Source=x.db;") << "Data Source" << "x.db";
    // An absent key gives an empty string, not an error.
    QTest::newRow("absent key") << QStringLiteral("Provider=SQLite") << "Data Source" << "";
    QTest::newRow("chinese value") << QStringLiteral("Provider=SQLite;Data Source=数据/站点.db") << "Data Source" << "数据/站点.db";
}

void tst_ConnectionString::parsesValues()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(ConnectionString::parse(text).value(key), value);
}

void tst_ConnectionString::laterKeyWins()
{
    // Keys differing only in case are one key, and the later entry replaces the earlier value, so
    // b wins over a.
    const ConnectionString parsed = ConnectionString::parse(QStringLiteral("Data Source=a;data source=b"));
    QCOMPARE(parsed.value(QStringLiteral("Data Source")), QStringLiteral("b"));
    // firstValue tries the names in order: Server is absent, so it falls through to DATA SOURCE,
    // matched without case.
    QCOMPARE(parsed.firstValue({u"Server", u"DATA SOURCE"}), QStringLiteral("b"));
    QVERIFY(parsed.containsAny({u"Addr", u"Data Source"}));
    QVERIFY(!parsed.contains(QStringLiteral("Server")));
}

// Each row pairs a string fromConnectionString must refuse with a phrase its message must contain.
void tst_ConnectionString::malformedStringsNeverEchoThePassword_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The password "Secr3t;Pw" is split or misread by each malformed string; no part of it may show.
    QTest::newRow("unterminated quote") << QStringLiteral("Provider=SQLOLEDB;Data Source=s;Password='Secr3t;Pw")
                                        << "entry 3 has a quoted value without its closing quote";
    // Unquoted, the ';' ends the password early and leaves Pw as entry 4, which has no '='.
    QTest::newRow("unquoted ; in password") << QStringLiteral("Provider=SQLOLEDB;Data Source=s;Password=Secr3t;Pw")
                                            << "entry 4 has no '='";
    // The quoted value ends at its closing quote, and the following ';' starts entry 3, which is
    // Pw alone.
    QTest::newRow("text after quote") << QStringLiteral("Provider=SQLOLEDB;Password=\"Secr3t\";Pw;Data Source=s")
                                      << "entry 3 has no '='";
    // Text between a closing quote and the next ';' is refused rather than appended to the value.
    QTest::newRow("garbage after quote") << QStringLiteral("Password=\"Secr3t\"Pw;Provider=SQLOLEDB")
                                         << "entry 1 has text after its closing quote";
    QTest::newRow("no key") << QStringLiteral("Provider=SQLOLEDB;=Secr3t;Pw") << "entry 2 has no name before '='";
    // An unsupported provider name is quoted back in the message; only password text is kept out.
    QTest::newRow("unknown provider") << QStringLiteral("Provider=Oracle;Data Source=s;Password=Secr3t;Pw=1")
                                      << "the provider \"Oracle\" is not supported";
    // The first split yields Provider=Secr3t and then Pw. The expected message is the structural
    // one, so the provider value, here part of the secret, stays out of it.
    QTest::newRow("password as provider") << QStringLiteral("Provider=Secr3t;Pw;Password=Secr3t;Pw")
                                          << "entry 2 has no '='";
    // A provider value that needed quotes is not echoed; the message uses a generic wording
    // instead.
    QTest::newRow("odd provider not echoed") << QStringLiteral("Provider='Secr3t;Pw';Password=x")
                                             << "the provider given is not supported";
    QTest::newRow("no provider") << QStringLiteral("Data Source=s;Password=Secr3t;Pw=1") << "Provider is missing";
    QTest::newRow("sqlite without file") << QStringLiteral("Provider=SQLite;Password=Secr3t;Pw=1") << "Data Source is missing";
    // Here the Port value is the secret text, so the message must name the key without its value.
    QTest::newRow("bad port") << QStringLiteral("Provider=PostgreSQL;Host=h;Port=Secr3t;Database=d;Password=Secr3t;Pw=1")
                              << "Port is not a port number";
    QTest::newRow("bad timeout") << QStringLiteral("Provider=SQLOLEDB;Data Source=s;Connect Timeout=Secr3t;Password=Secr3t;Pw=1")
                                 << "Connect Timeout is not a number of seconds";
    // For SQL Server the port follows a comma in Data Source, as in srv01,1433.
    QTest::newRow("bad sql server port") << QStringLiteral("Provider=SQLOLEDB;Data Source=s,Secr3t;Password=Secr3t;Pw=1")
                                         << "the port of Data Source is not a port number";
}

// Passes only if the call throws DbError whose message names the fault and contains neither half
// of the password.
void tst_ConnectionString::malformedStringsNeverEchoThePassword()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    try {
        ConnectionTarget::fromConnectionString(text);
        QFAIL("no error for a string that cannot be used");
    } catch (const DbError &error) {
        QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
        // The halves are checked separately because a malformed split can leave either one in an
        // entry of its own.
        QVERIFY2(!error.message().contains(QStringLiteral("Secr3t")), qPrintable(error.message()));
        QVERIFY2(!error.message().contains(QStringLiteral("Pw")), qPrintable(error.message()));
    }
}

// masked rewrites the text for display: each password value becomes ***, other entries keep their
// original spelling, and from the first malformed entry on, the rest is replaced by the cut
// notice.
void tst_ConnectionString::maskedHidesEveryPassword_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Suffix that masked appends where it stops at a malformed entry.
    const QString cut = QStringLiteral(";(the rest is left out: malformed)");
    QTest::newRow("sql server") << QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv01,1433;User ID=sa;Password=Secr3t;Initial Catalog=ERP")
                                << "Provider=SQLOLEDB.1;Data Source=srv01,1433;User ID=sa;Password=***;Initial Catalog=ERP";
    // pwd is a password key matched without case. The blanks before the value stay, but the
    // trailing blank goes with the replaced value.
    QTest::newRow("pwd, other case, blanks") << QStringLiteral("Provider=PostgreSQL;Host=h; pwd = Secr3t ;Port=5")
                                             << "Provider=PostgreSQL;Host=h; pwd = ***;Port=5";
    QTest::newRow("double quotes hold ;") << QStringLiteral("Password=\"Secr3t;Pw=1\";Data Source=s")
                                          << "Password=***;Data Source=s";
    QTest::newRow("doubled single quote") << QStringLiteral("Data Source=s;Password='Secr3t''Pw'")
                                          << "Data Source=s;Password=***";
    // Every occurrence of a password key is masked, not only the one that parse keeps.
    QTest::newRow("key given twice") << QStringLiteral("Password=Secr3t;Data Source=s;PASSWORD=Pw")
                                     << "Password=***;Data Source=s;PASSWORD=***";
    // A provider-specific key naming a password is masked as well.
    QTest::newRow("provider's password key") << QStringLiteral("Provider=SQLite;Jet OLEDB:Database Password=Secr3t")
                                             << "Provider=SQLite;Jet OLEDB:Database Password=***";
    // The unterminated quote makes entry 3 unreadable, so it and everything after it are dropped.
    QTest::newRow("unterminated quote") << QStringLiteral("Provider=SQLOLEDB;Data Source=s;Password='Secr3t;Pw")
                                        << "Provider=SQLOLEDB;Data Source=s" + cut;
    // The password entry itself is well formed and masked. The stray Pw after it is the malformed
    // entry where output stops.
    QTest::newRow("unquoted ; in password") << QStringLiteral("Provider=SQLOLEDB;Password=Secr3t;Pw;Data Source=s")
                                            << "Provider=SQLOLEDB;Password=***" + cut;
    // Here the password entry itself is malformed, so output stops before it and nothing of it is
    // shown.
    QTest::newRow("text after quote") << QStringLiteral("Provider=SQLite;Password=\"Secr3t\"Pw;Data Source=s")
                                      << "Provider=SQLite" + cut;
    QTest::newRow("no password") << QStringLiteral("Provider=SQLite;Data Source=数据/站点.db")
                                 << "Provider=SQLite;Data Source=数据/站点.db";
    // A null input gives an empty result.
    QTest::newRow("empty") << QString() << "";
}

void tst_ConnectionString::maskedHidesEveryPassword()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString masked = ConnectionString::masked(text);
    QCOMPARE(masked, expected);
    QVERIFY(!masked.contains(QStringLiteral("Secr3t")));
    QVERIFY(!masked.contains(QStringLiteral("Pw")));
}

// Rows give an ADO string under one of the SQL Server provider names, the ODBC text expected in
// databaseName, and the expected connect options.
void tst_ConnectionString::sqlServerMapsToFreeTds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("odbc");
    QTest::addColumn<QString>("options");

    // Every row ends with the same user, password and UTF-8 charset, each value wrapped in braces.
    const QString tail = QStringLiteral("UID={sa};PWD={pw};ClientCharset=UTF-8");
    // Without a port in Data Source, Port=1433 is added, and without a time-out key the login
    // time-out is 15 seconds.
    QTest::newRow("host")
        << QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Password=pw;Initial Catalog=ERP;Data Source=srv01")
        << QStringLiteral("DRIVER={FreeTDS};Server={srv01};Port=1433;Database={ERP};") + tail
        << "SQL_ATTR_LOGIN_TIMEOUT=15";
    // host,port in Data Source is split into Server and Port, and Connect Timeout replaces the
    // 15-second default.
    QTest::newRow("host,port and timeout")
        << QStringLiteral("Provider=SQLOLEDB;Data Source=10.0.0.5,14330;Initial Catalog=ERP;User ID=sa;Password=pw;Connect Timeout=5")
        << QStringLiteral("DRIVER={FreeTDS};Server={10.0.0.5};Port=14330;Database={ERP};") + tail
        << "SQL_ATTR_LOGIN_TIMEOUT=5";
    // A named instance stays in Server and gets no Port entry. Database, UID and PWD are accepted
    // in place of Initial Catalog, User ID and Password.
    QTest::newRow("named instance")
        << QStringLiteral("Provider=SQLNCLI11;Data Source=srv01\\SQLEXPRESS;Database=ERP;UID=sa;PWD=pw")
        << QStringLiteral("DRIVER={FreeTDS};Server={srv01\\SQLEXPRESS};Database={ERP};") + tail
        << "SQL_ATTR_LOGIN_TIMEOUT=15";
    // With both an instance and a port, the tcp: prefix and the instance are dropped and the
    // explicit port is used. With no catalog, no Database entry is written.
    QTest::newRow("instance with port")
        << QStringLiteral("Provider=MSOLEDBSQL;Data Source=tcp:srv01\\ERP,1500;User ID=sa;Password=pw")
        << QStringLiteral("DRIVER={FreeTDS};Server={srv01};Port=1500;") + tail
        << "SQL_ATTR_LOGIN_TIMEOUT=15";
    QTest::newRow("local server")
        << QStringLiteral("Provider=SQLOLEDB.1;Data Source=(local);User ID=sa;Password=pw;Initial Catalog=ERP")
        << QStringLiteral("DRIVER={FreeTDS};Server={127.0.0.1};Port=1433;Database={ERP};") + tail
        << "SQL_ATTR_LOGIN_TIMEOUT=15";
}

void tst_ConnectionString::sqlServerMapsToFreeTds()
{
    QFETCH(QString, text);
    QFETCH(QString, odbc);
    QFETCH(QString, options);
    // The whole ODBC text ends up in databaseName, for the QODBC driver to read.
    const ConnectionTarget target = ConnectionTarget::fromConnectionString(text);
    QCOMPARE(target.backend, DbBackend::SqlServer);
    QCOMPARE(target.driver, QStringLiteral("QODBC"));
    QCOMPARE(target.databaseName, odbc);
    QCOMPARE(target.connectOptions, options);
}

// Inside braces a '}' is doubled, so a;b}c=d is written as {a;b}}c=d} and its ';' and '=' cannot
// split the ODBC entry. The password field keeps the raw value.
void tst_ConnectionString::sqlServerPasswordWithBracesStaysOneValue()
{
    const ConnectionTarget target = ConnectionTarget::fromConnectionString(
        QStringLiteral("Provider=SQLOLEDB.1;Data Source=s;User ID=sa;Password=\"a;b}c=d\""));
    QCOMPARE(target.password, QStringLiteral("a;b}c=d"));
    QVERIFY2(target.databaseName.contains(QStringLiteral(";PWD={a;b}}c=d};")), qPrintable(target.databaseName));
}

// Two ways of asking for Windows authentication, each under a different SQL Server provider name.
void tst_ConnectionString::sqlServerRefusesIntegratedSecurity_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("SSPI") << QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Data Source=s");
    QTest::newRow("trusted") << QStringLiteral("Provider=SQLNCLI11;Trusted_Connection=yes;Data Source=s");
}

void tst_ConnectionString::sqlServerRefusesIntegratedSecurity()
{
    QFETCH(QString, text);
    try {
        ConnectionTarget::fromConnectionString(text);
        QFAIL("integrated security was accepted");
    } catch (const DbError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("integrated Windows security")), qPrintable(error.message()));
    }
}

// The file is written as Data/site.db but named data\site.db. The backslash acts as a folder
// separator and the folder name is matched without case, so the result is the path of the existing
// file.
void tst_ConnectionString::sqliteFileIsRelativeToTheProgramFolder()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("Data/site.db"), QByteArray());
    const ConnectionTarget target =
        ConnectionTarget::fromConnectionString(QStringLiteral("Provider=SQLite;Data Source=data\\site.db"));
    QCOMPARE(target.backend, DbBackend::Sqlite);
    QCOMPARE(target.driver, QStringLiteral("QSQLITE"));
    QCOMPARE(target.databaseName, folder.filePath(QStringLiteral("Data/site.db")));

    // A relative path that climbs out of the program folder with .. throws AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, ConnectionTarget::fromConnectionString(
                                           QStringLiteral("Provider=SQLite;Data Source=../outside.db")));
}

void tst_ConnectionString::sqliteAbsoluteFileIsKept()
{
    // An absolute path is used outside the program folder, with the doubled slash collapsed.
    const ConnectionTarget target =
        ConnectionTarget::fromConnectionString(QStringLiteral("Provider=sqlite;Data Source=/var/lib/site//a.db"));
    QCOMPARE(target.databaseName, QStringLiteral("/var/lib/site/a.db"));
}

void tst_ConnectionString::sqliteDataSourceNamingAFolderIsRefused_data()
{
    QTest::addColumn<QString>("dataSource");
    // Each row gives the text after Data Source=. An empty expectedFile means DbError with the
    // folder message must be thrown.
    QTest::addColumn<QString>("expectedFile"); // relative to the program folder; empty: refused

    // The fuzzer's finding: the last Data Source wins, and ".\" was the program folder itself.
    QTest::newRow("last one is .\\") << QStringLiteral("site.db;Data Source=.\\") << QString();
    // Each refused row names the program folder, a folder under it, the root or a parent, whether
    // or not that folder exists on disk.
    QTest::newRow(".") << QStringLiteral(".") << QString();
    QTest::newRow("./") << QStringLiteral("./") << QString();
    QTest::newRow("missing folder, trailing \\") << QStringLiteral("backup\\") << QString();
    // data matches the existing Data folder regardless of case, so it names a folder, not a file.
    QTest::newRow("existing folder, other case") << QStringLiteral("data") << QString();
    QTest::newRow("folder, then .") << QStringLiteral("Data\\.") << QString();
    QTest::newRow("absolute root") << QStringLiteral("/") << QString();
    QTest::newRow("absolute, ending in ..") << QStringLiteral("/var/lib/..") << QString();
    QTest::newRow("file under .\\") << QStringLiteral(".\\site.db") << QStringLiteral("site.db");
    QTest::newRow("file in the folder") << QStringLiteral("data\\site.db") << QStringLiteral("Data/site.db");
}

void tst_ConnectionString::sqliteDataSourceNamingAFolderIsRefused()
{
    QFETCH(QString, dataSource);
    QFETCH(QString, expectedFile);

    TempProgramFolder folder;
    // Data/site.db exists in every run, so the rows naming Data test an existing folder.
    folder.writeFile(QStringLiteral("Data/site.db"), QByteArray());
    const QString text = QStringLiteral("Provider=SQLite;Data Source=") + dataSource;
    try {
        const ConnectionTarget target = ConnectionTarget::fromConnectionString(text);
        // Reaching here with an empty expectedFile means a folder was accepted; the resolved name
        // is printed.
        QVERIFY2(!expectedFile.isEmpty(), qPrintable(target.databaseName));
        QCOMPARE(target.databaseName, folder.filePath(expectedFile));
    } catch (const DbError &error) {
        QVERIFY2(expectedFile.isEmpty(), qPrintable(error.message()));
        // The whole message is compared, so any change to its wording must be made here too.
        QCOMPARE(error.message(),
                 QStringLiteral("The connection string cannot be used: Data Source names a folder, not a database file."));
    }
}

void tst_ConnectionString::postgresMapsToQpsql()
{
    const ConnectionTarget target = ConnectionTarget::fromConnectionString(
        QStringLiteral("Provider=PostgreSQL;Host=db.site;Port=5433;Database=erp;User ID=pv;Password='p;w'"));
    QCOMPARE(target.backend, DbBackend::Postgres);
    QCOMPARE(target.driver, QStringLiteral("QPSQL"));
    QCOMPARE(target.hostName, QStringLiteral("db.site"));
    QCOMPARE(target.port, 5433);
    QCOMPARE(target.databaseName, QStringLiteral("erp"));
    QCOMPARE(target.userName, QStringLiteral("pv"));
    QCOMPARE(target.password, QStringLiteral("p;w"));
    QCOMPARE(target.connectOptions, QStringLiteral("connect_timeout=15"));
}

void tst_ConnectionString::postgresDefaultsAndOptions()
{
    const ConnectionTarget target = ConnectionTarget::fromConnectionString(
        QStringLiteral("Provider=PostgreSQL;Server=h;Initial Catalog=erp;UID=u;PWD=p;Timeout=3;SSL Mode=Require"));
    QCOMPARE(target.port, 5432);
    QCOMPARE(target.databaseName, QStringLiteral("erp"));
    QCOMPARE(target.connectOptions, QStringLiteral("connect_timeout=3;sslmode=require"));
    // An SSL mode that is not recognised throws DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, ConnectionTarget::fromConnectionString(
                                          QStringLiteral("Provider=PostgreSQL;Host=h;Database=d;SSL Mode=maybe")));
    // A PostgreSQL string without a database name throws DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, ConnectionTarget::fromConnectionString(
                                          QStringLiteral("Provider=PostgreSQL;Host=h")));
}

void tst_ConnectionString::clientAdditions_data()
{
    QTest::addColumn<QString>("text");
    // name is the client name passed in, limit the time-out cap in seconds with 0 meaning none,
    // and databaseName a suffix the result must end with.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("databaseName"); // what it ends with
    QTest::addColumn<QString>("options");
    const QString postgres = QStringLiteral("Provider=PostgreSQL;Host=h;Database=erp;User ID=u;Password=p");
    const QString sqlServer = QStringLiteral("Provider=SQLOLEDB.1;Data Source=s;User ID=sa;Password=pw;Initial Catalog=ERP");
    // The name is passed to libpq as application_name, wrapped in single quotes.
    QTest::newRow("postgres named") << postgres << "palvenor ZHAOQ@WS-07" << 0 << "erp"
                                    << "connect_timeout=15;application_name='palvenor ZHAOQ@WS-07'";
    // A quote and a backslash each get a backslash before them, and ';' becomes a blank, so
    // a'b\c;d is written as a\'b\\c d.
    QTest::newRow("postgres name quoted for libpq") << postgres << "a'b\\c;d" << 0 << "erp"
                                                    << "connect_timeout=15;application_name='a\\'b\\\\c d'";
    // The string sets no time-out, so the default 15 exceeds the limit and 5 is used. An empty
    // name adds no application_name.
    QTest::newRow("postgres limit below the default") << postgres << "" << 5 << "erp" << "connect_timeout=5";
    // Connect Timeout=0 means no time-out, which the limit of 5 replaces.
    QTest::newRow("postgres no limit in the string") << postgres + QStringLiteral(";Connect Timeout=0") << "" << 5 << "erp"
                                                     << "connect_timeout=5";
    // A time-out of 3 is already below the limit and is kept.
    QTest::newRow("postgres shorter than the limit") << postgres + QStringLiteral(";Connect Timeout=3") << "" << 5 << "erp"
                                                     << "connect_timeout=3";
    // For SQL Server the name goes into APP and the workstation into WSID, both braced. The limit
    // of 5 replaces the 15-second login time-out.
    QTest::newRow("sql server named") << sqlServer << "palvenor ZHAOQ@WS-07" << 5
                                      << "ClientCharset=UTF-8;APP={palvenor ZHAOQ@WS-07};WSID={WS-07}"
                                      << "SQL_ATTR_LOGIN_TIMEOUT=5";
}

// What the client adds to the site's string: the name the server shows and a limit on
// the connect time-out.
void tst_ConnectionString::clientAdditions()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(int, limit);
    QFETCH(QString, databaseName);
    QFETCH(QString, options);
    const ConnectionTarget target =
        ConnectionTarget::fromConnectionString(text, {name, QStringLiteral("WS-07"), limit});
    QVERIFY2(target.databaseName.endsWith(databaseName), qPrintable(target.databaseName));
    QCOMPARE(target.connectOptions, options);
}

void tst_ConnectionString::clientNames_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("purpose");
    // userId and purpose feed ClientName. With an empty purpose, forPurpose is not called.
    QTest::addColumn<QString>("name"); // %1: the workstation
    QTest::newRow("before a login") << "" << "" << "palvenor %1";
    // Blanks around the user ID are trimmed.
    QTest::newRow("user") << " ZHAOQ " << "" << "palvenor ZHAOQ@%1";
    QTest::newRow("purpose") << "ZHAOQ" << "counts" << "palvenor ZHAOQ@%1 counts";
    // Each character outside the allowed set becomes one '?': four characters give four question
    // marks.
    QTest::newRow("other characters") << "赵'强;" << "" << "palvenor ????@%1";
}

void tst_ConnectionString::clientNames()
{
    QFETCH(QString, userId);
    QFETCH(QString, purpose);
    QFETCH(QString, name);
    const QString base = ClientName::of(userId);
    const QString shown = purpose.isEmpty() ? base : ClientName::forPurpose(base, purpose);
    // The expected text is cut to 63 characters, the same length the check below shows forPurpose
    // keeps.
    QCOMPARE(shown, name.arg(ClientName::workstation()).left(63));
    // What PostgreSQL keeps of an application_name.
    QCOMPARE(ClientName::forPurpose(base, QString(80, u'x')).size(), 63);
}

// Runs the slots without creating a GUI application.
QTEST_GUILESS_MAIN(tst_ConnectionString)
#include "tst_connectionstring.moc"
