/*
 * Tests how the data layer recognises a lost session and what it does afterwards. One data-driven
 * test feeds SQLSTATE and native-code lists for SQL Server, PostgreSQL and SQLite to
 * ConnectionLoss::isConnectionLevel. The others break a live connection by ending its PostgreSQL
 * server process, by resetting it through a TCP relay, or by swapping the SQLite file under it.
 * They then use openCount, the session's server process id and row counts to see whether the
 * connection was reopened and whether the statement was sent again.
 */
#include "data/ConnectionLoss.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/PreparedQuery.h"
#include "data/SerialNumbers.h"
#include "data/Transaction.h"

#include "TcpRelay.h"
#include "PostgresSessions.h"
#include "TestDatabase.h"

#include <QFile>
#include <QTest>

// A statement whose connection lost its session: which driver failures mean that, and on
// live backends the reopen, the read sent once more, and what is never sent twice.
class tst_ConnectionLoss : public QObject
{
    Q_OBJECT

private slots:
    void classifiesDriverCodes_data();
    void classifiesDriverCodes();
    void readIsSentAgainAfterTheServerEndedTheSession();
    void readIsSentAgainAfterTheNetworkCutTheConnection();
    void writeReopensButIsNotSentAgain();
    void procedureIsNotSentAgain();
    void lostSessionInsideATransactionFailsIt();
    void preparedStatementRunsAfterAReopen_data() { TestDatabase::addBackendColumn(); }
    void preparedStatementRunsAfterAReopen();
    void sqliteReadOfAReplacedFileIsSentAgain();
    void sqliteWriteToAMovedFileReopens();
};

namespace {

// Row counts serve both as the read that should be resent and as the proof of whether a write
// landed.
int userCount(Database &db)
{
    return DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User")).toInt();
}

// The plain write that the tests expect never to be sent twice.
void addUser(Database &db, const QString &id)
{
    DbQuery::execute(db, QStringLiteral("insert into SY_User (UserID) values (:id)"), {{QStringLiteral("id"), id}});
}

} // namespace

