/*
 * Exercises the SQL Server backend of Database, DbQuery, SqlDialect and LargeValueReader against a
 * live server. One connection is opened in initTestCase and shared by every test function in turn,
 * and all statements run on it; the temporary tables #pv and #pieces belong to that session.
 * Dialect fragments are checked by splicing them into a select and reading one scalar back. Bound
 * parameters carry text, bytes and date-times through insert and select.
 */
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/LargeValueReader.h"
#include "data/SqlDialect.h"

#include <QDateTime>
#include <QTest>

// The SQL Server backend against a live server: runs only when PV_TEST_MSSQL holds an ADO
// connection string (Provider=SQLOLEDB.1;Data Source=...;User ID=...;Password=...), and
// is skipped otherwise. It creates nothing but a temporary table of its session.
class tst_SqlServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void probe();
    void minuteDiff_data();
    void minuteDiff();
    void fragments();
    void valuesRoundTrip();
    void largeValueInPieces();
    void statementTimeout();

private:
    // Set only when the variable is present; a skip in initTestCase skips every test function, so
    // the later ones never reach it while it is null.
    std::unique_ptr<Database> m_db;
};

void tst_SqlServer::initTestCase()
{
    const QString connection = qEnvironmentVariable("PV_TEST_MSSQL");
    if (connection.isEmpty())
        QSKIP("PV_TEST_MSSQL is not set: no SQL Server to test against");
    m_db = std::make_unique<Database>(connection, QStringLiteral("mssql"));
    // The backend comes from the tag given to the constructor; here the tag mssql must select
    // SqlServer.
    QCOMPARE(m_db->backend(), DbBackend::SqlServer);
    m_db->open();
}

void tst_SqlServer::cleanupTestCase()
{
    // Releasing the Database is the only teardown; the tables the tests make are session
    // temporaries.
    m_db.reset();
}

void tst_SqlServer::probe()
{
    // The dialect's probe statement must return something that converts to a valid date-time.
    QVERIFY(DbQuery::scalar(*m_db, m_db->dialect().probeStatement()).toDateTime().isValid());
}

void tst_SqlServer::minuteDiff_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<int>("minutes");
    const QDate day(2024, 3, 1);
    // The expected counts are minute boundaries crossed, not whole minutes elapsed: 10:00:59 to
    // 10:01:00 is one second apart yet gives 1, while 10:00:00 to 10:00:59 gives 0.
    QTest::newRow("same minute") << QDateTime(day, QTime(10, 0, 0)) << QDateTime(day, QTime(10, 0, 59)) << 0;
    QTest::newRow("next minute") << QDateTime(day, QTime(10, 0, 59)) << QDateTime(day, QTime(10, 1, 0)) << 1;
    // Swapping the arguments gives a negative count, so the fragment measures from its first
    // argument to its second.
    QTest::newRow("earlier") << QDateTime(day, QTime(10, 1, 0)) << QDateTime(day, QTime(10, 0, 59)) << -1;
}

void tst_SqlServer::minuteDiff()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(int, minutes);
    // The fragment is the whole select list, and its placeholders :a and :b are bound to from and
    // to.
    const QVariant diff = DbQuery::scalar(
        *m_db, QStringLiteral("select ") + m_db->dialect().minuteDiff(QStringLiteral(":a"), QStringLiteral(":b")),
        {{QStringLiteral("a"), from}, {QStringLiteral("b"), to}});
    QCOMPARE(diff.toInt(), minutes);
}

void tst_SqlServer::fragments()
{
    const SqlDialect &d = m_db->dialect();
    // rtrim strips the trailing spaces of 'XS  ' before concat joins it to '01', giving XS01;
    // without the trim, the two spaces would stay in the middle.
    QCOMPARE(DbQuery::scalar(*m_db, QStringLiteral("select ") + d.concat({d.rtrim(QStringLiteral(":a")), QStringLiteral(":b")}),
                             {{QStringLiteral("a"), QStringLiteral("XS  ")}, {QStringLiteral("b"), QStringLiteral("01")}})
                 .toString(),
             QStringLiteral("XS01"));
    // From yesterday to tomorrow at the same time of day is two days, 2 × 1440 = 2880 minutes;
    // both ends are taken in one select.
    QCOMPARE(DbQuery::scalar(*m_db, QStringLiteral("select ")
                                        + d.minuteDiff(d.currentDateTimePlusDays(-1), d.currentDateTimePlusDays(1)))
                 .toInt(),
             2 * 1440);
}

