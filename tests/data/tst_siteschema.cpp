/*
 * Checks the site schema against its own SQL files and against the behaviour the shell expects, on
 * live SQLite and PostgreSQL. The read-only column checks share the two databases opened in
 * initTestCase. Each test that writes builds its own TestDatabase per data row, so its inserts
 * cannot leak into other rows. catalogue snapshots the system tables so that a second install can
 * be compared with the first. tablesOfFile parses schema.sql text so that the backend files can be
 * compared without a server.
 */
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/SchemaInstaller.h"
#include "data/SqlScript.h"

#include "ResultRows.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

// The site schema of db/<backend>/schema.sql (and the functions of procedures.sql) on the
// two live backends, and the SQL Server file against the others.
class tst_SiteSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void installTwiceChangesNothing_data() { TestDatabase::addBackendColumn(); }
    void installTwiceChangesNothing();
    void tablesHoldTheColumnsTheShellUses_data();
    void tablesHoldTheColumnsTheShellUses();
    void logRowGetsItsTimeStamp_data() { TestDatabase::addBackendColumn(); }
    void logRowGetsItsTimeStamp();
    void omittedColumnsTakeTheirDefaults_data() { TestDatabase::addBackendColumn(); }
    void omittedColumnsTakeTheirDefaults();
    void textComparesWithoutCase_data();
    void textComparesWithoutCase();
    void moduleIdsAreFixedWidth_data() { TestDatabase::addBackendColumn(); }
    void moduleIdsAreFixedWidth();
    void backendFilesDefineTheSameTables_data();
    void backendFilesDefineTheSameTables();

private:
    // Shared database used only by tablesHoldTheColumnsTheShellUses; it is set in initTestCase and
    // released in cleanupTestCase, so it is null outside that span.
    std::unique_ptr<TestDatabase> m_sqlite;
    std::unique_ptr<TestDatabase> m_postgres;
};

