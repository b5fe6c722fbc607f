/*
 * Runs the admin command-line program as a separate process against SQLite files and PostgreSQL
 * test databases. It checks the exit code, standard output and standard error of the db init, db
 * call, db demo and user password commands. Each test gets a database either from TestDatabase or
 * from a connection string into a folder under m_dir, and drives the program through
 * AdminTool::run. It then reopens the database with Database and DbQuery to confirm what was
 * written and what was left alone. Several tests copy the program into a folder of its own, so the
 * test controls the db/ files the program finds beside itself.
 */
#include "AdminTool.h"
#include "ResultRows.h"
#include "RightsFixture.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbFolder.h"
#include "data/DbQuery.h"
#include "data/ModuleCatalogQueries.h"
#include "data/PasswordHash.h"
#include "data/SqliteProcedures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

// The db and user commands of palvenor-admin: the real program on SQLite files and on
// databases of the PostgreSQL test server.
class tst_AdminDb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Each _data function that calls addBackendColumn makes its test run once for each backend,
    // and the test reads the backend with QFETCH(DbBackend, backend).
    void initCreatesTheSchemaTwice_data() { TestDatabase::addBackendColumn(); }
    void initCreatesTheSchemaTwice();
    void callPrintsTabSeparatedLines_data() { TestDatabase::addBackendColumn(); }
    void callPrintsTabSeparatedLines();
    void callRefusesBadArguments_data();
    void callRefusesBadArguments();
    void callRefusesSerialNumberLength_data();
    void callRefusesSerialNumberLength();
    void initReplacesTheStoredProcedures();
    void initGivesAnOlderDatabaseItsProcedures();
    void siteFolderNeedsNoDatabaseFiles();
    void initWithoutDatabaseFilesSaysWhereTheyWereSought();
    void userPasswordStoresTheHashText_data() { TestDatabase::addBackendColumn(); }
    void userPasswordStoresTheHashText();
    void userPasswordFailures_data();
    void userPasswordFailures();
    void demoLoadsOnceFromTheProgramFolder();
    void demoLoadsExtraDatasets();
    void connectionErrorsNeverShowThePassword();

private:
    // Holds the files of the whole run; tests put their databases and program copies in
    // differently named subfolders (init, versions, nodb, demo-site, extra-site) so they do not
    // collide.
    QTemporaryDir m_dir;
};

namespace {

// Key handed to PasswordHash::passwordHashText to compute the expected stored password; the
// comparisons only pass if the program hashes with the same key.
const QByteArray Key = QByteArrayLiteral("qmv&7391)(~+=?|x");

// Checks the shape a refusal has. The exit code is 2 and standard output is empty. Standard error
// holds exactly one newline and starts with the program prefix, so a message over two lines or
// without its trailing newline fails. The message must contain part.
void verifyFailure(const AdminTool::Result &result, const QByteArray &part)
{
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.out.isEmpty(), result.out.constData());
    QVERIFY2(result.err.startsWith("palvenor-admin: "), result.err.constData());
    QCOMPARE(result.err.count('\n'), qsizetype(1));
    QVERIFY2(result.err.contains(part), result.err.constData());
}

// Makes the parent folders first because QFile::copy does not create them; the copy returns false
// when the target already exists.
bool copyFile(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).path());
    return QFile::copy(from, to);
}

} // namespace

void tst_AdminDb::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Every test starts the built program, so a missing file stops the run here with its path in
    // the message.
    QVERIFY2(QFile::exists(AdminTool::program()), qPrintable(AdminTool::program()));
}