void tst_SqlServer::valuesRoundTrip()
{
    DbQuery::execute(*m_db, QStringLiteral("create table #pv (name nvarchar(50), bytes varbinary(max), at datetime)"));
    const QDateTime at(QDate(2024, 1, 31), QTime(23, 59, 58));
    // The name holds a single quote and non-Latin characters, and the bytes hold a zero byte. All
    // of them are bound as parameters, not spliced into the text, and the time has whole seconds.
    DbQuery::execute(*m_db, QStringLiteral("insert into #pv values (:n, :b, :t)"),
                     {{QStringLiteral("n"), QStringLiteral("销售'订单")}, {QStringLiteral("b"), QByteArray("\0\1\2", 3)},
                      {QStringLiteral("t"), at}});
    // Selecting by the same bound name also checks that the nvarchar comparison matches the stored
    // text.
    QSqlQuery query = DbQuery::run(*m_db, QStringLiteral("select name, bytes, at from #pv where name = :n"),
                                   {{QStringLiteral("n"), QStringLiteral("销售'订单")}});
    QVERIFY(query.next());
    QCOMPARE(query.value(1).toByteArray(), QByteArray("\0\1\2", 3));
    QCOMPARE(query.value(2).toDateTime(), at);
    // firstRows wraps the ordered select so that at most one row comes back, and exactly one is
    // expected.
    QSqlQuery top = DbQuery::run(*m_db, m_db->dialect().firstRows(1, QStringLiteral("select name from #pv order by name")));
    QVERIFY(top.next());
    QVERIFY(!top.next());
}

// A value of several pieces arrives whole through the driver's piecewise SQLGetData.
void tst_SqlServer::largeValueInPieces()
{
    DbQuery::execute(*m_db, QStringLiteral("create table #pieces (name nvarchar(50) primary key, bytes varbinary(max))"));
    // The value is two full pieces plus one byte, so the reader must deliver a third piece of one
    // byte; byte i holds i mod 251.
    QByteArray stored(2 * LargeValueReader::PieceBytes + 1, Qt::Uninitialized);
    for (qsizetype i = 0; i < stored.size(); ++i)
        stored[i] = char(i % 251);
    // A second row holds null bytes, to check what reading a null value yields.
    DbQuery::execute(*m_db, QStringLiteral("insert into #pieces values (:n, :b), (:m, null)"),
                     {{QStringLiteral("n"), QStringLiteral("big.so")}, {QStringLiteral("b"), stored},
                      {QStringLiteral("m"), QStringLiteral("null.so")}});
    // Reads column bytes of #pieces and finds the row by its name column.
    LargeValueReader reader(*m_db, {"#pieces", "bytes", "name"}, 30);
    QByteArray received;
    QList<qsizetype> pieces;
    // Collects each piece and records its size, so both the joined bytes and the piece boundaries
    // can be compared.
    const auto take = [&received, &pieces](QByteArrayView piece) {
        received.append(piece);
        pieces << piece.size();
    };

    QVERIFY(reader.read(QStringLiteral("big.so"), take));
    QCOMPARE(pieces, (QList<qsizetype>{LargeValueReader::PieceBytes, LargeValueReader::PieceBytes, 1}));
    QVERIFY(received == stored);
    pieces.clear();
    // A null value still counts as a found row: read succeeds, but take is never called.
    QVERIFY(reader.read(QStringLiteral("null.so"), take));
    QVERIFY(pieces.isEmpty());
    // When no row matches, read returns false.
    QVERIFY(!reader.read(QStringLiteral("missing.so"), take));
}

// The ODBC query time-out stops a statement that runs longer; the connection stays usable.
void tst_SqlServer::statementTimeout()
{
    try {
        // The statement waits five seconds against the time-out of 1 passed as the last argument,
        // so execute must throw a DbError.
        DbQuery::execute(*m_db, QStringLiteral("waitfor delay '00:00:05'"), {}, 1);
        QFAIL("the statement outlived its time-out");
    } catch (const DbError &error) {
        // The time-out must be told apart from a dropped connection.
        QVERIFY(!error.isConnectionLost());
    }
    // A later statement on the same connection must still run.
    QCOMPARE(DbQuery::scalar(*m_db, QStringLiteral("select 1")).toInt(), 1);
}

// No widgets are used, so a core application is enough.
QTEST_GUILESS_MAIN(tst_SqlServer)
#include "tst_sqlserver.moc"
