/*
 * Runs Database, DbQuery, Transaction and SchemaInstaller against live databases through
 * TestDatabase, which supplies an open connection, its connection string and further connections
 * by name. Slots with a backend column run once per backend row that addBackendColumn declares;
 * the others target SQLite or PostgreSQL alone. Worker threads open a Database of their own and
 * write results and errors into captured strings. The main thread checks those strings only after
 * wait returns, keeping test macros on the main thread.
 */
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/SchemaInstaller.h"
#include "data/Transaction.h"

#include "TestDatabase.h"

#include <QSqlRecord>
#include <QTest>
#include <QThread>

#include <atomic>

// Opening, reopening and second connections on both live backends; the schema installer.
class tst_Database : public QObject
{
    Q_OBJECT

private slots:
    void opensAndKeepsTheAdoString_data() { TestDatabase::addBackendColumn(); }
    void opensAndKeepsTheAdoString();
    void reopenAfterClose_data() { TestDatabase::addBackendColumn(); }
    void reopenAfterClose();
    void secondConnectionOnAWorkerThread_data() { TestDatabase::addBackendColumn(); }
    void secondConnectionOnAWorkerThread();
    void installingTwiceChangesNothing_data() { TestDatabase::addBackendColumn(); }
    void installingTwiceChangesNothing();
    void transactionRollsBackWithoutCommit_data() { TestDatabase::addBackendColumn(); }
    void transactionRollsBackWithoutCommit();
    void sqliteMissingFileIsAnError();
    void sqliteEnforcesForeignKeys();
    void sqliteWriterWaitsForAnotherWriter();
    void duplicateConnectionNameIsRefused();
    void wrongPostgresPasswordFailsWithoutEchoingIt();
};

void tst_Database::opensAndKeepsTheAdoString()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    QVERIFY(test.db().isOpen());
    QCOMPARE(test.db().connectionString(), test.connectionString());
    QCOMPARE(test.db().backend(), backend);
    // The dialect's probe statement must return a valid value, proving the connection answers
    // queries.
    QVERIFY(DbQuery::scalar(test.db(), test.db().dialect().probeStatement()).isValid());
}

void tst_Database::reopenAfterClose()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();
    db.close();
    // A closed connection throws DbError instead of reopening on its own, and reopen must restore
    // it from the kept settings.
    QVERIFY_THROWS_EXCEPTION(DbError, DbQuery::scalar(db, QStringLiteral("select 1")));
    db.reopen();
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select 1")).toInt(), 1);
}

void tst_Database::secondConnectionOnAWorkerThread()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    DbQuery::execute(test.db(), QStringLiteral("insert into SY_User (UserID, UserName) values (:id, :name)"),
                     {{QStringLiteral("id"), QStringLiteral("W1")}, {QStringLiteral("name"), QStringLiteral("工人")}});

    // Captured by reference and read only after wait returns, so the two threads never touch them
    // at once.
    QString seen;
    QString failure;
    QThread *worker = QThread::create([&] {
        try {
            // The worker opens its own connection, since a Qt SQL connection is to be used only by
            // the thread that created it.
            std::unique_ptr<Database> own = test.openConnection(QStringLiteral("worker"));
            // W1 was stored but w1 is looked up, so the match depends on text comparison ignoring
            // case. The Chinese name checks text encoding across connections.
            seen = DbQuery::scalar(*own, QStringLiteral("select UserName from SY_User where UserID = :id"),
                                   {{QStringLiteral("id"), QStringLiteral("w1")}})
                       .toString();
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    });
    worker->start();
    // wait returns false after 60 seconds, failing the test instead of hanging on a stuck worker.
    QVERIFY(worker->wait(60000));
    delete worker;
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(seen, QStringLiteral("工人"));
}

void tst_Database::installingTwiceChangesNothing()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();
    // A row added before the installer runs shows that reinstalling keeps existing data and adds
    // no duplicates.
    DbQuery::execute(db, QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values (:id, :name, 1)"),
                     {{QStringLiteral("id"), QStringLiteral("XS")}, {QStringLiteral("name"), QStringLiteral("销售")}});
    SchemaInstaller::install(db);
    SchemaInstaller::install(db);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_ModuleMain")).toInt(), 1);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select ModuleName from SY_ModuleMain")).toString(),
             QStringLiteral("销售"));
}