namespace {

using TableColumns = QMap<QString, QStringList>; // lower-case table -> lower-case columns in order

// What the catalogue of the database says about its own tables, columns, indexes and
// functions, in a stable order.
QList<QStringList> catalogue(Database &db)
{
    // Only the sqlite_master query runs on SQLite, and only the other three catalogue queries run
    // on PostgreSQL. Each has an order by, so two snapshots of an unchanged schema compare equal
    // row for row.
    const char *statements[] = {
        "select type, name, tbl_name, sql from sqlite_master order by type, name",
        "select table_name, column_name, data_type, coalesce(column_default, ''), is_nullable "
        "from information_schema.columns where table_schema = 'public' order by table_name, ordinal_position",
        "select indexname, indexdef from pg_indexes where schemaname = 'public' order by indexname",
        "select p.proname, pg_get_function_arguments(p.oid), pg_get_function_result(p.oid), p.prosrc "
        "from pg_proc p join pg_namespace n on n.oid = p.pronamespace where n.nspname = 'public' order by 1, 2",
    };
    QList<QStringList> rows;
    const bool sqlite = db.backend() == DbBackend::Sqlite;
    for (const char *statement : statements) {
        // A statement's backend is recognised by whether its text names sqlite_master, so a new
        // SQLite query must mention that table and a new PostgreSQL query must not.
        const bool sqliteStatement = QByteArray(statement).contains("sqlite_master");
        if (sqliteStatement != sqlite)
            continue;
        QSqlQuery query = DbQuery::run(db, QString::fromLatin1(statement));
        // Rows of all queries that run are appended to one list in array order, so a change in any
        // of them shows up in the comparison.
        rows += ResultRows::rows(query);
    }
    return rows;
}

// Tables and their columns as a schema file declares them.
TableColumns tablesOfFile(const QString &backendFolder)
{
    // Matches only a CREATE TABLE line whose opening parenthesis ends the line. For example,
    // "CREATE TABLE IF NOT EXISTS dbo.SY_User (" captures SY_User; the IF NOT EXISTS and dbo.
    // prefixes are optional, so all three backend spellings match.
    static const QRegularExpression createTable(
        QStringLiteral("^CREATE TABLE (?:IF NOT EXISTS )?(?:dbo\\.)?(\\w+) \\(\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = SqlScript::readFile(TestDatabase::sourceDbFolder() + u'/' + backendFolder + QStringLiteral("/schema.sql"));
    TableColumns tables;
    QString current;
    // A line-by-line scan in which current names the table being read and is empty outside a
    // declaration.
    for (const QString &line : text.split(u'\n')) {
        const QRegularExpressionMatch match = createTable.match(line.trimmed());
        if (match.hasMatch()) {
            current = match.captured(1).toLower();
            tables.insert(current, {});
        } else if (line.startsWith(u')')) {
            current.clear();
        } else if (!current.isEmpty()) {
            // The column name is the first word of the trimmed line, lower-cased so that spellings
            // differing only in case compare equal; for example, "    UserID varchar(20) NOT
            // NULL," gives userid. A PRIMARY KEY constraint line is skipped because it is not a
            // column.
            const QString name = line.trimmed().section(u' ', 0, 0).toLower();
            if (name != u"primary")
                tables[current] << name;
        }
    }
    return tables;
}

// Reads the first value of the statement as an int; QVariant::toInt gives 0 for a null or
// non-numeric value.
int count(Database &db, const QString &statement, const QVariantMap &params = {})
{
    return DbQuery::scalar(db, statement, params).toInt();
}

} // namespace

// Both databases are opened once before any test, so the read-only column checks reuse them
// instead of building a schema per data row.
void tst_SiteSchema::initTestCase()
{
    m_sqlite = std::make_unique<TestDatabase>(DbBackend::Sqlite);
    m_postgres = std::make_unique<TestDatabase>(DbBackend::Postgres);
}

void tst_SiteSchema::cleanupTestCase()
{
    m_sqlite.reset();
    m_postgres.reset();
}

void tst_SiteSchema::installTwiceChangesNothing()
{
    QFETCH(DbBackend, backend);
    // Starts without any tables, so the first install below is the one that creates the schema.
    TestDatabase test(backend, TestDatabase::Schema::Empty);
    Database &db = test.db();
    SchemaInstaller::install(db);
    // These rows must survive the second install, which shows that a repeat neither recreates the
    // tables nor resets the counter row holding 41.
    DbQuery::execute(db, QStringLiteral("insert into SY_User (UserID, UserName, Valid) values ('U1', 'first', 'Y')"));
    DbQuery::execute(db, QStringLiteral("insert into SY_MaxBH (BHType, BHstr, MaxNo) values ('T', 'p', 41)"));
    const QList<QStringList> before = catalogue(db);
    // Guards against an empty comparison: two empty snapshots would otherwise compare equal.
    QVERIFY(before.size() > 20);

    SchemaInstaller::install(db);

    // On PostgreSQL this covers column types, defaults, nullability, index definitions and
    // function bodies; on SQLite it covers the stored CREATE text of every object.
    QCOMPARE(catalogue(db), before);
    QCOMPARE(count(db, QStringLiteral("select count(*) from SY_User")), 1);
    QCOMPARE(count(db, QStringLiteral("select MaxNo from SY_MaxBH where BHType = 'T'")), 41);
}

// One row per backend and table, titled with the backend's name and the table. The column lists
// keep the shell's own mixed-case spelling, so identifier case is exercised too.
void tst_SiteSchema::tablesHoldTheColumnsTheShellUses_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    const char *tables[][2] = {
        {"SY_User", "UserID, PassWord, Valid, UserName, super_admin, CanDesign, moduleInfo, Udept, UType"},
        {"SY_ModuleMain", "ModuleID, ModuleName, Idx"},
        {"SY_ModuleSub", "ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, FormPara, FormPara1, FormPara2, "
                         "FormPara3, FormPara4, FormPara5, FormPara6, FormPara7, FormPara8, FormPara9, FormPara10, "
                         "FormPara11, Idx, IsValid, warSql"},
        {"SY_Purview", "UserID, ModuleID, ModuleSubID"},
        {"sy_role", "roleId, roleName"},
        {"sy_user_role", "UserId, roleId"},
        {"sy_role_right", "roleId, ModuleID, ModuleSubID"},
        {"SY_Log", "UserID, UserName, Type, ModuleID, ModuleSubID, Ip, Mac, LogTime"},
        {"sy_set", "IsDeskChart, MsgWar"},
        {"PV_FileUpdate", "FileName, FilePath, FileCreateDate, FileEditDate, Files, FileType"},
        {"SY_CloseFormInfo", "UserId, filltime, formCaption"},
        {"SD_ErpStyleParam", "StyleCode, fontSize"},
        {"SY_flowGroup", "groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, "
                         "normalPic, hotPic, valid"},
        {"sy_flowGroup_ctrls", "groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, visible, "
                               "valid, Pic1FileName, Pic1, tag, LinkmoduleSubId"},
        {"SY_flowGroup_report_module", "groupId, module_id, sub_module_id, custom_caption, order_idx, filler"},
        {"sy_module_ChartFlow", "tosubModuleId, partPic1FileName"},
        {"sy_user_common_module", "user_Id, module_id, sub_module_id, module_group, order_idx, custom_caption, filler"},
        {"sy_msg", "id, msg, fillUserName, filltime, dealstatus, qruserid, qruserName, qrtime, toUserId, moduleid, modulesubid"},
        {"sy_Userf", "userID, userIDF"},
        {"sy_purviewf", "userID, moduleID, modulesubID"},
        {"SY_MaxBH", "BHType, BHstr, MaxNo"},
        {"SD_SaleOrder", "OrderNo, OrderDate, Customer, SalesmanID, SalesmanName, OrderQty, PlanQty, Amount"},
    };
    // name is the C string used in the row title, and backend is the enum value fed to the test.
    for (const auto &[name, backend] : TestDatabase::backends()) {
        for (const auto &table : tables) {
            QTest::addRow("%s %s", name, table[0])
                << backend << QString::fromLatin1(table[0]) << QString::fromLatin1(table[1]);
        }
    }
}

// Column names as the shell and its modules spell them, in statements written the way the shell writes them.
void tst_SiteSchema::tablesHoldTheColumnsTheShellUses()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, table);
    QFETCH(QString, columns);
    // The shared database is enough here because the query only reads.
    TestDatabase &test = backend == DbBackend::Sqlite ? *m_sqlite : *m_postgres;
    // where 1 = 0 returns no rows, yet the statement still names every column, so a column missing
    // from the table makes the query fail instead of silently passing.
    QSqlQuery query = DbQuery::run(test.db(), QStringLiteral("select ") + columns + QStringLiteral(" from ") + table
                                                   + QStringLiteral(" where 1 = 0"));
    // Each listed column must come back as one result column; for example, "BHType, BHstr, MaxNo"
    // splits into 3, so the result must have 3 columns.
    QCOMPARE(ResultRows::columns(query).size(), columns.split(u',').size());
}