void tst_ConnectionLoss::classifiesDriverCodes_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QStringList>("sqlStates");
    QTest::addColumn<QStringList>("nativeCodes");
    QTest::addColumn<bool>("lost");

    // Each row gives the states and native codes as the driver reports them, and whether they
    // should count as a lost connection.
    const DbBackend mssql = DbBackend::SqlServer;
    QTest::newRow("mssql communication link failure") << mssql << QStringList{"08S01"} << QStringList{"0"} << true;
    QTest::newRow("mssql connection not open") << mssql << QStringList{"08003"} << QStringList{} << true;
    QTest::newRow("mssql client unable to connect") << mssql << QStringList{"08001"} << QStringList{"20009"} << true;
    QTest::newRow("mssql connection time-out") << mssql << QStringList{"HYT01"} << QStringList{} << true;
    // A lower-case state still has to match, so the state comparison must ignore case.
    QTest::newRow("mssql state in lower case") << mssql << QStringList{"08s01"} << QStringList{} << true;
    // A lost-connection state in any record counts, not only in the first record.
    QTest::newRow("mssql second record lost") << mssql << QStringList{"01000", "08S01"} << QStringList{"0", "0"} << true;
    QTest::newRow("mssql read failed, no state") << mssql << QStringList{} << QStringList{"20004"} << true;
    QTest::newRow("mssql write failed") << mssql << QStringList{} << QStringList{"20006"} << true;
    QTest::newRow("mssql unexpected EOF") << mssql << QStringList{} << QStringList{"20017"} << true;
    QTest::newRow("mssql dead connection") << mssql << QStringList{} << QStringList{"20047"} << true;
    QTest::newRow("mssql reset by the server") << mssql << QStringList{} << QStringList{"10054"} << true;
    QTest::newRow("mssql aborted here") << mssql << QStringList{} << QStringList{"10053"} << true;
    QTest::newRow("mssql no process on the pipe") << mssql << QStringList{} << QStringList{"233"} << true;
    QTest::newRow("mssql session killed") << mssql << QStringList{"HY000"} << QStringList{"596"} << true;
    QTest::newRow("mssql shutting down") << mssql << QStringList{} << QStringList{"6005"} << true;
    QTest::newRow("mssql network name gone") << mssql << QStringList{} << QStringList{"64"} << true;
    // A joined list with a leading 0 still counts as lost because 10054 appears in it.
    QTest::newRow("mssql codes joined by Qt") << mssql << QStringList{} << QStringList{"0", "10054"} << true;
    // A query time-out (HYT00) leaves the session alive, unlike the connection time-out HYT01
    // above.
    QTest::newRow("mssql query time-out") << mssql << QStringList{"HYT00"} << QStringList{"0"} << false;
    QTest::newRow("mssql missing table") << mssql << QStringList{"42S02"} << QStringList{"208"} << false;
    QTest::newRow("mssql duplicate key") << mssql << QStringList{"23000"} << QStringList{"2627"} << false;
    QTest::newRow("mssql deadlock victim") << mssql << QStringList{"40001"} << QStringList{"1205"} << false;
    QTest::newRow("mssql lock time-out") << mssql << QStringList{"HY000"} << QStringList{"1222"} << false;
    QTest::newRow("mssql login failed") << mssql << QStringList{"28000"} << QStringList{"18456"} << false;
    QTest::newRow("mssql nothing") << mssql << QStringList{} << QStringList{} << false;
    // The class prefix alone must not match; only a full five-character state does.
    QTest::newRow("mssql class 08 needs five characters") << mssql << QStringList{"08"} << QStringList{} << false;

    const DbBackend pg = DbBackend::Postgres;
    QTest::newRow("pg administrator ended the session") << pg << QStringList{"57P01"} << QStringList{} << true;
    QTest::newRow("pg crash shutdown") << pg << QStringList{"57P02"} << QStringList{} << true;
    QTest::newRow("pg cannot connect now") << pg << QStringList{"57P03"} << QStringList{} << true;
    QTest::newRow("pg connection failure") << pg << QStringList{"08006"} << QStringList{} << true;
    QTest::newRow("pg statement time-out") << pg << QStringList{"57014"} << QStringList{} << false;
    QTest::newRow("pg missing table") << pg << QStringList{"42P01"} << QStringList{} << false;
    QTest::newRow("pg serialization failure") << pg << QStringList{"40001"} << QStringList{} << false;
    // For PostgreSQL only the SQLSTATE decides, so a native code that means loss on SQL Server
    // gives false here.
    QTest::newRow("pg native number ignored") << pg << QStringList{} << QStringList{"10054"} << false;

    const DbBackend sqlite = DbBackend::Sqlite;
    QTest::newRow("sqlite file moved or deleted") << sqlite << QStringList{} << QStringList{"1032"} << true;
    QTest::newRow("sqlite I/O error") << sqlite << QStringList{} << QStringList{"10"} << true;
    QTest::newRow("sqlite short read") << sqlite << QStringList{} << QStringList{"522"} << true;
    QTest::newRow("sqlite cannot open") << sqlite << QStringList{} << QStringList{"14"} << true;
    QTest::newRow("sqlite not a database") << sqlite << QStringList{} << QStringList{"26"} << true;
    QTest::newRow("sqlite read-only file") << sqlite << QStringList{} << QStringList{"8"} << false;
    QTest::newRow("sqlite interrupted at its time-out") << sqlite << QStringList{} << QStringList{"9"} << false;
    QTest::newRow("sqlite busy") << sqlite << QStringList{} << QStringList{"5"} << false;
    QTest::newRow("sqlite unique constraint") << sqlite << QStringList{} << QStringList{"2067"} << false;
    QTest::newRow("sqlite syntax error") << sqlite << QStringList{} << QStringList{"1"} << false;
    // For SQLite only the native code decides, even when the state would mean loss on SQL Server.
    QTest::newRow("sqlite SQLSTATE ignored") << sqlite << QStringList{"08S01"} << QStringList{} << false;
}

void tst_ConnectionLoss::classifiesDriverCodes()
{
    QFETCH(DbBackend, backend);
    QFETCH(QStringList, sqlStates);
    QFETCH(QStringList, nativeCodes);
    QFETCH(bool, lost);
    QCOMPARE(ConnectionLoss::isConnectionLevel(backend, sqlStates, nativeCodes), lost);
}

void tst_ConnectionLoss::readIsSentAgainAfterTheServerEndedTheSession()
{
    TestDatabase test(DbBackend::Postgres);
    // A separate connection, so test.db() can end main's server process while main still believes
    // it is open.
    const auto main = test.openConnection(QStringLiteral("main"));
    addUser(*main, QStringLiteral("U1"));
    const qint64 oldPid = backendPid(*main);
    const int opens = main->openCount();
    // The session is ended from the other connection, so the server ends it with an error state
    // for main's next statement.
    terminateBackend(test.db(), oldPid);

    // The read succeeds after exactly one reopen, and the new process id shows it ran on a fresh
    // session.
    QCOMPARE(userCount(*main), 1);
    QCOMPARE(main->openCount(), opens + 1);
    QVERIFY(backendPid(*main) != oldPid);
}

