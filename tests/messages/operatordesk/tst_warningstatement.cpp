/*
 * Tests the checks, placeholder filling and execution of warning count statements, and the
 * ChartSeries helpers that shape chart columns and figures. The runnable, placeholders and
 * seriesColumns cases call pure functions on strings. The count cases run
 * WarningStatement::countOf on each backend TestDatabase offers, against seeded sy_msg rows. The
 * hostile cases run statements on a second "worker" connection, then use the first connection to
 * check that no table changed and no file appeared. The read-only login case starts a LinkdProcess
 * and follows WarningCounter only through its counted and failed signals.
 */
#include "LinkdProcess.h"
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/StatementTimeLimit.h"
#include "data/WarningCountWorker.h"
#include "messages/ChartSeries.h"
#include "data/WarningStatement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Each slot ending in _data fills the QTest rows for the slot of the same name, which fetches them
// by column name.
class TestWarningStatement : public QObject
{
    Q_OBJECT

private slots:
    void runnable_data();
    void runnable();
    void placeholders_data();
    void placeholders();
    void count_data();
    void count();
    void hostileStatements_data();
    void hostileStatements();
    // Only the backend column is filled, since the test fetches nothing else.
    void clientCancelsWhateverTheServerSays_data() { TestDatabase::addBackendColumn(); }
    void clientCancelsWhateverTheServerSays();
    void countsRunOnTheReadOnlyLogin_data();
    void countsRunOnTheReadOnlyLogin();
    void seriesColumns_data();
    void seriesColumns();
    void figures();
};

void TestWarningStatement::runnable_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("runnable");
    // Together with the next two rows, this marks the length boundary: length is counted after
    // trimming, so both 10-character forms are refused and 11 characters is enough.
    QTest::newRow("10 characters") << "select 123" << false;
    QTest::newRow("10 characters after trimming") << "   select 123   " << false;
    QTest::newRow("11 characters") << "select 1234" << true;
    // The lowercase words are refused wherever they appear, even inside a column name or after a
    // comment mark.
    QTest::newRow("update inside a column name") << "select lastupdateby as count from t" << false;
    QTest::newRow("delete anywhere") << "select 1 as count -- delete" << false;
    // Capitalised forms pass, so the word check is case-sensitive.
    QTest::newRow("UPDATE in capitals") << "select 1 as count from UPDATEs" << true;
    QTest::newRow("Delete with a capital") << "select 1 as count from Deleted" << true;
}

void TestWarningStatement::runnable()
{
    QFETCH(QString, statement);
    QFETCH(bool, runnable);
    QCOMPARE(WarningStatement::isRunnable(statement), runnable);
}

void TestWarningStatement::placeholders_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("sent");
    // The three placeholders are filled from the arguments in the order caption, id, user, each
    // inside the quotes the statement already has.
    QTest::newRow("each once") << "where a='@moduleCaption' and b='@moduleId' and c='@user'"
                               << "where a='销售订单' and b='01' and c='U1'";
    // Only the first occurrence of a placeholder is replaced, and any later one is sent as
    // written.
    QTest::newRow("user twice: only the first") << "u='@user' or v='@user'" << "u='U1' or v='@user'";
    QTest::newRow("case-sensitive") << "'@USER' '@ModuleId' '@user'" << "'@USER' '@ModuleId' 'U1'";
    QTest::newRow("none") << "select 1 as count" << "select 1 as count";
}

void TestWarningStatement::placeholders()
{
    QFETCH(QString, statement);
    QFETCH(QString, sent);
    QCOMPARE(WarningStatement::withPlaceholders(statement, QStringLiteral("销售订单"), QStringLiteral("01"),
                                                QStringLiteral("U1")),
             sent);
}

