/*
 * Tests the demo-data loader at two levels: DemoData::prepareBatch, which turns one batch's
 * {{...}} placeholders into dialect SQL text or named bound parameters, and DemoData::load, which
 * runs demo.sql and any named extra datasets against a TestDatabase. Most tests first build a
 * throwaway folder with makeDbFolder and point DbFolder::setPath at its db subfolder, so the
 * loader finds a complete schema plus the test's own demo.sql and picture. The load tests then
 * read values back through DbQuery::scalar, check the returned Outcome, and check that a failing
 * or refused batch leaves the tables empty. Backend-dependent slots get one row per backend from
 * TestDatabase.
 */
#include "data/Database.h"
#include "data/DbFolder.h"
#include "data/DbQuery.h"
#include "data/DemoData.h"
#include "data/PasswordHash.h"
#include "platform/AppError.h"

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// The demo-data loader: placeholders, blobs and password hash texts as bound values, one
// transaction, and no second load; then the project's own demo data on both backends.
class tst_DemoData : public QObject
{
    Q_OBJECT

private slots:
    void placeholdersBecomeTextOrParameters_data();
    void placeholdersBecomeTextOrParameters();
    void refusedPlaceholders_data();
    void refusedPlaceholders();
    // The data slots that only call addBackendColumn give their test just the backend column; the
    // other data slots add their own columns and rows.
    void loadsOnceWithBoundValues_data() { TestDatabase::addBackendColumn(); }
    void loadsOnceWithBoundValues();
    void failingBatchLoadsNothing_data() { TestDatabase::addBackendColumn(); }
    void failingBatchLoadsNothing();
    void extraDatasetsLoadWithTheDemo_data() { TestDatabase::addBackendColumn(); }
    void extraDatasetsLoadWithTheDemo();
    void refusedExtraDatasets_data();
    void refusedExtraDatasets();
    void projectDemoDataLoads_data();
    void projectDemoDataLoads();
};

namespace {

// Passed to prepareBatch and load and also to PasswordHash::passwordHashText, so the stored hash
// texts can be compared with ones computed here; both sides must use this same key.
const QByteArray Key = QByteArrayLiteral("qmv&7391)(~+=?|x");

// Creates the parent folders first, so nested targets such as db/demo/pictures can be written into
// an empty temporary folder. The mkpath result is ignored; a failure there shows up as open
// failing. Returns true only when the whole content was written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A db folder with the source tree's schema files and the given demo.sql and picture.
bool makeDbFolder(const QTemporaryDir &dir, const QByteArray &demo)
{
    // Copies the four schema and procedure files the loader needs; any unreadable source or failed
    // write returns false at once, and the caller's QVERIFY stops the test.
    const QString source = TestDatabase::sourceDbFolder();
    for (const char *file : {"sqlite/schema.sql", "sqlite/procedures.sql", "postgres/schema.sql", "postgres/procedures.sql"}) {
        QFile in(source + u'/' + QLatin1String(file));
        if (!in.open(QIODevice::ReadOnly) || !writeFile(dir.filePath(QLatin1String("db/") + QLatin1String(file)), in.readAll()))
            return false;
    }
    // The picture has a non-ASCII file name and 7 bytes with an embedded NUL. The length is given
    // explicitly because the char* constructor would stop at the NUL, and byte-exact checks later
    // would then miss truncated blobs.
    return writeFile(dir.filePath(QStringLiteral("db/demo/demo.sql")), demo)
        && writeFile(dir.filePath(QStringLiteral("db/demo/pictures/标志.png")), QByteArray("\x89PNG\0\x01\x02", 7));
}

} // namespace

// Each row maps a batch to the exact statement text and the parameter names expected. For example,
// {{now:-7}} becomes a '-7 days' modifier on SQLite, {{now:+3}} becomes an INTERVAL on PostgreSQL,
// and {{now:+1}} becomes DATEADD(day, 1, ...) on SQL Server. Password, file and module
// placeholders become pv1, pv2 and pv3 in order of appearance. Braces inside quoted text pass
// through unchanged.
void tst_DemoData::placeholdersBecomeTextOrParameters_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("params");
    QTest::newRow("now sqlite") << DbBackend::Sqlite << "values ({{now}}, {{now:-7}})"
                                << "values (datetime('now','localtime'), datetime('now','localtime','-7 days'))" << QStringList{};
    QTest::newRow("now postgres") << DbBackend::Postgres << "values ({{now:+3}})"
                                  << "values ((LOCALTIMESTAMP + INTERVAL '+3 days'))" << QStringList{};
    QTest::newRow("now mssql") << DbBackend::SqlServer << "values ({{now}}, {{now:+1}})"
                               << "values (getdate(), DATEADD(day, 1, getdate()))" << QStringList{};
    QTest::newRow("bound values") << DbBackend::Sqlite << "values ({{password:pw}}, {{file:pictures/标志.png}}, {{module:m.so}})"
                                  << "values (:pv1, :pv2, :pv3)" << QStringList{"pv1", "pv2", "pv3"};
    QTest::newRow("quotes left alone") << DbBackend::Sqlite << "values ('{x}', '}}')" << "values ('{x}', '}}')" << QStringList{};
}