void tst_AdminDb::initCreatesTheSchemaTwice()
{
    QFETCH(DbBackend, backend);
    QString connection;
    std::unique_ptr<TestDatabase> postgres;
    if (backend == DbBackend::Sqlite) {
        // The file name has non-ASCII characters, so the path inside the connection string is
        // exercised with them; the init folder is created on the next line so the file can be made
        // in it.
        connection = QStringLiteral("Provider=SQLite;Data Source=") + m_dir.filePath(QStringLiteral("init/新站点.db"));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("init"))));
    } else {
        // For PostgreSQL the test asks for an empty schema, so the first run installs into a bare
        // database and the second into an installed one.
        postgres = std::make_unique<TestDatabase>(backend, TestDatabase::Schema::Empty);
        connection = postgres->connectionString();
    }
    const QByteArray expected = backend == DbBackend::Sqlite ? "schema and procedures installed (sqlite)\n"
                                                             : "schema and procedures installed (postgres)\n";
    // Both runs must give the same output and no error, so init can be repeated on an installed
    // database.
    for (int run = 0; run < 2; ++run) {
        const AdminTool::Result result = AdminTool::run({"db", "init", "--connection", connection});
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, expected);
    }
    // After the two runs SY_User exists and holds no rows: init creates tables but adds no users.
    Database db(connection, QStringLiteral("check"));
    db.open();
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User")).toInt(), 0);
}

void tst_AdminDb::callPrintsTabSeparatedLines()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    // The expected rows below are the ones RightsFixture::seed puts in.
    RightsFixture::seed(test.db());

    // Parameters are passed as @name=value. The output is a header line of column names followed
    // by one line per row, with fields separated by tabs in the order the procedure returns them.
    AdminTool::Result result = AdminTool::run({"db", "call", "--connection", test.connectionString(), "P_SELECT_UserSysRight",
                                               "@rightRole=0", "@mUserId=u1"});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(QString::fromUtf8(result.out), QStringLiteral("SysID\tSysName\nCG\t采购\nXS\t销售\nKC\t库存\n"));

    // On a fresh database the first number for prefix fg with @Len=3 is fg001: the prefix followed
    // by the counter zero-padded to @Len digits. The empty @status= value is accepted.
    result = AdminTool::run({"db", "call", "--connection", test.connectionString(), "Get_SY_MaxBH", "@BHstr=fg",
                             "@BHType=SY_flowGroup", "@Len=3", "@status="});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("MaxBH\nfg001\n"));

    // A user without rights still gets the header line, so an empty result differs from a failure.
    result = AdminTool::run({"db", "call", "--connection", test.connectionString(), "P_SELECT_UserSysRight",
                             "@rightRole=0", "@mUserId=nobody"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("SysID\tSysName\n"));
}

void tst_AdminDb::callRefusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    // Rows cover a parameter missing @ or =, no procedure name at all (usage text), and a
    // procedure the database lacks (the message names it).
    QTest::newRow("parameter without @") << QStringList{"Get_SY_MaxBH", "BHstr=fg"} << QByteArray("is not @name=value");
    QTest::newRow("parameter without =") << QStringList{"Get_SY_MaxBH", "@BHstr"} << QByteArray("is not @name=value");
    QTest::newRow("no procedure") << QStringList{} << QByteArray("usage: db");
    QTest::newRow("unknown procedure") << QStringList{"P_None"} << QByteArray("P_None");
}

void tst_AdminDb::callRefusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    // Argument checks do not depend on the backend, so SQLite alone is used.
    TestDatabase test(DbBackend::Sqlite);
    verifyFailure(AdminTool::run(QStringList{"db", "call", "--connection", test.connectionString()} + arguments), message);
}

void tst_AdminDb::callRefusesSerialNumberLength_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("length"); // the @Len argument; null: none given
    // Every bad @Len is tried on each backend: too large for 32 bits, above 50, letters, negative,
    // zero, 51, a fraction, empty and absent.
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s beyond 32 bits", name) << backend << "99999999999";
        QTest::addRow("%s a million", name) << backend << "1000000";
        QTest::addRow("%s letters", name) << backend << "abc";
        QTest::addRow("%s negative", name) << backend << "-2";
        QTest::addRow("%s zero", name) << backend << "0";
        QTest::addRow("%s one too many", name) << backend << "51";
        QTest::addRow("%s fraction", name) << backend << "3.5";
        QTest::addRow("%s empty", name) << backend << "";
        // QString() is null, unlike the empty string on the row before; the test uses the null to
        // leave @Len out entirely instead of passing @Len=.
        QTest::addRow("%s missing", name) << backend << QString();
    }
}

