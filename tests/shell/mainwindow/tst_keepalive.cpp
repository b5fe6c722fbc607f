#include "TestDatabase.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "shell/KeepAlive.h"
#include "shell/KeepAliveProbe.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

class tst_KeepAlive : public QObject
{
    Q_OBJECT

private slots:
    void probesEveryIntervalWithoutReopening_data() { TestDatabase::addBackendColumn(); }
    void probesEveryIntervalWithoutReopening();
    void tickWhileProbeRunsStartsNoSecondProbe_data() { TestDatabase::addBackendColumn(); }
    void tickWhileProbeRunsStartsNoSecondProbe();
    void stopJoinsTheThreadAndDropsItsConnection_data() { TestDatabase::addBackendColumn(); }
    void stopJoinsTheThreadAndDropsItsConnection();
    void reopensTheMainConnectionTheServerEnded();
    void reopensWhenTheServerEndedEverySession();
    void unreachableServerFailsSilently();
};

namespace {

qint64 backendPid(Database &db)
{
    return DbQuery::scalar(db, QStringLiteral("select pg_backend_pid()")).toLongLong();
}

void terminateBackend(Database &admin, qint64 pid)
{
    QVERIFY(DbQuery::scalar(admin, QStringLiteral("select pg_terminate_backend(:pid)"), {{QStringLiteral("pid"), pid}})
                .toBool());
    // The server ends the session asynchronously.
    QTRY_COMPARE(DbQuery::scalar(admin, QStringLiteral("select count(*) from pg_stat_activity where pid = :pid"),
                                 {{QStringLiteral("pid"), pid}})
                     .toInt(),
                 0);
}

bool waitForProbe(QSignalSpy &handled, int count)
{
    return QTest::qWaitFor([&] { return handled.count() >= count; }, 20000);
}

} // namespace

void tst_KeepAlive::probesEveryIntervalWithoutReopening()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    const auto mainDb = test.openConnection(QStringLiteral("main"));
    KeepAlive keepAlive(*mainDb);
    QSignalSpy handled(&keepAlive, &KeepAlive::probeHandled);

    keepAlive.start();
    QVERIFY(keepAlive.isActive());
    QVERIFY(waitForProbe(handled, 1));
    QCOMPARE(handled.first().first().toBool(), true);
    QCOMPARE(keepAlive.probeCount(), 1);
    if (backend == DbBackend::Postgres) {
        // Not reopened: the main connection keeps its session.
        const qint64 pid = backendPid(*mainDb);
        keepAlive.tick();
        QVERIFY(waitForProbe(handled, 2));
        QCOMPARE(handled.last().first().toBool(), true);
        QCOMPARE(backendPid(*mainDb), pid);
    }
}

void tst_KeepAlive::tickWhileProbeRunsStartsNoSecondProbe()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    const auto mainDb = test.openConnection(QStringLiteral("main"));
    KeepAlive keepAlive(*mainDb);
    QSignalSpy handled(&keepAlive, &KeepAlive::probeHandled);

    // The first probe's result comes back through this thread's event loop, so the
    // following ticks find it still running.
    keepAlive.tick();
    QVERIFY(keepAlive.isProbeRunning());
    keepAlive.tick();
    keepAlive.tick();
    QCOMPARE(keepAlive.probeCount(), 1);
    QVERIFY(waitForProbe(handled, 1));
    QVERIFY(!keepAlive.isProbeRunning());
    keepAlive.tick();
    QCOMPARE(keepAlive.probeCount(), 2);
    QVERIFY(waitForProbe(handled, 2));
    QCOMPARE(handled.count(), 2);
}

void tst_KeepAlive::stopJoinsTheThreadAndDropsItsConnection()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    const auto mainDb = test.openConnection(QStringLiteral("main"));
    {
        KeepAlive keepAlive(*mainDb);
        keepAlive.start();
        keepAlive.tick();
        QTRY_VERIFY(QSqlDatabase::contains(KeepAliveProbe::ConnectionName));
        // Destroyed while a probe may still run: the destructor waits for it.
        keepAlive.tick();
    }
    QVERIFY(!QSqlDatabase::contains(KeepAliveProbe::ConnectionName));
    QVERIFY(mainDb->isOpen());
}

