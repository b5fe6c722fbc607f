/*
 * Checks the SQL fragments that SqlDialect builds for each backend, in two ways. SQL Server has no
 * server here, so its fragments and the procedure-call text are compared with fixed strings, and
 * invalid names or non-select statements must throw DbError. The PostgreSQL and SQLite fragments
 * are instead run on the two databases opened in initTestCase and reached through live, and their
 * results are checked. Those databases are shared by every row and test, so each test that inserts
 * first deletes from its table.
 */
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/SqlDialect.h"

#include "TestDatabase.h"

#include <QDateTime>
#include <QTest>

// The SQL fragments of each backend: their text (SQL Server has no server here) and their
// meaning, evaluated on the live SQLite and PostgreSQL backends.
class tst_SqlDialect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void sqlServerText_data();
    void sqlServerText();
    void procedureCallText_data();
    void procedureCallText();
    void refusesNamesThatAreNotIdentifiers_data();
    void refusesNamesThatAreNotIdentifiers();
    void firstRowsNeedsASelect();

    void minuteDiffCountsMinuteBoundaries_data();
    void minuteDiffCountsMinuteBoundaries();
    void minuteDiffOfColumnAndBoundText_data() { TestDatabase::addBackendColumn(); }
    void minuteDiffOfColumnAndBoundText();
    void concatAndRtrim_data() { TestDatabase::addBackendColumn(); }
    void concatAndRtrim();
    void firstRowsLimitsTheResult_data() { TestDatabase::addBackendColumn(); }
    void firstRowsLimitsTheResult();
    void nowPlusDays_data() { TestDatabase::addBackendColumn(); }
    void nowPlusDays();
    void datesRoundTripAsLocalTime_data() { TestDatabase::addBackendColumn(); }
    void datesRoundTripAsLocalTime();

private:
    // Returns the shared database for the backend; any backend other than Sqlite gets the
    // PostgreSQL one. It relies on initTestCase having set both pointers.
    Database &live(DbBackend backend);

    std::unique_ptr<TestDatabase> m_sqlite;
    std::unique_ptr<TestDatabase> m_postgres;
};

void tst_SqlDialect::initTestCase()
{
    m_sqlite = std::make_unique<TestDatabase>(DbBackend::Sqlite);
    m_postgres = std::make_unique<TestDatabase>(DbBackend::Postgres);
}

void tst_SqlDialect::cleanupTestCase()
{
    m_sqlite.reset();
    m_postgres.reset();
}

Database &tst_SqlDialect::live(DbBackend backend)
{
    return backend == DbBackend::Sqlite ? m_sqlite->db() : m_postgres->db();
}

void tst_SqlDialect::sqlServerText_data()
{
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("expected");
    // The fragments are built here, so each row already holds the finished text next to its
    // expected value.
    const SqlDialect d(DbBackend::SqlServer);
    QTest::newRow("now") << d.currentDateTime() << "getdate()";
    QTest::newRow("probe") << d.probeStatement() << "select getdate()";
    // The day count is written into the text with its sign, so -2 gives DATEADD(day, -2,
    // getdate()).
    QTest::newRow("plus days") << d.currentDateTimePlusDays(3) << "DATEADD(day, 3, getdate())";
    QTest::newRow("minus days") << d.currentDateTimePlusDays(-2) << "DATEADD(day, -2, getdate())";
    QTest::newRow("minute diff") << d.minuteDiff(QStringLiteral(":t"), QStringLiteral("FileEditDate"))
                                 << "DATEDIFF(minute, :t, FileEditDate)";
    // Concatenation uses + and is wrapped in parentheses, so the result can stand inside a larger
    // expression.
    QTest::newRow("concat") << d.concat({QStringLiteral("rtrim(A.ModuleID)"), QStringLiteral("A.ModuleSubID")})
                            << "(rtrim(A.ModuleID) + A.ModuleSubID)";
    // firstRows puts top N right after select, or after select distinct, and keeps the statement's
    // own letter case, as in SELECT DISTINCT top 5.
    QTest::newRow("top") << d.firstRows(20, QStringLiteral("select a from t order by a")) << "select top 20 a from t order by a";
    QTest::newRow("top distinct") << d.firstRows(5, QStringLiteral("SELECT DISTINCT a from t"))
                                  << "SELECT DISTINCT top 5 a from t";
    QTest::newRow("folder") << d.folderName() << "mssql";
}

void tst_SqlDialect::sqlServerText()
{
    QFETCH(QString, fragment);
    QFETCH(QString, expected);
    QCOMPARE(fragment, expected);
}

