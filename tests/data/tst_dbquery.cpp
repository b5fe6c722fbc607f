/*
 * Exercises DbQuery's static helpers: listing placeholder names, binding named values through run,
 * scalar and execute, per-call time-outs and deciding whether a statement is a read. They run
 * against one SQLite and one PostgreSQL database that live for the whole test case. initTestCase
 * creates both and cleanupTestCase destroys them, so rows written by one slot remain for the next,
 * and slots that count rows delete first. live picks the shared database for each row of the
 * backend column.
 */
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"

#include "TestDatabase.h"

#include <QTest>
#include <QThread>

// The query helper: binding by name, its checks, values of every kind, and the driver's
// text in its errors, on both live backends.
class tst_DbQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void placeholderNames_data();
    void placeholderNames();
    void valuesRoundTrip_data() { TestDatabase::addBackendColumn(); }
    void valuesRoundTrip();
    void sameParameterTwice_data() { TestDatabase::addBackendColumn(); }
    void sameParameterTwice();
    void valuesNeverBecomeStatementText_data() { TestDatabase::addBackendColumn(); }
    void valuesNeverBecomeStatementText();
    void missingOrExtraValuesAreErrors_data() { TestDatabase::addBackendColumn(); }
    void missingOrExtraValuesAreErrors();
    void serverErrorCarriesTheDriverText_data() { TestDatabase::addBackendColumn(); }
    void serverErrorCarriesTheDriverText();
    void textComparesWithoutCase_data() { TestDatabase::addBackendColumn(); }
    void textComparesWithoutCase();
    void postgresStatementTimeout();
    void sqliteStatementTimeout();
    void sqliteReadHoldsNoLock();
    void isRead_data();
    void isRead();

private:
    // Maps the backend column's value to the matching shared database; any value other than Sqlite
    // gives PostgreSQL.
    Database &live(DbBackend backend) { return backend == DbBackend::Sqlite ? m_sqlite->db() : m_postgres->db(); }

    // Created once in initTestCase and shared by every slot.
    std::unique_ptr<TestDatabase> m_sqlite;
    std::unique_ptr<TestDatabase> m_postgres;
};

void tst_DbQuery::initTestCase()
{
    m_sqlite = std::make_unique<TestDatabase>(DbBackend::Sqlite);
    m_postgres = std::make_unique<TestDatabase>(DbBackend::Postgres);
}

void tst_DbQuery::cleanupTestCase()
{
    m_sqlite.reset();
    m_postgres.reset();
}

void tst_DbQuery::placeholderNames_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("names");
    // Expected names are unique and listed in order of first appearance.
    QTest::newRow("two") << "select * from t where a = :a and b=:b_2" << QStringList{"a", "b_2"};
    // A repeated name is listed once, at its first position.
    QTest::newRow("repeated once") << "select :x, :y, :x" << QStringList{"x", "y"};
    // Text in single quotes, double quotes and square brackets is skipped.
    QTest::newRow("quoted text skipped") << "select ':no', \"col:no\", [a:no], :yes" << QStringList{"yes"};
    QTest::newRow("doubled quotes") << "select 'it''s :no', :yes" << QStringList{"yes"};
    // :: is a cast and := an assignment; neither starts a placeholder.
    QTest::newRow("cast is not a placeholder") << "select a::text, :yes" << QStringList{"yes"};
    QTest::newRow("assignment") << "x := 1" << QStringList{};
    // The colons sit inside a quoted literal, so no names are found.
    QTest::newRow("time literal") << "select '10:30:00'" << QStringList{};
    QTest::newRow("at start") << ":first" << QStringList{"first"};
}

void tst_DbQuery::placeholderNames()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, names);
    QCOMPARE(DbQuery::placeholderNames(statement), names);
}