void tst_AdminDb::callRefusesSerialNumberLength()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, length);
    TestDatabase test(backend);
    const QStringList call{"db", "call", "--connection", test.connectionString(), "get_sy_maxbh", "@BHstr=fg",
                           "@BHType=SY_flowGroup", "@status="};
    // A valid call first leaves SY_MaxBH with one row and MaxNo 1, so the checks after the refused
    // call can show that nothing changed.
    AdminTool::Result result = AdminTool::run(call + QStringList{"@Len=3"});
    QCOMPARE(result.out, QByteArray("MaxBH\nfg001\n"));

    // A null length makes the call without any @Len argument.
    verifyFailure(AdminTool::run(length.isNull() ? call : call + QStringList{QStringLiteral("@Len=") + length}),
                  "@Len must be a whole number from 1 to 50");
    // Still MaxNo 1 in a single row: the bad @Len was refused before the counter moved or a row
    // was added.
    QCOMPARE(DbQuery::scalar(test.db(), QStringLiteral("select MaxNo from SY_MaxBH")).toInt(), 1);
    QCOMPARE(DbQuery::scalar(test.db(), QStringLiteral("select count(*) from SY_MaxBH")).toInt(), 1);

    // The lower-case @len name is accepted, and so is the space before 12. The counter goes from 1
    // to 2, so the result is fg followed by 2 padded to 12 digits.
    result = AdminTool::run(call + QStringList{"@len= 12"});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, QByteArray("MaxBH\nfg000000000002\n"));
}

