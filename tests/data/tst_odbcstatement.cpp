/*
 * Exercises the OdbcStatement helpers on one live ODBC connection, which initTestCase opens and
 * cleanupTestCase closes. Each test runs a query through QSqlQuery, then passes the query or its
 * raw statement handle to an OdbcStatement call. The binary test reads one bytea value in capped
 * pieces and reassembles it. The state test reads the SQLSTATE of a failed query. The cancel test
 * interrupts a sleeping statement from a second thread.
 */
#include "data/OdbcStatement.h"

#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <thread>

// The calls Qt's ODBC driver does not offer, made on a real ODBC statement: Qt's ODBC
// driver over psqlODBC to the test server. The ODBC functions are those of the driver
// manager the Qt driver loaded, which the shell does not link.
class tst_OdbcStatement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void binaryValueArrivesInBoundedPieces_data();
    void binaryValueArrivesInBoundedPieces();
    void failureGivesItsSqlStates();
    void cancelStopsARunningStatement();

private:
    QSqlDatabase m_db;
};

namespace {

const QString Connection = QStringLiteral("odbc");
const QString Driver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so");

// Builds a repeatable byte pattern of the given length, so the reassembled value can be compared
// byte for byte; for example, index 37 gives (259 + 0) & 0xff = 3.
QByteArray content(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4093) & 0xff);
    return bytes;
}

} // namespace

void tst_OdbcStatement::initTestCase()
{
    QVERIFY2(QFileInfo::exists(Driver), "psqlODBC (odbc-postgresql) is not installed");
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), Connection);
    // The connection string asks psqlODBC to hand bytea over as long binary data, which the
    // piecewise read needs, and it takes the server port from PV_TEST_PG_PORT.
    m_db.setDatabaseName(QStringLiteral("DRIVER=%1;Server=127.0.0.1;Port=%2;Database=postgres;Uid=palvenor;"
                                        "Pwd=palvenor-test;ByteaAsLongVarBinary=1")
                             .arg(Driver, qEnvironmentVariable("PV_TEST_PG_PORT")));
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError().text()));
}

void tst_OdbcStatement::cleanupTestCase()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(Connection);
}

void tst_OdbcStatement::binaryValueArrivesInBoundedPieces_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("smaller than a piece") << qsizetype(1000);
    QTest::newRow("exactly one piece") << qsizetype(64 * 1024);
    // 3 MiB is 48 full 64 KiB pieces, so this row ends with a short final piece of 17 bytes.
    QTest::newRow("many pieces and a rest") << qsizetype(3 * 1024 * 1024 + 17);
}

void tst_OdbcStatement::binaryValueArrivesInBoundedPieces()
{
    QFETCH(qsizetype, size);
    constexpr qsizetype Piece = 64 * 1024;
    const QByteArray expected = content(size);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    QVERIFY(query.prepare(QStringLiteral("select cast(? as bytea)")));
    query.addBindValue(expected);
    QVERIFY2(query.exec() && query.next(), qPrintable(query.lastError().text()));

    QByteArray received;
    qsizetype largest = 0;
    // Column 0 is delivered through the callback in pieces of at most Piece bytes; largest keeps
    // the biggest piece seen, so the bound can be checked after reassembly.
    OdbcStatement::readBinary(query, 0, Piece, [&](QByteArrayView piece) {
        received.append(piece);
        largest = std::max(largest, piece.size());
    });
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
    QVERIFY(largest <= Piece);
}

void tst_OdbcStatement::failureGivesItsSqlStates()
{
    QSqlQuery query(m_db);
    QVERIFY(!query.exec(QStringLiteral("select * from no_such_table")));
    // 42P01 is PostgreSQL's undefined-table state; only the first entry of the returned list is
    // compared.
    QCOMPARE(OdbcStatement::sqlStates(query).value(0), QStringLiteral("42P01"));
}

void tst_OdbcStatement::cancelStopsARunningStatement()
{
    QSqlQuery query(m_db);
    QVERIFY(query.prepare(QStringLiteral("select pg_sleep(60)")));
    // The handle is taken after prepare and before exec, so the canceller thread already holds it
    // while exec blocks this thread.
    void *statement = OdbcStatement::handleOf(query);
    QVERIFY(statement);

    // Cancels until the statement ends: a cancel that arrives before it runs does nothing.
    std::atomic_bool ended = false;
    std::thread canceller([&] {
        while (!ended) {
            OdbcStatement::cancel(statement);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    QElapsedTimer clock;
    clock.start();
    const bool ran = query.exec();
    ended = true;
    canceller.join();
    QVERIFY(!ran);
    // Left alone, pg_sleep(60) runs for at least 60 seconds, so finishing in under 30 seconds
    // shows that a cancel ended it.
    QVERIFY2(clock.elapsed() < 30000, "the statement was not cancelled");
}

QTEST_GUILESS_MAIN(tst_OdbcStatement)
#include "tst_odbcstatement.moc"