void tst_DemoData::placeholdersBecomeTextOrParameters()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, batch);
    QFETCH(QString, statement);
    QFETCH(QStringList, params);
    QTemporaryDir dir;
    QVERIFY(makeDbFolder(dir, QByteArray()));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("modules/m.so")), QByteArray("module")));
    // The demo folder is the base for {{file:...}} paths and the modules folder is the base for
    // {{module:...}} names; m.so was written there just above so the module placeholder resolves.
    const DemoData::Batch prepared = DemoData::prepareBatch(SqlDialect(backend), batch, dir.filePath(QStringLiteral("db/demo")),
                                                            dir.filePath(QStringLiteral("modules")), Key);
    QCOMPARE(prepared.statement, statement);
    // The keys are compared as a list, so both the names and their order must match. For rows
    // without bound values the list must be empty.
    QCOMPARE(prepared.params.keys(), params);
    // Only the bound-values row has parameters; its pv1 holds the hash text, not the raw password,
    // and pv2 and pv3 hold the file bytes.
    if (!params.isEmpty()) {
        QCOMPARE(prepared.params.value(QStringLiteral("pv1")).toString(), PasswordHash::passwordHashText(QStringLiteral("pw"), Key));
        QCOMPARE(prepared.params.value(QStringLiteral("pv2")).toByteArray(), QByteArray("\x89PNG\0\x01\x02", 7));
        QCOMPARE(prepared.params.value(QStringLiteral("pv3")).toByteArray(), QByteArray("module"));
    }
}

// The message column is a substring that the AppError text must contain. It covers an unknown
// kind, a day offset that is not a signed number, a module absent from the modules folder, and a
// file path that leaves the demo folder through .. or is absolute. In each case the error names
// the offending text.
void tst_DemoData::refusedPlaceholders_data()
{
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown kind") << "values ({{user:x}})" << "Unknown placeholder {{user:x}}";
    QTest::newRow("days not a number") << "values ({{now:3 days}})" << "+N or -N";
    QTest::newRow("missing module") << "values ({{module:absent.so}})" << "absent.so";
    QTest::newRow("file outside the demo folder") << "values ({{file:../sqlite/schema.sql}})" << "../sqlite/schema.sql";
    QTest::newRow("absolute file") << "values ({{file:/etc/passwd}})" << "/etc/passwd";
}