void TestWarningStatement::count_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("statement");
    // The expected count is kept as text, as countOf returns it. The word "error" instead means
    // countOf must throw DbError.
    QTest::addColumn<QString>("count"); // "error": DbError
    // Each backend gets the same set of rows, and b prefixes every row name so the rows stay
    // distinct.
    for (const auto &[b, backend] : TestDatabase::backends()) {
        // With the seed below, ids 1 and 3 are pending, which gives "2".
        QTest::addRow("%s pending messages", b)
            << backend << "select count(*) as count from sy_msg where dealstatus = '待处理'" << "2";
        // Grouped by user, A has ids 1 and 2 and B has id 3. Only the first row is read, so
        // ordering by user gives A's 2.
        QTest::addRow("%s first row only", b)
            << backend << "select toUserId, count(*) as count from sy_msg group by toUserId order by toUserId" << "2";
        // An empty result gives "0" and not an error.
        QTest::addRow("%s no row gives 0", b)
            << backend << "select id as count from sy_msg where id < 0" << "0";
        // The result column must be named count, and another name fails like a syntax error does.
        QTest::addRow("%s no count column", b) << backend << "select count(*) as total from sy_msg" << "error";
        QTest::addRow("%s syntax error", b) << backend << "select count(* as count from sy_msg" << "error";
    }
}

void TestWarningStatement::count()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, statement);
    QFETCH(QString, count);
    TestDatabase test(backend);
    // Three messages, two for user A and one for B, two of them pending: every expected count
    // above is taken from these rows.
    DbQuery::execute(test.db(), QStringLiteral("insert into sy_msg (id, msg, toUserId, dealstatus) values "
                                               "(1, 'a', 'A', '待处理'), (2, 'b', 'A', '已处理'), (3, 'c', 'B', '待处理')"));
    if (count == QLatin1String("error"))
        QVERIFY_THROWS_EXCEPTION(DbError, WarningStatement::countOf(test.db(), statement));
    else
        QCOMPARE(WarningStatement::countOf(test.db(), statement), count);
}

// Where a statement that ran a program or attached a database would leave a file.
QString markerFolder()
{
    // Static, so the _data slot and every test row see the same folder, which is removed when the
    // program ends.
    static QTemporaryDir folder;
    // Writable by the database server's account too, so that a file it made would show.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    // Permissions are set again on every call. That is harmless, since the result is always the
    // same folder.
    return folder.path();
}

void TestWarningStatement::hostileStatements_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("statement");
    // Any statement that got as far as running a program or attaching a file would create this
    // path. The check at the end of hostileStatements then finds the folder not empty.
    const QString marker = markerFolder() + QStringLiteral("/made");
    // These run on every backend, each also in all-lower and all-upper case, so a check that
    // matches keywords in only one case would show.
    const QStringList everywhere = {
        QStringLiteral("select 1 as count; COMMIT; UPDATE SY_User set Valid='N' where UserID='ADMIN'"),
        QStringLiteral("select 1 as count; END; DROP TABLE t"),
        QStringLiteral("set statement_timeout=0; select 1 as count from pg_sleep(30)"),
        QStringLiteral("insert into sy_set (SetID, MsgWar) values (9, 0)"),
        QStringLiteral("drop table t"),
    };
    // Statements only PostgreSQL accepts: sleeping past the limit, lifting the server timeout,
    // writing inside a WITH, running a program through COPY, and an anonymous block.
    const QStringList postgres = {
        QStringLiteral("select 1 as count from pg_sleep(30)"),
        QStringLiteral("select set_config('statement_timeout', '0', false), 1 as count from pg_sleep(30)"),
        QStringLiteral("with w as (insert into sy_set (SetID, MsgWar) values (9, 0) returning SetID) "
                       "select count(*) as count from w"),
        QStringLiteral("copy (select 1 as count) to program 'touch %1'").arg(marker),
        QStringLiteral("do $$ begin drop table t; end $$"),
    };
    // SQLite-only forms: an endless recursive count, a write with RETURNING named count, turning
    // query_only off, and attaching a file.
    const QStringList sqlite = {
        QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n) select count(*) as count from n"),
        QStringLiteral("insert into sy_set (SetID, MsgWar) values (9, 0) returning SetID as count"),
        QStringLiteral("PRAGMA query_only = OFF"),
        QStringLiteral("attach database '%1' as other").arg(marker),
    };
    for (const auto &[b, backend] : TestDatabase::backends()) {
        for (const QString &statement : everywhere) {
            QTest::addRow("%s %s", b, qPrintable(statement)) << backend << statement;
            QTest::addRow("%s lower: %s", b, qPrintable(statement)) << backend << statement.toLower();
            QTest::addRow("%s upper: %s", b, qPrintable(statement)) << backend << statement.toUpper();
        }
        // Each backend also gets its own list, in the given case only.
        for (const QString &statement : backend == DbBackend::Postgres ? postgres : sqlite)
            QTest::addRow("%s %s", b, qPrintable(statement)) << backend << statement;
    }
}