void tst_DbQuery::valuesRoundTrip()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    DbQuery::execute(db, QStringLiteral("delete from PV_FileUpdate"));
    QByteArray bytes;
    // All 256 byte values, zero included, check that binary data survives unchanged.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    const QDateTime edited(QDate(2023, 12, 31), QTime(23, 59, 59));
    DbQuery::execute(db, QStringLiteral("insert into PV_FileUpdate (FileName, FilePath, FileEditDate, Files, FileType) "
                                        "values (:name, :path, :edited, :bytes, :type)"),
                     {{QStringLiteral("name"), QStringLiteral("图片\\logo.png")},
                      {QStringLiteral("path"), QVariant(QMetaType::fromType<QString>())},
                      {QStringLiteral("edited"), edited},
                      {QStringLiteral("bytes"), bytes},
                      {QStringLiteral("type"), QStringLiteral("it's \"公用\"; --")}});
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select FilePath, FileEditDate, Files, FileType from PV_FileUpdate "
                                                      "where FileName = :name"),
                                   {{QStringLiteral("name"), QStringLiteral("图片\\logo.png")}});
    QVERIFY(query.next());
    QVERIFY(query.value(0).isNull());
    QCOMPARE(query.value(1).toDateTime(), edited);
    QCOMPARE(query.value(2).toByteArray(), bytes);
    QCOMPARE(query.value(3).toString(), QStringLiteral("it's \"公用\"; --"));
    QVERIFY(!query.next());

    // Flags are bound as 1/0, never as booleans.
    DbQuery::execute(db, QStringLiteral("delete from SY_ModuleSub"));
    // A bool bound here must match IsValid = 1 on both backends.
    DbQuery::execute(db, QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, IsValid) values ('A', '1', :v)"),
                     {{QStringLiteral("v"), true}});
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_ModuleSub where IsValid = 1")).toInt(), 1);
}

void tst_DbQuery::sameParameterTwice()
{
    QFETCH(DbBackend, backend);
    // Each of :a and :b occurs twice, so one value per name must reach every occurrence.
    const QVariant value = DbQuery::scalar(live(backend), QStringLiteral("select case when :a = :b and :b = 'x' then :a end"),
                                           {{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("b"), QStringLiteral("x")}});
    QCOMPARE(value.toString(), QStringLiteral("x"));
}

void tst_DbQuery::valuesNeverBecomeStatementText()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    DbQuery::execute(db, QStringLiteral("delete from SY_User"));
    DbQuery::execute(db, QStringLiteral("insert into SY_User (UserID, UserName) values ('A1', 'x')"));
    // Pasted into the statement, this would match every row; bound as a value, it matches no
    // UserID.
    const QString hostile = QStringLiteral("' or '1'='1");
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User where UserID = :id"), {{QStringLiteral("id"), hostile}})
                 .toInt(),
             0);
    // If this text became statement text it would delete every row; the count staying at 1 shows
    // it stayed data.
    DbQuery::execute(db, QStringLiteral("update SY_User set UserName = :name where UserID = 'A1'"),
                     {{QStringLiteral("name"), QStringLiteral("x'); delete from SY_User; --")}});
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User")).toInt(), 1);
}

void tst_DbQuery::missingOrExtraValuesAreErrors()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    try {
        // A placeholder without a value is an error whose message names it.
        DbQuery::run(db, QStringLiteral("select :a, :b"), {{QStringLiteral("a"), 1}});
        QFAIL("missing value accepted");
    } catch (const DbError &error) {
        QVERIFY2(error.message().contains(QStringLiteral(":b")), qPrintable(error.message()));
    }
    try {
        // A value whose name appears in no placeholder is an error too.
        DbQuery::run(db, QStringLiteral("select :a"), {{QStringLiteral("a"), 1}, {QStringLiteral("c"), 2}});
        QFAIL("extra value accepted");
    } catch (const DbError &error) {
        QVERIFY2(error.message().contains(QStringLiteral(":c")), qPrintable(error.message()));
    }
}

void tst_DbQuery::serverErrorCarriesTheDriverText()
{
    QFETCH(DbBackend, backend);
    try {
        DbQuery::run(live(backend), QStringLiteral("select * from NoSuchTable where a = :a"), {{QStringLiteral("a"), 1}});
        QFAIL("no error for a missing table");
    } catch (const DbError &error) {
        // PostgreSQL folds unquoted names to lower case, so the check on the table name ignores
        // case.
        QVERIFY2(error.message().contains(QStringLiteral("nosuchtable"), Qt::CaseInsensitive), qPrintable(error.message()));
    }
}

void tst_DbQuery::textComparesWithoutCase()
{
    QFETCH(DbBackend, backend);
    Database &db = live(backend);
    DbQuery::execute(db, QStringLiteral("delete from SY_User"));
    DbQuery::execute(db, QStringLiteral("insert into SY_User (UserID, UserName) values ('Admin', 'Zhang')"));
    // Both equality and like must ignore case on both backends.
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select UserName from SY_User where UserID = :id"),
                             {{QStringLiteral("id"), QStringLiteral("ADMIN")}})
                 .toString(),
             QStringLiteral("Zhang"));
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User where UserName like :p"),
                             {{QStringLiteral("p"), QStringLiteral("%ZH%")}})
                 .toInt(),
             1);
}