namespace {

// A copy of the program in a folder of its own whose db/sqlite/procedures.sql is `procedures`.
QString adminWithProcedures(const QString &folder, const QByteArray &procedures)
{
    const QString program = folder + QStringLiteral("/palvenor-admin");
    // The program and schema are copied only on the first call for a folder. Later calls only
    // rewrite procedures.sql, which swaps in new procedure bodies beside the same program.
    if (!QFile::exists(program)) {
        copyFile(AdminTool::program(), program);
        copyFile(TestDatabase::sourceDbFolder() + QStringLiteral("/sqlite/schema.sql"), folder + QStringLiteral("/db/sqlite/schema.sql"));
    }
    QFile file(folder + QStringLiteral("/db/sqlite/procedures.sql"));
    // Truncate so a shorter new text leaves no tail of the old one; if the open fails, the
    // previous file stays as it was.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(procedures);
    return program;
}

QString sha256(const QByteArray &text)
{
    // Hex SHA-256 of a procedures text, the form SqliteProcedures::storedVersion is compared
    // against for the text that was installed.
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

} // namespace

// A newer palvenor-admin brings other bodies: db init replaces the stored ones and keeps the data.
void tst_AdminDb::initReplacesTheStoredProcedures()
{
    const QString folder = m_dir.filePath(QStringLiteral("versions"));
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + folder + QStringLiteral("/site.db");
    // Each procedure starts with a "-- procedure:" header and is separated from the next by a GO
    // line. The newer set drops P_Gone and adds P_Users with a named :id parameter.
    const QByteArray older = "-- procedure: P_Version\nSELECT 'older' AS v\nGO\n-- procedure: P_Gone\nSELECT 1 AS g\n";
    const QByteArray newer = "-- procedure: P_Version\nSELECT 'newer' AS v\nGO\n"
                             "-- procedure: P_Users\nSELECT count(*) AS n FROM SY_User WHERE UserID = :id\n";

    QString program = adminWithProcedures(folder, older);
    QCOMPARE(AdminTool::run({"db", "init", "--connection", connection}, {}, program).exitCode, 0);
    QCOMPARE(AdminTool::run({"db", "call", "--connection", connection, "P_Version"}, {}, program).out, QByteArray("v\nolder\n"));
    Database db(connection, QStringLiteral("versions"));
    db.open();
    // The user row is added between the two inits, so the second init can be shown to keep table
    // data while replacing procedures.
    DbQuery::execute(db, QStringLiteral("insert into SY_User (UserID) values ('LIXM')"));
    // The stored version is the hash of the whole procedures.sql text that was installed.
    QCOMPARE(SqliteProcedures::storedVersion(db), sha256(older));

    program = adminWithProcedures(folder, newer);
    const AdminTool::Result init = AdminTool::run({"db", "init", "--connection", connection}, {}, program);
    QCOMPARE(init.err, QByteArray());
    QCOMPARE(init.out, QByteArray("schema and procedures installed (sqlite)\n"));
    QCOMPARE(SqliteProcedures::storedVersion(db), sha256(newer));
    QCOMPARE(AdminTool::run({"db", "call", "--connection", connection, "P_Version"}, {}, program).out, QByteArray("v\nnewer\n"));
    // The procedure name in lower case still finds P_Users, and the count of 1 shows the LIXM row
    // survived the second init.
    QCOMPARE(AdminTool::run({"db", "call", "--connection", connection, "p_users", "@id=lixm"}, {}, program).out,
             QByteArray("n\n1\n"));
    // P_Gone was only in the older text, so init removes procedures that the new file no longer
    // has.
    verifyFailure(AdminTool::run({"db", "call", "--connection", connection, "P_Gone"}, {}, program), "P_Gone does not exist");
}

void tst_AdminDb::initGivesAnOlderDatabaseItsProcedures()
{
    TestDatabase test(DbBackend::Sqlite);
    Database &db = test.db();
    RightsFixture::seed(db);
    // What a database made before the procedures were stored in it looks like.
    DbQuery::execute(db, QStringLiteral("drop table PV_Procedure"));
    DbQuery::execute(db, QStringLiteral("drop table PV_ProcedureVersion"));
    const QStringList call{"db", "call", "--connection", test.connectionString(), "P_SELECT_UserSysRight", "@rightRole=0",
                           "@mUserId=U1"};

    // Without those tables call refuses with exit code 2 and tells the user to run db init; only
    // part of standard error is checked.
    AdminTool::Result result = AdminTool::run(call);
    QCOMPARE(result.exitCode, 2);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.contains("holds no stored procedures: run \"palvenor-admin db init\""), result.err.constData());

    // init on that database adds the procedure tables and keeps RightsFixture's rows, so the same
    // call now returns the seeded systems.
    result = AdminTool::run({"db", "init", "--connection", test.connectionString()});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    result = AdminTool::run(call);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(QString::fromUtf8(result.out), QStringLiteral("SysID\tSysName\nCG\t采购\nXS\t销售\nKC\t库存\n"));
}

// A workstation's folder with nothing but SYSTEMSET.INI and a database that palvenor-admin
// made elsewhere: the shell's catalogue calls its procedure from the database, with no
// database files in reach.
void tst_AdminDb::siteFolderNeedsNoDatabaseFiles()
{
    TempProgramFolder site;
    QVERIFY(site.isValid());
    site.writeFile(QStringLiteral("SYSTEMSET.INI"), "[SERVER]\r\n服务器端口=47936\r\n");
    const QString made = QStringLiteral("Provider=SQLite;Data Source=") + site.filePath(QStringLiteral("site.db"));
    const AdminTool::Result init = AdminTool::run({"db", "init", "--connection", made});
    QCOMPARE(init.err, QByteArray());
    QCOMPARE(init.exitCode, 0);
    {
        Database seeding(made, QStringLiteral("seeding"));
        seeding.open();
        RightsFixture::seed(seeding);
    }

    DbFolder::setPath(QString()); // the shell's default: "db" in its program folder
    // The default db folder must not exist, so what works below cannot have read procedure files
    // from it.
    QVERIFY(!QFileInfo::exists(DbFolder::path()));
    // The site folder, subfolders included, must hold exactly the INI file and the database.
    QDirIterator files(site.path(), QDir::Files, QDirIterator::Subdirectories);
    QStringList names;
    while (files.hasNext())
        names << files.next().section(u'/', -1);
    names.sort();
    QCOMPARE(names, QStringList({"SYSTEMSET.INI", "site.db"}));

    Database db(QStringLiteral("Provider=SQLite;Data Source=site.db"), QStringLiteral("workstation"));
    db.open();
    // For U2 the catalogue query must return the three systems RightsFixture seeded, in the order
    // given.
    QSqlQuery systems = ModuleCatalogQueries::userSystems(db, QStringLiteral("U2"));
    QCOMPARE(ResultRows::rows(systems), QList<QStringList>({{"CG", "采购"}, {"XS", "销售"}, {"KC", "库存"}}));
}