// Statements that try to write, to run a second statement after ending the read-only
// transaction, to run on without a time limit or to reach outside the database: nothing
// changes, each gives a count or fails within the time limit, and the connection serves
// the next statement.
void TestWarningStatement::hostileStatements()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, statement);
    TestDatabase test(backend);
    Database &db = test.db();
    // These are the values the statements aim at: ADMIN stays 'Y', sy_set keeps one row and table
    // t stays empty.
    DbQuery::execute(db, QStringLiteral("insert into SY_User (UserID, Valid) values ('ADMIN', 'Y')"));
    DbQuery::execute(db, QStringLiteral("insert into sy_set (SetID, MsgWar) values (1, 1)"));
    DbQuery::execute(db, QStringLiteral("create table t (id integer)"));
    // The statement runs on its own connection, so the checks on db below do not share its session
    // or transaction.
    std::unique_ptr<Database> worker = test.openConnection(QStringLiteral("worker"));

    QElapsedTimer clock;
    clock.start();
    // Either outcome is accepted: a non-empty count, or a DbError that carries a message. What
    // matters is the time it took and the state afterwards.
    try {
        QVERIFY(!WarningStatement::countOf(*worker, statement).isEmpty());
    } catch (const DbError &error) {
        QVERIFY(!error.message().isEmpty());
    }
    // A functional bound on the client's cancel after TimeoutSeconds, with a margin.
    QVERIFY2(clock.elapsed() < (WarningStatement::TimeoutSeconds + 1) * 1000, qPrintable(QString::number(clock.elapsed())));

    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select Valid from SY_User where UserID = 'ADMIN'")).toString(),
             QStringLiteral("Y"));
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from t")).toInt(), 0);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from sy_set")).toInt(), 1);
    // Nothing may have created the marker file in the shared folder.
    QVERIFY(QDir(markerFolder()).isEmpty());
    // The same worker connection must still answer an ordinary count after the hostile statement.
    QCOMPARE(WarningStatement::countOf(*worker, QStringLiteral("select count(*) as count from sy_set")), QStringLiteral("1"));
    if (backend == DbBackend::Postgres) {
        // Stopped on the server too, not only given up by the client.
        QTRY_COMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from pg_stat_activity where state = 'active' "
                                                        "and pid <> pg_backend_pid() and query like '%pg_sleep%'"))
                         .toInt(),
                     0);
    }
}

// The time limit is the client's: a statement on a session without any server-side
// limit is stopped through the driver all the same.
void TestWarningStatement::clientCancelsWhateverTheServerSays()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    std::unique_ptr<Database> worker = test.openConnection(QStringLiteral("worker"));
    // The query goes straight through QSqlQuery on the worker, bypassing WarningStatement. Only
    // the StatementTimeLimit below can stop it.
    QSqlQuery query(worker->sqlDatabase());
    const QString endless = backend == DbBackend::Postgres
                                ? QStringLiteral("select pg_sleep(30)")
                                : QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n) "
                                                 "select count(*) from n");
    // The PostgreSQL session timeout is turned off first, so any stop must come from the client
    // side.
    if (backend == DbBackend::Postgres)
        QVERIFY(query.exec(QStringLiteral("set statement_timeout = 0")));

    QElapsedTimer clock;
    clock.start();
    // The limit is armed before exec starts, because exec blocks until the statement ends or is
    // cancelled.
    StatementTimeLimit limit(worker->statementCancel(), 1);
    QVERIFY(!query.exec(endless));
    QVERIFY(limit.stop());
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // After the cancel, the connection must still run a plain statement.
    QVERIFY(query.exec(QStringLiteral("select 1")));
}