void tst_SqlDialect::procedureCallText_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");
    // The same @-prefixed parameter list is fed to both backends.
    const QStringList maxBh = {QStringLiteral("@BHstr"), QStringLiteral("@BHType"), QStringLiteral("@Len"),
                               QStringLiteral("@status")};
    // Parameters are bound positionally as :p1 to :pN in the order given; with no parameters, the
    // EXEC carries no argument list.
    QTest::newRow("mssql") << DbBackend::SqlServer << maxBh
                           << "SET NOCOUNT ON; EXEC Get_SY_MaxBH @BHstr = :p1, @BHType = :p2, @Len = :p3, @status = :p4";
    QTest::newRow("mssql without parameters") << DbBackend::SqlServer << QStringList()
                                              << "SET NOCOUNT ON; EXEC Get_SY_MaxBH";
    // PostgreSQL drops the @ and lower-cases each name for named-argument notation, so @BHType
    // becomes bhtype => :p2; a name without @ is only lower-cased.
    QTest::newRow("postgres") << DbBackend::Postgres << maxBh
                              << "SELECT * FROM Get_SY_MaxBH(bhstr => :p1, bhtype => :p2, len => :p3, status => :p4)";
    QTest::newRow("postgres names without @") << DbBackend::Postgres << QStringList{QStringLiteral("mUserId")}
                                              << "SELECT * FROM Get_SY_MaxBH(muserid => :p1)";
}

void tst_SqlDialect::procedureCallText()
{
    QFETCH(DbBackend, backend);
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    QCOMPARE(SqlDialect(backend).procedureCall(QStringLiteral("Get_SY_MaxBH"), names), expected);
}

void tst_SqlDialect::refusesNamesThatAreNotIdentifiers_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("parameter");
    // Each row puts one invalid name into an otherwise valid call: a statement separator, a blank,
    // a quote, a dot, or an @ with nothing after it.
    QTest::newRow("procedure with statement") << "p; drop table SY_User" << "@a";
    QTest::newRow("procedure with blank") << "p x" << "@a";
    QTest::newRow("parameter with quote") << "p" << "@a'--";
    QTest::newRow("parameter with dot") << "p" << "@a.b";
    QTest::newRow("empty parameter") << "p" << "@";
}

void tst_SqlDialect::refusesNamesThatAreNotIdentifiers()
{
    QFETCH(QString, procedure);
    QFETCH(QString, parameter);
    // Every row is checked on both backends that build procedure calls, and each must throw
    // DbError for it.
    for (DbBackend backend : {DbBackend::SqlServer, DbBackend::Postgres})
        QVERIFY_THROWS_EXCEPTION(DbError, SqlDialect(backend).procedureCall(procedure, {parameter}));
}

void tst_SqlDialect::firstRowsNeedsASelect()
{
    QVERIFY_THROWS_EXCEPTION(DbError, SqlDialect(DbBackend::SqlServer).firstRows(3, QStringLiteral("delete from t")));
    // "selected" starts with the letters of select but is not the keyword, so a bare prefix check
    // would not pass this case.
    QVERIFY_THROWS_EXCEPTION(DbError, SqlDialect(DbBackend::Postgres).firstRows(3, QStringLiteral("selected")));
}

void tst_SqlDialect::minuteDiffCountsMinuteBoundaries_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("minutes");
    struct Case
    {
        const char *name;
        const char *from;
        const char *to;
        int minutes;
    };
    // Minutes are counted as minute boundaries crossed, not as elapsed seconds over 60. So
    // 10:00:59 to 10:01:00 is 1, 10:00:00 to 10:00:59 is 0, and a later from gives a negative
    // count. Text may omit seconds, as in 10:00. Before 1970, 23:58:30 to 00:00:10 crosses 23:59
    // and 00:00, so the count is 2.
    const Case cases[] = {
        {"same minute", "2024-03-01 10:00:00", "2024-03-01 10:00:59", 0},
        {"next minute by one second", "2024-03-01 10:00:59", "2024-03-01 10:01:00", 1},
        {"next minute", "2024-03-01 10:00", "2024-03-01 10:01:30", 1},
        {"earlier minute", "2024-03-01 10:01:00", "2024-03-01 10:00:59", -1},
        {"across midnight", "2024-02-29 23:59:59", "2024-03-01 00:00:00", 1},
        {"a day", "2024-03-01 10:00", "2024-03-02 10:00:10", 1440},
        {"before 1970", "1969-12-31 23:58:30", "1970-01-01 00:00:10", 2},
    };
    // Row titles join the backend prefix and the case name, separated by a colon.
    for (const auto &[prefix, backend] : TestDatabase::backends()) {
        for (const Case &c : cases) {
            QTest::addRow("%s: %s", prefix, c.name) << backend << QString::fromLatin1(c.from)
                                                    << QString::fromLatin1(c.to) << c.minutes;
        }
    }
}

void tst_SqlDialect::minuteDiffCountsMinuteBoundaries()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, minutes);
    Database &db = live(backend);
    // from and to are bound as text to :a and :b, so the backend must parse both; minuteDiff(a, b)
    // counts from a to b and is positive when b is later.
    const QVariant diff = DbQuery::scalar(
        db, QStringLiteral("select ") + db.dialect().minuteDiff(QStringLiteral(":a"), QStringLiteral(":b")),
        {{QStringLiteral("a"), from}, {QStringLiteral("b"), to}});
    QCOMPARE(diff.toInt(), minutes);
}