void tst_ConnectionLoss::readIsSentAgainAfterTheNetworkCutTheConnection()
{
    TestDatabase test(DbBackend::Postgres);
    // The same port that postgresConnectionString writes into the connection string, which the
    // replace below relies on.
    const quint16 serverPort = quint16(qEnvironmentVariableIntValue("PV_TEST_PG_PORT"));
    TcpRelay relay(QStringLiteral("127.0.0.1"), serverPort);
    // Port 0 would mean the relay is not listening.
    QVERIFY(relay.port() != 0);
    QString viaRelay = test.connectionString();
    // If "Port=" with the server port were not found, the string would stay unchanged and main
    // would bypass the relay, so the cut would test nothing; the next check rules that out.
    viaRelay.replace(QStringLiteral("Port=") + QString::number(serverPort), QStringLiteral("Port=") + QString::number(relay.port()));
    QVERIFY(viaRelay != test.connectionString());
    // main is opened directly on this thread through the relay, while test.db() keeps its direct
    // connection.
    Database main(viaRelay, QStringLiteral("main"));
    main.open();
    addUser(main, QStringLiteral("U1"));
    const int opens = main.openCount();

    // The connection is reset without a word from the server: no SQLSTATE to go by.
    relay.cut();
    // The read goes through after one reopen, although the only sign of the loss was the reset
    // connection.
    QCOMPARE(userCount(main), 1);
    QCOMPARE(main.openCount(), opens + 1);
}

void tst_ConnectionLoss::writeReopensButIsNotSentAgain()
{
    TestDatabase test(DbBackend::Postgres);
    const auto main = test.openConnection(QStringLiteral("main"));
    // The session ends before any statement runs on main.
    terminateBackend(test.db(), backendPid(*main));

    try {
        addUser(*main, QStringLiteral("U1"));
        // Reached only if the insert did not throw.
        QFAIL("a write on an ended session succeeded");
    } catch (const DbError &error) {
        QVERIFY2(error.isConnectionLost(), qPrintable(error.message()));
    }
    // The connection is open again after the failed write, yet the count read over the independent
    // test.db() connection shows the insert was not resent. The next write then lands.
    QVERIFY(main->isOpen());
    QCOMPARE(userCount(test.db()), 0);
    addUser(*main, QStringLiteral("U2"));
    QCOMPARE(userCount(test.db()), 1);
}

void tst_ConnectionLoss::procedureIsNotSentAgain()
{
    TestDatabase test(DbBackend::Postgres);
    const auto main = test.openConnection(QStringLiteral("main"));
    const QString type = QStringLiteral("SY_flowGroup");
    // A width of 3 pads the first number to "fg001".
    QCOMPARE(SerialNumbers::fetchMaxBH(*main, type, QStringLiteral("fg"), QString(), 3), QStringLiteral("fg001"));
    terminateBackend(test.db(), backendPid(*main));

    // Called as a select, yet it changes the counter: it fails rather than running twice.
    QVERIFY_THROWS_EXCEPTION(DbError, SerialNumbers::fetchMaxBH(*main, type, QStringLiteral("fg"), QString(), 3));
    // The next call gets "fg002", so the failed call used up no number.
    QCOMPARE(SerialNumbers::fetchMaxBH(*main, type, QStringLiteral("fg"), QString(), 3), QStringLiteral("fg002"));

    terminateBackend(test.db(), backendPid(*main));
    // Retry::Never makes even a plain read fail instead of being resent; the default scalar call
    // right after succeeds on the reopened connection.
    QVERIFY_THROWS_EXCEPTION(DbError, DbQuery::run(*main, QStringLiteral("select 1"), {}, DbQuery::DefaultTimeoutSeconds,
                                                   DbQuery::Retry::Never));
    QCOMPARE(DbQuery::scalar(*main, QStringLiteral("select 1")).toInt(), 1);
}