void tst_SiteSchema::logRowGetsItsTimeStamp()
{
    QFETCH(DbBackend, backend);
    // A fresh database per row is needed because the test counts every row in SY_Log.
    TestDatabase test(backend);
    Database &db = test.db();
    // The window is widened by two seconds on each side, so truncation of the stored stamp to
    // whole seconds cannot push it outside the window.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    // Neither insert names LogID or LogTime, so the schema must fill both; the second insert also
    // omits most of the other columns.
    DbQuery::execute(db,
                     QStringLiteral("insert into SY_Log (UserID, UserName, Type, ModuleID, ModuleSubID, Ip, Mac) "
                                    "values (:u, :n, :t, '', '', :ip, :mac)"),
                     {{QStringLiteral("u"), QStringLiteral("LIXM")}, {QStringLiteral("n"), QStringLiteral("李晓梅")},
                      {QStringLiteral("t"), QStringLiteral("系统登录")}, {QStringLiteral("ip"), QStringLiteral("10.0.0.5")},
                      {QStringLiteral("mac"), QStringLiteral("mac not found")}});
    DbQuery::execute(db, QStringLiteral("insert into SY_Log (UserID, Type) values ('ZHAOQ', 'x')"));
    const QDateTime after = QDateTime::currentDateTime().addSecs(2);

    QSqlQuery query = DbQuery::run(db, QStringLiteral("select LogID, LogTime from SY_Log order by LogID"));
    const QList<QStringList> rows = ResultRows::rows(query);
    QCOMPARE(rows.size(), 2);
    // LogID must grow with insertion order, so the first row's id is strictly smaller than the
    // second's.
    QVERIFY(rows.at(0).at(0).toInt() < rows.at(1).at(0).toInt());
    for (const QStringList &row : rows) {
        // The stamp must come back as text in exactly this form, without fractional seconds;
        // otherwise the parse fails and the row's raw text is reported.
        const QDateTime stamp = QDateTime::fromString(row.at(1), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QVERIFY2(stamp.isValid(), qPrintable(row.at(1)));
        QVERIFY2(stamp >= before && stamp <= after, qPrintable(row.at(1)));
    }
}

void tst_SiteSchema::omittedColumnsTakeTheirDefaults()
{
    QFETCH(DbBackend, backend);
    // The inserts below rely on this database already holding the site tables.
    TestDatabase test(backend);
    Database &db = test.db();
    // Each insert names only key or required columns, so every other column checked below must
    // take its schema default.
    DbQuery::execute(db, QStringLiteral("insert into SY_User (UserID) values ('NEW')"));
    DbQuery::execute(db, QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName) values ('01', '0101', 'x')"));
    DbQuery::execute(db, QStringLiteral("insert into SY_flowGroup (groupId, flowCaption) values ('fg001', 'x')"));
    DbQuery::execute(db, QStringLiteral("insert into sy_msg (msg, toUserId) values ('a', 'U1')"));
    DbQuery::execute(db, QStringLiteral("insert into sy_msg (msg, toUserId) values ('b', 'U1')"));

    QSqlQuery user = DbQuery::run(db, QStringLiteral("select PassWord, Valid, super_admin, CanDesign, moduleInfo from SY_User"));
    // "<null>" in these expected lists stands for a NULL value, kept apart from columns whose
    // default is the empty string.
    QCOMPARE(ResultRows::rows(user), QList<QStringList>({{"", "Y", "0", "0", ""}}));
    QSqlQuery sub = DbQuery::run(db, QStringLiteral("select FormFile, FormID, FormType, FormPara, FormPara1, FormPara11, "
                                                    "Idx, IsValid, warSql from SY_ModuleSub"));
    QCOMPARE(ResultRows::rows(sub), QList<QStringList>({{"", "0", "0", "", "", "", "0", "1", ""}}));
    QSqlQuery group = DbQuery::run(db, QStringLiteral("select System, OrderIdx, normalPicName, hotPicName, Visible, "
                                                      "normalPic, hotPic, valid from SY_flowGroup"));
    QCOMPARE(ResultRows::rows(group), QList<QStringList>({{"全部", "0", "", "", "1", "<null>", "<null>", "1"}}));
    // filltime is checked only for being set, through the case expression, so its value and text
    // format do not matter.
    QSqlQuery messages = DbQuery::run(db, QStringLiteral("select id, dealstatus, qruserid, qrtime, "
                                                         "case when filltime is null then 0 else 1 end from sy_msg order by msg"));
    const QList<QStringList> rows = ResultRows::rows(messages);
    QCOMPARE(rows.size(), 2);
    // The two ids must differ, so id is generated per row; order by msg fixes which row comes
    // first.
    QVERIFY(rows.at(0).at(0) != rows.at(1).at(0));
    // Apart from id, both messages must hold the same defaults: the dealstatus default, an empty
    // qruserid, a NULL qrtime and a set filltime.
    for (const QStringList &row : rows)
        QCOMPARE(row.mid(1), QStringList({"待处理", "", "<null>", "1"}));
}

void tst_SiteSchema::textComparesWithoutCase_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("looked");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s administrator", name) << backend << "ADMIN" << "Admin";
        QTest::addRow("%s lower case stored", name) << backend << "lixm" << "LIXM";
        // The same-case row is the control: its lookups must match as well, and its second insert
        // repeats the key outright.
        QTest::addRow("%s same case", name) << backend << "ZHAOQ" << "ZHAOQ";
    }
}