// A site folder made by make-site keeps no db/: the tool beside it names where it looked
// and takes the folder from --db.
void tst_AdminDb::initWithoutDatabaseFilesSaysWhereTheyWereSought()
{
    const QString folder = m_dir.filePath(QStringLiteral("nodb"));
    const QString program = folder + QStringLiteral("/palvenor-admin");
    QVERIFY(copyFile(AdminTool::program(), program));
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + folder + QStringLiteral("/site.db");

    // With no db/ beside the copied program, init fails naming the folder it looked in and
    // pointing to --db DIR, and no database file is created.
    const AdminTool::Result missing = AdminTool::run({"db", "init", "--connection", connection}, {}, program);
    verifyFailure(missing, (folder + QStringLiteral("/db")).toUtf8());
    QVERIFY2(missing.err.contains("--db DIR"), missing.err.constData());
    QVERIFY(!QFile::exists(folder + QStringLiteral("/site.db")));
    // A --db folder that does not exist is refused as well, with that folder in the message.
    verifyFailure(AdminTool::run({"db", "init", "--connection", connection, "--db", folder + QStringLiteral("/none")}, {},
                                 program),
                  (folder + QStringLiteral("/none")).toUtf8());

    // Pointing --db at the source db folder makes init succeed with the program still in its own
    // folder.
    const AdminTool::Result init =
        AdminTool::run({"db", "init", "--connection", connection, "--db", TestDatabase::sourceDbFolder()}, {}, program);
    QCOMPARE(init.err, QByteArray());
    QCOMPARE(init.out, QByteArray("schema and procedures installed (sqlite)\n"));
}

void tst_AdminDb::userPasswordStoresTheHashText()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    // LIXM has an empty password and ZHAOQ has OLD; the update must touch only the named row.
    DbQuery::execute(test.db(), QStringLiteral("insert into SY_User (UserID, PassWord) values ('LIXM', ''), ('ZHAOQ', 'OLD')"));
    // The user id is given in lower case. The password arrives on standard input with surrounding
    // spaces and a newline, and the stored value must be the hash of the trimmed text.
    const AdminTool::Result result =
        AdminTool::run({"user", "password", "--connection", test.connectionString(), "lixm"}, "  新密码@123 \n");
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    const QString stored = DbQuery::scalar(test.db(), QStringLiteral("select PassWord from SY_User where UserID = 'LIXM'")).toString();
    QCOMPARE(stored, PasswordHash::passwordHashText(QStringLiteral("新密码@123"), Key));
    QCOMPARE(stored.size(), 32);
    QCOMPARE(DbQuery::scalar(test.db(), QStringLiteral("select PassWord from SY_User where UserID = 'ZHAOQ'")).toString(),
             QStringLiteral("OLD"));
}