void tst_DemoData::refusedPlaceholders()
{
    QFETCH(QString, batch);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(makeDbFolder(dir, QByteArray()));
    // prepareBatch must throw AppError for every row; returning normally reaches QFAIL.
    try {
        DemoData::prepareBatch(SqlDialect(DbBackend::Sqlite), batch, dir.filePath(QStringLiteral("db/demo")),
                               dir.filePath(QStringLiteral("modules")), Key);
        QFAIL("the placeholder was accepted");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
}

// demo.sql holds two batches split by a GO line. The second batch mixes {{now}} offsets, a picture
// file and a module file, so one load exercises every placeholder kind through real inserts.
void tst_DemoData::loadsOnceWithBoundValues()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    QTemporaryDir dir;
    QVERIFY(makeDbFolder(dir, QByteArrayLiteral(
        "-- two batches\n"
        "INSERT INTO SY_User (UserID, PassWord, Valid, UserName) VALUES\n"
        "('ADMIN', {{password:Admin@123}}, 'Y', '系统管理员'),\n"
        "('EMPTY', {{password:}}, 'Y', '无密码')\n"
        "GO\n"
        "INSERT INTO PV_FileUpdate (FileName, FileEditDate, FileCreateDate, Files, FileType) VALUES\n"
        "('logo.png', {{now}}, {{now:-2}}, {{file:pictures/标志.png}}, '公用'),\n"
        "('mod.so', {{now:+1}}, {{now}}, {{module:mod.so}}, '模块')\n")));
    // The split literal keeps the hex escape from swallowing the E; the explicit length 4 keeps
    // the bytes exact.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("modules/mod.so")), QByteArray("\x7f" "ELF", 4)));
    // load reads demo.sql from the folder set here, so this must come before the load.
    DbFolder::setPath(dir.filePath(QStringLiteral("db")));
    Database &db = test.db();

    QCOMPARE(DemoData::load(db, dir.filePath(QStringLiteral("modules")), Key), DemoData::Outcome::Loaded);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select PassWord from SY_User where UserID = 'ADMIN'")).toString(),
             PasswordHash::passwordHashText(QStringLiteral("Admin@123"), Key));
    // An empty password placeholder must read back as an empty string; QString comparison treats
    // null and empty as equal, so a NULL column would also pass.
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select PassWord from SY_User where UserID = 'EMPTY'")).toString(), QString());
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select Files from PV_FileUpdate where FileName = 'logo.png'")).toByteArray(),
             QByteArray("\x89PNG\0\x01\x02", 7));
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select Files from PV_FileUpdate where FileName = 'mod.so'")).toByteArray(),
             QByteArray("\x7f" "ELF", 4));
    // The test expects this expression to give minutes from the first column to the second. For
    // logo.png, edit is now and create is now-2, so the result is 2 * 1440 = 2880. For mod.so,
    // edit is now+1 and create is now, so the result is 1440.
    const QString days = QStringLiteral("select ") + db.dialect().minuteDiff(QStringLiteral("FileCreateDate"), QStringLiteral("FileEditDate"))
        + QStringLiteral(" from PV_FileUpdate where FileName = :n");
    QCOMPARE(DbQuery::scalar(db, days, {{QStringLiteral("n"), QStringLiteral("logo.png")}}).toInt(), 2 * 1440);
    QCOMPARE(DbQuery::scalar(db, days, {{QStringLiteral("n"), QStringLiteral("mod.so")}}).toInt(), 1440);

    // A second load finds the demo present and returns AlreadyPresent; the unchanged counts show
    // nothing was inserted twice.
    QCOMPARE(DemoData::load(db, dir.filePath(QStringLiteral("modules")), Key), DemoData::Outcome::AlreadyPresent);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User")).toInt(), 2);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from PV_FileUpdate")).toInt(), 2);
}

void tst_DemoData::failingBatchLoadsNothing()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    QTemporaryDir dir;
    // Batch 2 inserts 'admin' after 'ADMIN'; the test expects the schema to reject it as a
    // duplicate key on both backends.
    QVERIFY(makeDbFolder(dir, QByteArrayLiteral("INSERT INTO SY_User (UserID) VALUES ('ADMIN')\nGO\n"
                                                "INSERT INTO SY_User (UserID) VALUES ('admin')\n")));
    DbFolder::setPath(dir.filePath(QStringLiteral("db")));
    try {
        // No module placeholders occur here, so any folder serves as the modules path.
        DemoData::load(test.db(), dir.path(), Key);
        QFAIL("a duplicate key was loaded");
    } catch (const AppError &error) {
        // The error must name the failing batch by its 1-based position.
        QVERIFY2(error.message().contains(QStringLiteral("batch 2")), qPrintable(error.message()));
    }
    // Zero rows means batch 1 was rolled back with batch 2, so all batches run in one transaction.
    QCOMPARE(DbQuery::scalar(test.db(), QStringLiteral("select count(*) from SY_User")).toInt(), 0);
}

// Extra datasets run after demo.sql, in the order given, in the same transaction; once the
// demo is present they are not loaded either.
void tst_DemoData::extraDatasetsLoadWithTheDemo()
{
    // more-users.sql updates the row that demo.sql inserts, so it only works if it runs after
    // demo.sql. logo_2.sql resolves its file path against the demo folder like demo.sql does.
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    QTemporaryDir dir;
    QVERIFY(makeDbFolder(dir, QByteArrayLiteral("INSERT INTO SY_User (UserID, UserName) VALUES ('ADMIN', '系统管理员')\n")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("db/demo/more-users.sql")),
                      QByteArrayLiteral("UPDATE SY_User SET UserName = '管理员' WHERE UserID = 'ADMIN'\nGO\n"
                                        "INSERT INTO SY_User (UserID, UserName) VALUES ('LIXM', '李晓梅')\n")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("db/demo/logo_2.sql")),
                      QByteArrayLiteral("INSERT INTO PV_FileUpdate (FileName, Files) VALUES ('logo.png', {{file:pictures/标志.png}})\n")));
    DbFolder::setPath(dir.filePath(QStringLiteral("db")));
    Database &db = test.db();

    QCOMPARE(DemoData::load(db, dir.path(), Key, {QStringLiteral("more-users"), QStringLiteral("logo_2")}),
             DemoData::Outcome::Loaded);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select UserName from SY_User where UserID = 'ADMIN'")).toString(),
             QStringLiteral("管理员"));
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User")).toInt(), 2);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select Files from PV_FileUpdate where FileName = 'logo.png'")).toByteArray(),
             QByteArray("\x89PNG\0\x01\x02", 7));

    // Once the demo is present, even a new combination of extras is skipped; PV_FileUpdate keeps
    // its single row.
    QCOMPARE(DemoData::load(db, dir.path(), Key, {QStringLiteral("logo_2")}), DemoData::Outcome::AlreadyPresent);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from PV_FileUpdate")).toInt(), 1);
}