void tst_SiteSchema::textComparesWithoutCase()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, stored);
    QFETCH(QString, looked);
    TestDatabase test(backend);
    Database &db = test.db();
    const QVariantMap storedParam{{QStringLiteral("stored"), stored}};
    const QVariantMap lookedParam{{QStringLiteral("looked"), looked}};
    // The same text goes into both the key and UserName, so the query below tests two columns
    // against the other spelling.
    DbQuery::execute(db, QStringLiteral("insert into SY_User (UserID, UserName) values (:stored, :stored)"), storedParam);
    DbQuery::execute(db, QStringLiteral("insert into sy_user_role (UserId, roleId) values (:stored, 'R1')"), storedParam);

    // Finding exactly one row with the other spelling, for example ADMIN stored and Admin looked
    // up, shows that equality on UserID ignores case on this backend.
    QCOMPARE(count(db, QStringLiteral("select count(*) from SY_User where UserID = :looked"), lookedParam), 1);
    // The join compares sy_user_role.UserId with SY_User.UserID across tables, so both columns
    // must compare without case.
    QCOMPARE(count(db, QStringLiteral("select count(*) from SY_User u join sy_user_role r on r.UserId = u.UserID "
                                      "where r.UserId = :looked and u.UserName = :looked"),
                   lookedParam),
             1);
    // The key holds without regard to case as well: a second spelling is the same user.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             DbQuery::execute(db, QStringLiteral("insert into SY_User (UserID) values (:looked)"), lookedParam));
}