void tst_AdminDb::userPasswordFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("message");
    // Rows cover an unknown user, standard input holding only blanks, and no user id, each with
    // the piece its error line must contain.
    QTest::newRow("unknown user") << QStringList{"NOBODY"} << QByteArray("pw\n") << QByteArray("no user \"NOBODY\" in SY_User");
    QTest::newRow("no password") << QStringList{"LIXM"} << QByteArray("  \n") << QByteArray("no password on standard input");
    QTest::newRow("no user id") << QStringList{} << QByteArray("pw\n") << QByteArray("usage: user password");
}

void tst_AdminDb::userPasswordFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, message);
    TestDatabase test(DbBackend::Sqlite);
    DbQuery::execute(test.db(), QStringLiteral("insert into SY_User (UserID, PassWord) values ('LIXM', 'OLD')"));
    verifyFailure(AdminTool::run(QStringList{"user", "password", "--connection", test.connectionString()} + arguments, input),
                  message);
    // The password is still OLD after each failure, so every refusal happens before any write.
    QCOMPARE(DbQuery::scalar(test.db(), QStringLiteral("select PassWord from SY_User")).toString(), QStringLiteral("OLD"));
}

// A copy of the program beside a db/ folder of its own, with a module file beside it.
void tst_AdminDb::demoLoadsOnceFromTheProgramFolder()
{
    const QString folder = m_dir.filePath(QStringLiteral("demo-site"));
    const QString program = folder + QStringLiteral("/palvenor-admin");
    QVERIFY(copyFile(AdminTool::program(), program));
    for (const char *file : {"sqlite/schema.sql", "sqlite/procedures.sql"})
        QVERIFY(copyFile(TestDatabase::sourceDbFolder() + u'/' + QLatin1String(file), folder + QStringLiteral("/db/") + QLatin1String(file)));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/db/demo")));
    QFile demo(folder + QStringLiteral("/db/demo/demo.sql"));
    QVERIFY(demo.open(QIODevice::WriteOnly));
    // {{password:Admin@123}} is replaced by the hash of that password, and {{module:m.so}} by the
    // bytes of m.so, found beside the program unless --modules names another folder.
    demo.write("INSERT INTO SY_User (UserID, PassWord) VALUES ('ADMIN', {{password:Admin@123}})\nGO\n"
               "INSERT INTO PV_FileUpdate (FileName, Files) VALUES ('m.so', {{module:m.so}})\n");
    demo.close();
    QFile module(folder + QStringLiteral("/m.so"));
    QVERIFY(module.open(QIODevice::WriteOnly));
    module.write("module bytes");
    module.close();

    const QString connection = QStringLiteral("Provider=SQLite;Data Source=site.db"); // relative to the program folder
    QCOMPARE(AdminTool::run({"db", "init", "--connection", connection}, {}, program).exitCode, 0);
    AdminTool::Result result = AdminTool::run({"db", "demo", "--connection", connection}, {}, program);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, QByteArray("demo data loaded\n"));
    // A second run finds user ADMIN and changes nothing, still exiting 0.
    result = AdminTool::run({"db", "demo", "--connection", connection}, {}, program);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("demo data already present (user ADMIN exists); nothing changed\n"));

    Database db(QStringLiteral("Provider=SQLite;Data Source=") + folder + QStringLiteral("/site.db"), QStringLiteral("demo"));
    db.open();
    // The module column holds the file's exact bytes, and ADMIN's password is the same hash the
    // user password command would store.
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select Files from PV_FileUpdate")).toByteArray(), QByteArray("module bytes"));
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select PassWord from SY_User")).toString(),
             PasswordHash::passwordHashText(QStringLiteral("Admin@123"), Key));

    // Another module folder without the file: the error names it.
    const QString connection2 = QStringLiteral("Provider=SQLite;Data Source=site2.db");
    QCOMPARE(AdminTool::run({"db", "init", "--connection", connection2}, {}, program).exitCode, 0);
    // With --modules pointing at a folder without m.so the load fails, and the message names the
    // missing file.
    verifyFailure(AdminTool::run({"db", "demo", "--connection", connection2, "--modules", m_dir.path()}, {}, program),
                  "m.so");
}