void tst_Database::transactionRollsBackWithoutCommit()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();
    const QString insert = QStringLiteral("insert into SY_User (UserID) values (:id)");
    try {
        // The second T1 insert throws before outer.commit, so outer is destroyed uncommitted. The
        // test expects T2 to be rolled back as well, despite inner.commit, and the depth to return
        // to 0.
        Transaction outer(db);
        DbQuery::execute(db, insert, {{QStringLiteral("id"), QStringLiteral("T1")}});
        {
            Transaction inner(db); // joins the outer one
            DbQuery::execute(db, insert, {{QStringLiteral("id"), QStringLiteral("T2")}});
            inner.commit();
        }
        DbQuery::execute(db, insert, {{QStringLiteral("id"), QStringLiteral("T1")}}); // duplicate key
        outer.commit();
        QFAIL("duplicate key accepted");
    } catch (const DbError &) {
    }
    QCOMPARE(db.transactionDepth(), 0);
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User")).toInt(), 0);

    // One committed transaction afterwards proves the connection still works after the rollback.
    Transaction committed(db);
    DbQuery::execute(db, insert, {{QStringLiteral("id"), QStringLiteral("T3")}});
    committed.commit();
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User")).toInt(), 1);
}

void tst_Database::sqliteMissingFileIsAnError()
{
    // A fresh temporary folder guarantees that missing.db does not exist.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("missing.db"));
    Database db(QStringLiteral("Provider=SQLite;Data Source=") + file, QStringLiteral("missing"));
    try {
        db.open();
        QFAIL("a missing database file was opened");
    } catch (const DbError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("does not exist")), qPrintable(error.message()));
    }
    // The failed open must not create the file as a side effect.
    QVERIFY(!QFile::exists(file));
    // With this flag set, the same open creates the file instead of failing.
    db.setCreateIfMissing(true);
    db.open();
    QVERIFY(QFile::exists(file));
}

void tst_Database::sqliteEnforcesForeignKeys()
{
    TestDatabase test(DbBackend::Sqlite, TestDatabase::Schema::Empty);
    Database &db = test.db();
    DbQuery::execute(db, QStringLiteral("create table parent (id integer primary key)"));
    DbQuery::execute(db, QStringLiteral("create table child (id integer, parent integer references parent(id))"));
    QVERIFY_THROWS_EXCEPTION(DbError, DbQuery::execute(db, QStringLiteral("insert into child values (1, 42)")));
}

// The keep-alive connection must wait for a writer on the main connection, not fail.
void tst_Database::sqliteWriterWaitsForAnotherWriter()
{
    TestDatabase test(DbBackend::Sqlite);
    Database &db = test.db();
    // Handshake flags shared between the threads: locked tells the main thread the holder has
    // written, and release lets the holder commit.
    std::atomic<bool> locked = false;
    std::atomic<bool> release = false;
    QString failure;
    QThread *holder = QThread::create([&] {
        try {
            std::unique_ptr<Database> own = test.openConnection(QStringLiteral("holder"));
            Transaction transaction(*own);
            DbQuery::execute(*own, QStringLiteral("insert into SY_User (UserID) values ('H1')"));
            // Set only after the insert, so by now the holder's open transaction holds the write
            // lock.
            locked = true;
            while (!release)
                QThread::msleep(10);
            transaction.commit();
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
            // Also set on failure, otherwise the main thread would wait for it forever.
            locked = true;
        }
    });
    holder->start();
    while (!locked)
        QThread::msleep(10);
    QThread *releaser = QThread::create([&] {
        // The main thread is already blocked in its own insert when release is set, so that insert
        // has to wait out the lock instead of failing.
        QThread::msleep(300);
        release = true;
    });
    releaser->start();
    DbQuery::execute(db, QStringLiteral("insert into SY_User (UserID) values ('M1')"));
    QVERIFY(holder->wait(60000));
    QVERIFY(releaser->wait(60000));
    delete holder;
    delete releaser;
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Both H1 and M1 must be stored.
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from SY_User")).toInt(), 2);
}

void tst_Database::duplicateConnectionNameIsRefused()
{
    TestDatabase test(DbBackend::Sqlite, TestDatabase::Schema::Empty);
    // A second Database under a connection name already in use throws DbError, and the first one
    // stays open.
    QVERIFY_THROWS_EXCEPTION(DbError, Database(test.connectionString(), test.db().connectionName()));
    QVERIFY(test.db().isOpen());
}

void tst_Database::wrongPostgresPasswordFailsWithoutEchoingIt()
{
    QString text = TestDatabase::postgresConnectionString(QStringLiteral("postgres"));
    // Swaps the test password for a wrong one, which the error message must not repeat.
    text.replace(QStringLiteral("Password=palvenor-test"), QStringLiteral("Password=Wr0ngSecret"));
    Database db(text, QStringLiteral("wrong"));
    try {
        db.open();
        QFAIL("a wrong password was accepted");
    } catch (const DbError &error) {
        QVERIFY(!error.message().isEmpty());
        QVERIFY2(!error.message().contains(QStringLiteral("Wr0ngSecret")), qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