void tst_DbQuery::postgresStatementTimeout()
{
    Database &db = m_postgres->db();
    // The fourth argument is a time-out in seconds: pg_sleep(3) runs past 1 second and throws. The
    // next call must succeed, and the session's statement_timeout must read 30s afterwards, so no
    // per-call time-out lingers.
    QVERIFY_THROWS_EXCEPTION(DbError, DbQuery::run(db, QStringLiteral("select pg_sleep(3)"), {}, 1));
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select 1"), {}, 60).toInt(), 1);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("show statement_timeout")).toString(), QStringLiteral("30s"));
}

// SQLite has no time-out of its own: a statement running past its time-out is stopped, and
// the next statement, with a time-out of its own, is not.
void tst_DbQuery::sqliteStatementTimeout()
{
    Database &db = m_sqlite->db();
    // Minutes of work for SQLite.
    const QString endless = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000000000) "
                                           "select count(*) from n");
    try {
        DbQuery::scalar(db, endless, {}, 1);
        QFAIL("the statement ran to its end");
    } catch (const DbError &error) {
        // The statement is reported as interrupted, not as a lost connection, and the connection
        // stays open.
        QVERIFY2(error.message().contains(QStringLiteral("interrupt")), qPrintable(error.message()));
        QVERIFY(!error.isConnectionLost());
    }
    QVERIFY(db.isOpen());
    const QString counting = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
                                            "select count(*) from n");
    // With 60 seconds allowed, the count completes.
    QCOMPARE(DbQuery::scalar(db, counting, {}, 60).toInt(), 200000);
    // Statements outside DbQuery are never bound by an earlier statement's deadline.
    QSqlQuery plain(db.sqlDatabase());
    QVERIFY(plain.exec(counting));
    QVERIFY(plain.next());
    QCOMPARE(plain.value(0).toInt(), 200000);
}

void tst_DbQuery::isRead_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("read");
    // A statement is a read only when its first word, after blanks, parentheses and comments, is
    // select.
    QTest::newRow("select") << "select * from SY_User" << true;
    QTest::newRow("upper case, blanks") << "\n  SELECT 1" << true;
    QTest::newRow("in parentheses") << "(select 1) union (select 2)" << true;
    QTest::newRow("after comments") << "-- users\n/* all */ select 1" << true;
    QTest::newRow("insert") << "insert into SY_User (UserID) values (:id)" << false;
    QTest::newRow("update") << "update SY_User set UserName = ''" << false;
    QTest::newRow("delete") << "delete from SY_CloseFormInfo" << false;
    QTest::newRow("procedure") << "EXEC P_SELECT_UserSysRight @rightRole = ?" << false;
    // select must be a whole word.
    QTest::newRow("longer word") << "selected" << false;
    // A with clause is not treated as a read even when it ends in select, since it can contain a
    // write.
    QTest::newRow("common table expression") << "with x as (delete from t returning *) select * from x" << false;
    // Nothing after the comment, so no read; the same for the empty statement below.
    QTest::newRow("only a comment") << "-- select" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_DbQuery::isRead()
{
    QFETCH(QString, statement);
    QFETCH(bool, read);
    QCOMPARE(DbQuery::isRead(statement), read);
}

// A finished read on the main connection must not keep a writer on another connection waiting.
void tst_DbQuery::sqliteReadHoldsNoLock()
{
    Database &db = m_sqlite->db();
    DbQuery::execute(db, QStringLiteral("delete from SY_User"));
    for (int i = 0; i < 3; ++i) {
        DbQuery::execute(db, QStringLiteral("insert into SY_User (UserID) values (:id)"),
                         {{QStringLiteral("id"), QStringLiteral("R%1").arg(i)}});
    }
    QSqlQuery open = DbQuery::run(db, QStringLiteral("select UserID from SY_User order by UserID"));
    // run returns the query before its first row; next puts it on R0 while the other rows are not
    // yet fetched.
    QVERIFY(open.next()); // the caller stands on the first row and keeps the query

    QString failure;
    QThread *writer = QThread::create([&] {
        try {
            std::unique_ptr<Database> own = m_sqlite->openConnection(QStringLiteral("writer"));
            // Without waiting: a held read lock would fail this at once.
            DbQuery::execute(*own, QStringLiteral("PRAGMA busy_timeout = 0"));
            DbQuery::execute(*own, QStringLiteral("insert into SY_User (UserID) values ('W')"));
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    });
    writer->start();
    QVERIFY(writer->wait(60000));
    delete writer;
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // The rows still arrive in full after the write and W is not among them, so the result was
    // complete before the writer ran.
    QStringList rest{open.value(0).toString()};
    while (open.next())
        rest << open.value(0).toString();
    QCOMPARE(rest, (QStringList{QStringLiteral("R0"), QStringLiteral("R1"), QStringLiteral("R2")}));
}

QTEST_GUILESS_MAIN(tst_DbQuery)
#include "tst_dbquery.moc"