// Extras are bare names to which the loader adds .sql. A path, a name with an extension, an empty
// name or demo itself is refused as not a dataset name. An absent file is reported as absent.sql.
// A failing file is reported with its batch number.
void tst_DemoData::refusedExtraDatasets_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("message");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s other folder", name) << backend << "../sqlite/schema" << "../sqlite/schema";
        QTest::addRow("%s with extension", name) << backend << "broken.sql" << "broken.sql";
        QTest::addRow("%s empty name", name) << backend << "" << "is not the name";
        QTest::addRow("%s the demo itself", name) << backend << "demo" << "is not the name";
        QTest::addRow("%s missing file", name) << backend << "absent" << "absent.sql";
        QTest::addRow("%s failing batch", name) << backend << "broken" << "broken.sql, batch 2";
    }
}

// A refused or failing extra dataset loads nothing, not even the demo data.
void tst_DemoData::refusedExtraDatasets()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, extra);
    QFETCH(QString, message);
    TestDatabase test(backend);
    QTemporaryDir dir;
    QVERIFY(makeDbFolder(dir, QByteArrayLiteral("INSERT INTO SY_User (UserID) VALUES ('ADMIN')\n")));
    // broken.sql fails in its second batch because lixm duplicates LIXM, like
    // failingBatchLoadsNothing.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("db/demo/broken.sql")),
                      QByteArrayLiteral("INSERT INTO SY_User (UserID) VALUES ('LIXM')\nGO\nINSERT INTO SY_User (UserID) VALUES ('lixm')\n")));
    DbFolder::setPath(dir.filePath(QStringLiteral("db")));
    try {
        DemoData::load(test.db(), dir.path(), Key, {extra});
        QFAIL("the extra dataset was loaded");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
    // Even demo.sql's ADMIN row is gone, so demo.sql and the extras share one transaction, or the
    // extras are checked before anything runs.
    QCOMPARE(DbQuery::scalar(test.db(), QStringLiteral("select count(*) from SY_User")).toInt(), 0);
}

// Each backend loads the project demo alone and with the many-groups extra.
void tst_DemoData::projectDemoDataLoads_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QStringList>("extras");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s demo", name) << backend << QStringList{};
        QTest::addRow("%s demo with many groups", name) << backend << QStringList{QStringLiteral("many-groups")};
    }
}

// The project's demo site, alone and with its extra datasets: stand-in module files for
// every {{module:NAME}} they name.
void tst_DemoData::projectDemoDataLoads()
{
    QFETCH(DbBackend, backend);
    QFETCH(QStringList, extras);
    TestDatabase test(backend);
    QString text;
    // The texts of demo.sql and of every extra are joined so that module names from all of them
    // are found.
    for (const QString &file : QStringList{QStringLiteral("demo")} + extras) {
        QFile demo(TestDatabase::sourceDbFolder() + QStringLiteral("/demo/") + file + QStringLiteral(".sql"));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        text += QString::fromUtf8(demo.readAll());
    }
    QTemporaryDir modules;
    // Captures the name between module: and the next closing brace. Each name gets a file whose
    // content is the name itself; a name that occurs twice just rewrites its file.
    static const QRegularExpression modulePlaceholder(QStringLiteral("\\{\\{module:([^}]*)\\}\\}"));
    for (auto it = modulePlaceholder.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        QVERIFY(writeFile(modules.filePath(name), name.toUtf8()));
    }
    Database &db = test.db();
    // Only lower bounds are checked here; tst_DemoSite holds the exact contents.
    QCOMPARE(DemoData::load(db, modules.path(), Key, extras), DemoData::Outcome::Loaded);
    const int users = DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User")).toInt();
    const int subs = DbQuery::scalar(db, QStringLiteral("select count(*) from SY_ModuleSub")).toInt();
    QVERIFY(users >= 3);
    QVERIFY(subs > 0);
    // A later load without the extras still sees the demo and changes no counts.
    QCOMPARE(DemoData::load(db, modules.path(), Key), DemoData::Outcome::AlreadyPresent);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User")).toInt(), users);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_ModuleSub")).toInt(), subs);
}

QTEST_GUILESS_MAIN(tst_DemoData)
#include "tst_demodata.moc"