// The file-update check: a stored edit time in the local file's minute is not newer.
void tst_SqlDialect::minuteDiffOfColumnAndBoundText()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    // Clears rows left by this test's earlier data rows, since the database is shared.
    DbQuery::execute(db, QStringLiteral("delete from PV_FileUpdate"));
    // The stored edit times are bound as QDateTime, while the local time below is bound as text
    // without seconds.
    DbQuery::execute(db, QStringLiteral("insert into PV_FileUpdate (FileName, FileEditDate) values (:n, :d)"),
                     {{QStringLiteral("n"), QStringLiteral("same.so")},
                      {QStringLiteral("d"), QDateTime(QDate(2024, 5, 6), QTime(8, 30, 45))}});
    DbQuery::execute(db, QStringLiteral("insert into PV_FileUpdate (FileName, FileEditDate) values (:n, :d)"),
                     {{QStringLiteral("n"), QStringLiteral("newer.so")},
                      {QStringLiteral("d"), QDateTime(QDate(2024, 5, 6), QTime(8, 31, 0))}});
    const QString statement = QStringLiteral("select FileName from PV_FileUpdate where ")
        + db.dialect().minuteDiff(QStringLiteral(":localTime"), QStringLiteral("FileEditDate")) + QStringLiteral(" > 0");
    // Against 08:30, same.so at 08:30:45 lies in the same minute and gives 0, so it is excluded;
    // newer.so at 08:31:00 gives 1 and is selected.
    QSqlQuery query = DbQuery::run(db, statement, {{QStringLiteral("localTime"), QStringLiteral("2024-05-06 08:30")}});
    QStringList newer;
    while (query.next())
        newer << query.value(0).toString();
    QCOMPARE(newer, QStringList{QStringLiteral("newer.so")});
}

void tst_SqlDialect::concatAndRtrim()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    const SqlDialect &d = db.dialect();
    // rtrim removes the trailing blanks of "XS  ", then "01" and the literal '-' follow, giving
    // XS01-.
    const QVariant value = DbQuery::scalar(
        db, QStringLiteral("select ") + d.concat({d.rtrim(QStringLiteral(":a")), QStringLiteral(":b"), QStringLiteral("'-'")}),
        {{QStringLiteral("a"), QStringLiteral("XS  ")}, {QStringLiteral("b"), QStringLiteral("01")}});
    QCOMPARE(value.toString(), QStringLiteral("XS01-"));
}

void tst_SqlDialect::firstRowsLimitsTheResult()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    // Clears rows left by earlier data rows, because the database is shared.
    DbQuery::execute(db, QStringLiteral("delete from SY_ModuleMain"));
    for (int i = 1; i <= 5; ++i) {
        // Stores Idx 1 to 5 under ModuleIDs M1 to M5.
        DbQuery::execute(db, QStringLiteral("insert into SY_ModuleMain (ModuleID, Idx) values (:id, :idx)"),
                         {{QStringLiteral("id"), QStringLiteral("M%1").arg(i)}, {QStringLiteral("idx"), i}});
    }
    // The limit of 3 must apply after distinct and the descending order, giving 5, 4, 3 rather
    // than the first three rows stored.
    QSqlQuery query = DbQuery::run(
        db, db.dialect().firstRows(3, QStringLiteral("select distinct Idx from SY_ModuleMain order by Idx desc")));
    QList<int> seen;
    while (query.next())
        seen << query.value(0).toInt();
    QCOMPARE(seen, (QList<int>{5, 4, 3}));
}

void tst_SqlDialect::nowPlusDays()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    const SqlDialect &d = db.dialect();
    // From now minus 2 days to now plus 3 days is 5 days, that is 5 times 1440 = 7200 minutes,
    // which checks both the sign and the unit of currentDateTimePlusDays.
    const QVariant days = DbQuery::scalar(
        db, QStringLiteral("select ") + d.minuteDiff(d.currentDateTimePlusDays(-2), d.currentDateTimePlusDays(3)));
    QCOMPARE(days.toInt(), 5 * 1440);
    // The probe statement must return a row whose first value reads as a valid date-time.
    QSqlQuery probe = DbQuery::run(db, d.probeStatement());
    QVERIFY(probe.next());
    QVERIFY(probe.value(0).toDateTime().isValid());
}

void tst_SqlDialect::datesRoundTripAsLocalTime()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    // A local time one second before midnight on the last day of a month, so any shift of hours on
    // the way through would also change the date.
    const QDateTime when(QDate(2024, 1, 31), QTime(23, 59, 58));
    DbQuery::execute(db, QStringLiteral("delete from SY_CloseFormInfo"));
    DbQuery::execute(db, QStringLiteral("insert into SY_CloseFormInfo (UserId, filltime, formCaption) values (:u, :t, :c)"),
                     {{QStringLiteral("u"), QStringLiteral("A")}, {QStringLiteral("t"), when},
                      {QStringLiteral("c"), QStringLiteral("销售订单")}});
    // The same value is bound as the filter, so the stored form must equal it, and the value read
    // back must equal it exactly.
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select filltime from SY_CloseFormInfo where filltime = :t"),
                                   {{QStringLiteral("t"), when}});
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toDateTime(), when);
}

QTEST_GUILESS_MAIN(tst_SqlDialect)
#include "tst_sqldialect.moc"