void tst_ConnectionLoss::lostSessionInsideATransactionFailsIt()
{
    TestDatabase test(DbBackend::Postgres);
    const auto main = test.openConnection(QStringLiteral("main"));
    const qint64 oldPid = backendPid(*main);
    const int opens = main->openCount();
    // The Transaction lives inside the try block, so it is destroyed as the exception leaves;
    // transactionDepth is checked for 0 afterwards.
    try {
        Transaction transaction(*main);
        addUser(*main, QStringLiteral("U1"));
        terminateBackend(test.db(), oldPid);
        // A read that would be resent outside a transaction must fail here.
        userCount(*main);
        QFAIL("a read inside a transaction whose session ended succeeded");
    } catch (const DbError &error) {
        QVERIFY2(error.isConnectionLost(), qPrintable(error.message()));
    }
    // Not reopened inside the transaction: its first write is gone with the session.
    QCOMPARE(main->openCount(), opens);
    QCOMPARE(main->transactionDepth(), 0);
    // The first read after the transaction triggers the reopen and finds no U1, because that
    // insert was never committed on the ended session.
    QCOMPARE(userCount(*main), 0);
    QCOMPARE(main->openCount(), opens + 1);
    QVERIFY(backendPid(*main) != oldPid);
}

// For both backends, the same PreparedQuery object is expected to give its result again after its
// connection was replaced under it.
void tst_ConnectionLoss::preparedStatementRunsAfterAReopen()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();
    addUser(db, QStringLiteral("U1"));
    PreparedQuery count(db, QStringLiteral("select count(*) from SY_User where UserID = :id"));
    // The key is bound as "u1" while the stored id is "U1", and the test expects a count of 1 on
    // both backends.
    QSqlQuery &first = count.run({{QStringLiteral("id"), QStringLiteral("u1")}});
    QVERIFY(first.next());
    QCOMPARE(first.value(0).toInt(), 1);

    // An explicit reopen, with no failure, stands in for the one that follows a lost connection.
    db.reopen();
    QSqlQuery &second = count.run({{QStringLiteral("id"), QStringLiteral("u1")}});
    QVERIFY(second.next());
    QCOMPARE(second.value(0).toInt(), 1);
}

// The site's file is replaced by a copy (restored, moved to other storage) while the main
// connection still reads the old one, which then turns out unreadable.
void tst_ConnectionLoss::sqliteReadOfAReplacedFileIsSentAgain()
{
    TestDatabase test(DbBackend::Sqlite);
    const QString file = test.db().sqlDatabase().databaseName();
    const auto main = test.openConnection(QStringLiteral("main"));
    // main reads once, so it holds the original file open before the swap.
    QCOMPARE(userCount(*main), 0);
    const int opens = main->openCount();

    const QString old = file + QStringLiteral(".old");
    // After the rename, main's open handle still points at the old file under the ".old" name; the
    // copy then creates a new file at the original path.
    QVERIFY(QFile::rename(file, old));
    QVERIFY(QFile::copy(old, file));
    {
        // A separate connection writes COPY into the new file at the original path and closes when
        // the block ends.
        Database copy(test.connectionString(), QStringLiteral("copy"));
        copy.open();
        addUser(copy, QStringLiteral("COPY"));
    }
    // Overwriting the old file's first 100 bytes, its SQLite header, makes main's next read of
    // that file fail.
    QFile stale(old);
    QVERIFY(stale.open(QIODevice::ReadWrite));
    QVERIFY(stale.write(QByteArray(100, 'x')) == 100);
    stale.close();

    // A count of 1 can only come from the COPY row, so the reopen opened the file at the original
    // path.
    QCOMPARE(userCount(*main), 1);
    QCOMPARE(main->openCount(), opens + 1);
}

void tst_ConnectionLoss::sqliteWriteToAMovedFileReopens()
{
    TestDatabase test(DbBackend::Sqlite);
    const QString file = test.db().sqlDatabase().databaseName();
    const auto main = test.openConnection(QStringLiteral("main"));
    QCOMPARE(userCount(*main), 0);

    const QString old = file + QStringLiteral(".old");
    // The same swap without corrupting the old file; this time the write itself is expected to
    // fail as a lost connection.
    QVERIFY(QFile::rename(file, old));
    QVERIFY(QFile::copy(old, file));
    try {
        addUser(*main, QStringLiteral("U1"));
        QFAIL("a write to a moved database file succeeded");
    } catch (const DbError &error) {
        QVERIFY2(error.isConnectionLost(), qPrintable(error.message()));
    }
    addUser(*main, QStringLiteral("U2"));
    // The only id found is U2, so U1 was not resent after the reopen.
    QCOMPARE(DbQuery::scalar(*main, QStringLiteral("select UserID from SY_User")).toString(), QStringLiteral("U2"));
    // Opening the old file directly shows that neither write reached it.
    Database moved(QStringLiteral("Provider=SQLite;Data Source=") + old, QStringLiteral("moved"));
    moved.open();
    QCOMPARE(userCount(moved), 0);
}

QTEST_GUILESS_MAIN(tst_ConnectionLoss)
#include "tst_connectionloss.moc"