void tst_KeepAlive::reopensTheMainConnectionTheServerEnded()
{
    TestDatabase test(DbBackend::Postgres);
    const auto mainDb = test.openConnection(QStringLiteral("main"));
    KeepAlive keepAlive(*mainDb);
    QSignalSpy handled(&keepAlive, &KeepAlive::probeHandled);
    keepAlive.start();
    QVERIFY(waitForProbe(handled, 1));

    const qint64 oldPid = backendPid(*mainDb);
    terminateBackend(test.db(), oldPid);
    // The server answers the probe's own connection: only the look at the main session
    // shows that the main connection is gone.
    keepAlive.tick();
    QVERIFY(waitForProbe(handled, 2));
    QCOMPARE(handled.at(1).first().toBool(), false);
    QVERIFY(mainDb->isOpen());
    const qint64 newPid = backendPid(*mainDb);
    QVERIFY(newPid != oldPid);
    QCOMPARE(DbQuery::scalar(*mainDb, QStringLiteral("select count(*) from SY_User")).toInt(), 0);

    keepAlive.tick();
    QVERIFY(waitForProbe(handled, 3));
    QCOMPARE(handled.at(2).first().toBool(), true);
    QCOMPARE(backendPid(*mainDb), newPid);
}

void tst_KeepAlive::reopensWhenTheServerEndedEverySession()
{
    TestDatabase test(DbBackend::Postgres);
    const auto mainDb = test.openConnection(QStringLiteral("main"));
    KeepAlive keepAlive(*mainDb);
    QSignalSpy handled(&keepAlive, &KeepAlive::probeHandled);
    keepAlive.start();
    QVERIFY(waitForProbe(handled, 1));

    const qint64 adminPid = backendPid(test.db());
    QSqlQuery sessions = DbQuery::run(test.db(),
                                      QStringLiteral("select pid from pg_stat_activity where datname = current_database()"
                                                     " and pid <> :self"),
                                      {{QStringLiteral("self"), adminPid}});
    QList<qint64> pids;
    while (sessions.next())
        pids.append(sessions.value(0).toLongLong());
    QCOMPARE(pids.size(), 2); // the main connection and the probe's
    for (qint64 pid : pids)
        terminateBackend(test.db(), pid);

    keepAlive.tick();
    QVERIFY(waitForProbe(handled, 2));
    QCOMPARE(handled.at(1).first().toBool(), false);
    QCOMPARE(DbQuery::scalar(*mainDb, QStringLiteral("select count(*) from SY_User")).toInt(), 0);
    // The probe starts again from a fresh connection of its own.
    keepAlive.tick();
    QVERIFY(waitForProbe(handled, 3));
    QCOMPARE(handled.at(2).first().toBool(), true);
}

void tst_KeepAlive::unreachableServerFailsSilently()
{
    TestDatabase test(DbBackend::Sqlite);
    const auto mainDb = std::make_unique<Database>(test.connectionString(), QStringLiteral("main"));
    mainDb->open();
    KeepAlive keepAlive(*mainDb);
    QSignalSpy handled(&keepAlive, &KeepAlive::probeHandled);
    keepAlive.tick();
    QVERIFY(waitForProbe(handled, 1));
    QCOMPARE(handled.first().first().toBool(), true);

    // The database file goes: the probe fails, the reopen fails, and nothing escapes.
    QVERIFY(QFile::remove(mainDb->sqlDatabase().databaseName()));
    keepAlive.stop();
    keepAlive.tick();
    QVERIFY(waitForProbe(handled, 2));
    QCOMPARE(handled.at(1).first().toBool(), false);
    QVERIFY(!mainDb->isOpen());
    keepAlive.tick();
    QVERIFY(waitForProbe(handled, 3));
    QCOMPARE(handled.at(2).first().toBool(), false);
}

QTEST_GUILESS_MAIN(tst_KeepAlive)
#include "tst_keepalive.moc"