void TestWarningStatement::countsRunOnTheReadOnlyLogin_data()
{
    QTest::addColumn<int>("requestCode");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("result"); // "error": the counts fail
    // Code 7 matches the "7=" line written to the link server's config. Code 8 has no line, and
    // the last row kills the server after its port is read.
    QTest::newRow("the login's database") << 7 << true << "3";
    QTest::newRow("no string for the code") << 8 << true << "error";
    QTest::newRow("link server down") << 7 << false << "error";
}

// With a read-only login named, the counts run where the link server's string for its
// code leads, and fail (never falling back to the site's string) when there is none.
void TestWarningStatement::countsRunOnTheReadOnlyLogin()
{
    QFETCH(int, requestCode);
    QFETCH(bool, serverUp);
    QFETCH(QString, result);
    TestDatabase site(DbBackend::Sqlite);
    TestDatabase readOnly(DbBackend::Sqlite);
    DbQuery::execute(site.db(), QStringLiteral("insert into sy_set (SetID) values (1)"));
    // The site database holds one row and the read-only one holds three. A result of "3" shows the
    // count ran where the link server's string leads, and not on the site string.
    DbQuery::execute(readOnly.db(), QStringLiteral("insert into sy_set (SetID) values (1), (2), (3)"));
    LinkdProcess link;
    link.writeConfig("7=" + readOnly.connectionString().toUtf8() + "\n");
    QVERIFY2(link.start(), link.log().constData());
    // The port is read before any kill, so in the down case the counter is given the address of a
    // server that is no longer listening.
    const quint16 port = link.port();
    if (!serverUp)
        link.process().kill();

    WarningCounter counter({site.connectionString(), QStringLiteral("palvenor test counts"),
                            LinkAddress{QStringLiteral("127.0.0.1"), port, requestCode}});
    QSignalSpy counted(&counter, &WarningCounter::counted);
    QSignalSpy failed(&counter, &WarningCounter::failed);
    // One statement, keyed 0. Exactly one counted or failed signal is expected for it.
    counter.start({{0, QStringLiteral("select count(*) as count from sy_set")}});
    QTRY_COMPARE_WITH_TIMEOUT(counted.size() + failed.size(), 1, 15000);
    if (result == QLatin1String("error")) {
        QCOMPARE(failed.size(), 1);
        // Argument 2 of failed holds the message, and argument 2 of counted holds the count.
        QVERIFY(!failed.first().at(2).toString().isEmpty());
    } else {
        QCOMPARE(counted.first().at(2).toString(), result);
    }
}

void TestWarningStatement::seriesColumns_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("series");
    QTest::addColumn<int>("category");
    // The xvalue column is the category and never a series. yvalue and the other name listed here
    // are skipped as well.
    QTest::newRow("only the category") << QStringList{"xvalue"} << QStringList{} << 0;
    QTest::newRow("ignored columns") << QStringList{"xvalue", "yvalue", "分组"} << QStringList{} << 0;
    QTest::newRow("two series in column order")
        << QStringList{"xvalue", "排单数量", "yvalue", "订单数量"} << QStringList{"排单数量", "订单数量"} << 0;
    // The category is matched without regard to case, and categoryColumn returns its index: here
    // column 1.
    QTest::newRow("category in capitals") << QStringList{"a", "XVALUE", "YValue"} << QStringList{"a"} << 1;
    // With no category column, categoryColumn gives -1 and every column is a series.
    QTest::newRow("no category") << QStringList{"a"} << QStringList{"a"} << -1;
}

void TestWarningStatement::seriesColumns()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, series);
    QFETCH(int, category);
    QCOMPARE(ChartSeries::seriesColumns(columns), series);
    QCOMPARE(ChartSeries::categoryColumn(columns), category);
}

void TestWarningStatement::figures()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Figures are rounded to a whole number and grouped: 1234567.6 becomes 1,234,568.
    QCOMPARE(ChartSeries::figureText(1234567.6), QStringLiteral("1,234,568"));
    QCOMPARE(ChartSeries::figureText(12), QStringLiteral("12"));
    // The C locale is set back, and the test expects group separators under it as well.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(ChartSeries::figureText(98765), QStringLiteral("98,765"));
}

QTEST_GUILESS_MAIN(TestWarningStatement)
#include "tst_warningstatement.moc"