// --extra NAME adds db/demo/NAME.sql to the same load; a name that is no plain word loads nothing.
void tst_AdminDb::demoLoadsExtraDatasets()
{
    const QString folder = m_dir.filePath(QStringLiteral("extra-site"));
    const QString program = folder + QStringLiteral("/palvenor-admin");
    QVERIFY(copyFile(AdminTool::program(), program));
    for (const char *file : {"sqlite/schema.sql", "sqlite/procedures.sql"})
        QVERIFY(copyFile(TestDatabase::sourceDbFolder() + u'/' + QLatin1String(file), folder + QStringLiteral("/db/") + QLatin1String(file)));
    // flow-b updates the row flow-a inserts, so the final OrderIdx of 2 shows flow-a ran before
    // flow-b.
    const std::pair<const char *, const char *> files[] = {
        {"/db/demo/demo.sql", "INSERT INTO SY_User (UserID) VALUES ('ADMIN')\n"},
        {"/db/demo/flow-a.sql", "INSERT INTO SY_flowGroup (groupId, OrderIdx) VALUES ('fg101', 1)\n"},
        {"/db/demo/flow-b.sql", "UPDATE SY_flowGroup SET OrderIdx = 2 WHERE groupId = 'fg101'\n"},
    };
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/db/demo")));
    for (const auto &[name, content] : files) {
        QFile file(folder + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    const QString connection = QStringLiteral("Provider=SQLite;Data Source=extra.db");
    QCOMPARE(AdminTool::run({"db", "init", "--connection", connection}, {}, program).exitCode, 0);
    // A name containing a path is refused, so --extra cannot reach files outside db/demo.
    verifyFailure(AdminTool::run({"db", "demo", "--connection", connection, "--extra", "../sqlite/schema"}, {}, program),
                  "is not the name of an extra demo dataset");
    const AdminTool::Result result =
        AdminTool::run({"db", "demo", "--connection", connection, "--extra", "flow-a", "--extra", "flow-b"}, {}, program);
    QCOMPARE(result.err, QByteArray());
    // The success line lists the extras in the order they were given.
    QCOMPARE(result.out, QByteArray("demo data loaded with flow-a, flow-b\n"));

    Database db(QStringLiteral("Provider=SQLite;Data Source=") + folder + QStringLiteral("/extra.db"), QStringLiteral("extra"));
    db.open();
    // One ADMIN row: the refused call loaded nothing, or the second demo would have reported ADMIN
    // present.
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User")).toInt(), 1);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select OrderIdx from SY_flowGroup where groupId = 'fg101'")).toInt(), 2);
}

void tst_AdminDb::connectionErrorsNeverShowThePassword()
{
    // A trailing Pw with no = makes the connection string malformed.
    verifyFailure(AdminTool::run({"db", "init", "--connection", "Provider=SQLOLEDB.1;Data Source=s;Password=Secr3t;Pw"}),
                  "malformed");
    // An unknown provider is refused, and the message must not repeat the password from the
    // string.
    AdminTool::Result result = AdminTool::run({"db", "init", "--connection", "Provider=Oracle;Password=Secr3t"});
    verifyFailure(result, "not supported");
    QVERIFY(!result.err.contains("Secr3t"));
    // The password in the test server's connection string is replaced, so the login fails. The
    // test checks only exit code 2 and that the replaced password is absent from standard error.
    QString wrong = TestDatabase::postgresConnectionString(QStringLiteral("postgres"));
    wrong.replace(QStringLiteral("palvenor-test"), QStringLiteral("Secr3t"));
    result = AdminTool::run({"db", "call", "--connection", wrong, "P_X"});
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(!result.err.contains("Secr3t"), result.err.constData());
    // Without --connection the command is refused, and the message names the missing option.
    verifyFailure(AdminTool::run({"db", "init"}), "--connection is missing");
}

// Runs the slots under a QCoreApplication, since no GUI is needed.
QTEST_GUILESS_MAIN(tst_AdminDb)
#include "tst_admindb.moc"