void tst_SiteSchema::moduleIdsAreFixedWidth()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();
    const SqlDialect &dialect = db.dialect();
    DbQuery::execute(db, QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName) values ('01', '0101', 'x')"));
    DbQuery::execute(db, QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('U1', '01', '0101')"));

    // rtrim strips any padding before the parts are joined, so ModuleID '01' and ModuleSubID
    // '0101' give 010101 whatever their stored width.
    const QString key = dialect.concat({dialect.rtrim(QStringLiteral("ModuleID")), dialect.rtrim(QStringLiteral("ModuleSubID"))});
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select ") + key + QStringLiteral(" from SY_ModuleSub")).toString(),
             QStringLiteral("010101"));
    const QString stored = DbQuery::scalar(db, QStringLiteral("select ModuleID from SY_ModuleSub")).toString();
    QCOMPARE(stored.trimmed(), QStringLiteral("01"));
    // The stored width differs by backend: ten characters padded with blanks on PostgreSQL, and
    // the two written characters on SQLite. trimmed() lets the check above hold on both.
    QCOMPARE(stored.size(), backend == DbBackend::Sqlite ? 2 : 10);
    // The join on padded columns and the bound '01' must still match exactly one row, so
    // comparisons inside SQL ignore the padding.
    QCOMPARE(count(db, QStringLiteral("select count(*) from SY_ModuleSub s join SY_Purview p on p.ModuleID = s.ModuleID "
                                      "and p.ModuleSubID = s.ModuleSubID where s.ModuleID = :m"),
                   {{QStringLiteral("m"), QStringLiteral("01")}}),
             1);
}

void tst_SiteSchema::backendFilesDefineTheSameTables_data()
{
    // PostgreSQL is the fixed reference in the test itself, so only the other two folders get
    // rows.
    QTest::addColumn<QString>("backendFolder");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("mssql") << "mssql";
}

// The SQL Server schema cannot run here; it must at least declare what the others declare.
void tst_SiteSchema::backendFilesDefineTheSameTables()
{
    QFETCH(QString, backendFolder);
    const TableColumns reference = tablesOfFile(QStringLiteral("postgres"));
    // Makes sure the reference parse found at least the first and last tables of the shell's list,
    // so two files that both parse to nothing cannot compare equal.
    QVERIFY(reference.contains(QStringLiteral("sy_user")) && reference.contains(QStringLiteral("sd_saleorder")));
    // QMap equality compares the table names and each column list in order, so a column that is
    // missing, extra or moved in one file fails the row.
    QCOMPARE(tablesOfFile(backendFolder), reference);
}

QTEST_GUILESS_MAIN(tst_SiteSchema)
#include "tst_siteschema.moc"
