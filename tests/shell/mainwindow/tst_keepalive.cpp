#include "PostgresSessions.h"
#include "TestDatabase.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "shell/KeepAlive.h"
#include "shell/KeepAliveProbe.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <optional>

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
    void stopLeavesAProbeHungOnAStalledServer();
    void reopensTheMainConnectionTheServerEnded();
    void reopensWhenTheServerEndedEverySession();
    void sessionReopenedByAStatementIsNotReopenedAgain();
    void unreachableServerFailsSilently();
    void reopensTheMainConnectionWhenTheDatabaseIsBack();
};

namespace {

// The connections of keep-alive probes that exist now.
QStringList probeConnections()
{
    return QSqlDatabase::connectionNames().filter(KeepAliveProbe::ConnectionName);
}

// A test database, the main connection to it and the keep-alive service on it.
struct Service
{
    explicit Service(DbBackend backend)
        : test(backend)
        , mainDb(std::make_unique<Database>(test.connectionString(), QStringLiteral("main")))
    {
        mainDb->open();
    }

    // Waits for the next probe's result to be handled: whether the main connection was
    // found usable; nothing when no result came.
    std::optional<bool> nextResult()
    {
        const qsizetype before = handled.count();
        if (!QTest::qWaitFor([&] { return handled.count() > before; }, 20000))
            return std::nullopt;
        return handled.last().first().toBool();
    }

    std::optional<bool> probe()
    {
        keepAlive.tick();
        return nextResult();
    }

    TestDatabase test;
    std::unique_ptr<Database> mainDb;
    KeepAlive keepAlive{*mainDb};
    QSignalSpy handled{&keepAlive, &KeepAlive::probeHandled};
};

} // namespace

void tst_KeepAlive::probesEveryIntervalWithoutReopening()
{
    QFETCH(DbBackend, backend);
    Service service(backend);
    service.keepAlive.start();
    QVERIFY(service.keepAlive.isActive());
    QCOMPARE(service.nextResult(), std::optional<bool>(true));
    QCOMPARE(service.keepAlive.probeCount(), 1);
    if (backend == DbBackend::Postgres) {
        // Not reopened: the main connection keeps its session.
        const qint64 pid = backendPid(*service.mainDb);
        QCOMPARE(service.probe(), std::optional<bool>(true));
        QCOMPARE(backendPid(*service.mainDb), pid);
    }
}

void tst_KeepAlive::tickWhileProbeRunsStartsNoSecondProbe()
{
    QFETCH(DbBackend, backend);
    Service service(backend);
    KeepAlive &keepAlive = service.keepAlive;

    // The first probe's result comes back through this thread's event loop, so the
    // following ticks find it still running.
    keepAlive.tick();
    QVERIFY(keepAlive.isProbeRunning());
    keepAlive.tick();
    keepAlive.tick();
    QCOMPARE(keepAlive.probeCount(), 1);
    QCOMPARE(service.nextResult(), std::optional<bool>(true));
    QVERIFY(!keepAlive.isProbeRunning());
    QCOMPARE(service.probe(), std::optional<bool>(true));
    QCOMPARE(keepAlive.probeCount(), 2);
    QCOMPARE(service.handled.count(), 2);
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
        QTRY_COMPARE(probeConnections().size(), 1);
        // Destroyed while a probe may still run: the destructor waits for it.
        keepAlive.tick();
    }
    QVERIFY(probeConnections().isEmpty());
    QVERIFY(mainDb->isOpen());
}

// A server that accepts the probe's connection and never answers: closing the window must
// not wait for it, and the next keep-alive service is not held up by the abandoned probe.
void tst_KeepAlive::stopLeavesAProbeHungOnAStalledServer()
{
    QTcpServer stalled;
    QVERIFY(stalled.listen(QHostAddress::LocalHost));
    const QString stalledText = QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=%1;Database=site;User ID=palvenor;"
                                               "Password=x;SSL Mode=disable;Connect Timeout=0")
                                    .arg(stalled.serverPort());
    Database stalledMain(stalledText, QStringLiteral("stalledmain"));
    {
        KeepAlive keepAlive(stalledMain);
        keepAlive.tick();
        QTRY_VERIFY(stalled.hasPendingConnections());
        QVERIFY(keepAlive.isProbeRunning());
        keepAlive.stop();
        QVERIFY(!keepAlive.isProbeRunning());
        QCOMPARE(probeConnections().size(), 1); // still waiting for the server
    }

    Service other(DbBackend::Sqlite);
    QCOMPARE(other.probe(), std::optional<bool>(true));
    other.keepAlive.stop();
    QCOMPARE(probeConnections().size(), 1);

    // The server goes: the abandoned probe's call returns, and its connection is dropped.
    while (QTcpSocket *socket = stalled.nextPendingConnection())
        socket->abort();
    stalled.close();
    QTRY_VERIFY_WITH_TIMEOUT(probeConnections().isEmpty(), 20000);
}

void tst_KeepAlive::reopensTheMainConnectionTheServerEnded()
{
    Service service(DbBackend::Postgres);
    service.keepAlive.start();
    QCOMPARE(service.nextResult(), std::optional<bool>(true));

    const qint64 oldPid = backendPid(*service.mainDb);
    terminateBackend(service.test.db(), oldPid);
    // The server answers the probe's own connection: only the look at the main session
    // shows that the main connection is gone.
    QCOMPARE(service.probe(), std::optional<bool>(false));
    QVERIFY(service.mainDb->isOpen());
    const qint64 newPid = backendPid(*service.mainDb);
    QVERIFY(newPid != oldPid);
    QCOMPARE(DbQuery::scalar(*service.mainDb, QStringLiteral("select count(*) from SY_User")).toInt(), 0);

    QCOMPARE(service.probe(), std::optional<bool>(true));
    QCOMPARE(backendPid(*service.mainDb), newPid);
}

void tst_KeepAlive::reopensWhenTheServerEndedEverySession()
{
    Service service(DbBackend::Postgres);
    service.keepAlive.start();
    QCOMPARE(service.nextResult(), std::optional<bool>(true));

    Database &admin = service.test.db();
    QSqlQuery sessions = DbQuery::run(admin,
                                      QStringLiteral("select pid from pg_stat_activity where datname = current_database()"
                                                     " and pid <> pg_backend_pid()"));
    QList<qint64> pids;
    while (sessions.next())
        pids.append(sessions.value(0).toLongLong());
    QCOMPARE(pids.size(), 2); // the main connection and the probe's
    for (qint64 pid : pids)
        terminateBackend(admin, pid);

    QCOMPARE(service.probe(), std::optional<bool>(false));
    QCOMPARE(DbQuery::scalar(*service.mainDb, QStringLiteral("select count(*) from SY_User")).toInt(), 0);
    // The probe starts again from a fresh connection of its own.
    QCOMPARE(service.probe(), std::optional<bool>(true));
}

// A window's statement found the main session gone and reopened the connection: the probe
// then looks at the new session and does not reopen it once more.
void tst_KeepAlive::sessionReopenedByAStatementIsNotReopenedAgain()
{
    Service service(DbBackend::Postgres);
    service.keepAlive.start();
    QCOMPARE(service.nextResult(), std::optional<bool>(true));

    terminateBackend(service.test.db(), backendPid(*service.mainDb));
    const qint64 newPid = backendPid(*service.mainDb);
    const int opens = service.mainDb->openCount();
    QCOMPARE(service.probe(), std::optional<bool>(true));
    QCOMPARE(service.mainDb->openCount(), opens);
    QCOMPARE(backendPid(*service.mainDb), newPid);
}

void tst_KeepAlive::unreachableServerFailsSilently()
{
    Service service(DbBackend::Sqlite);
    QCOMPARE(service.probe(), std::optional<bool>(true));

    // The database file goes: the probe fails, the reopen fails, and nothing escapes.
    QVERIFY(QFile::remove(service.mainDb->sqlDatabase().databaseName()));
    service.keepAlive.stop(); // the probe's open connection would still reach the file
    QCOMPARE(service.probe(), std::optional<bool>(false));
    QVERIFY(!service.mainDb->isOpen());
    QCOMPARE(service.probe(), std::optional<bool>(false));
}

// After an outage longer than one probe the main connection stays closed: the first probe
// that reaches the database again opens it.
void tst_KeepAlive::reopensTheMainConnectionWhenTheDatabaseIsBack()
{
    Service service(DbBackend::Sqlite);
    const QString file = service.mainDb->sqlDatabase().databaseName();
    const QString away = file + QStringLiteral(".away");
    service.keepAlive.stop();
    QVERIFY(QFile::rename(file, away));
    QCOMPARE(service.probe(), std::optional<bool>(false));
    QVERIFY(!service.mainDb->isOpen());

    QVERIFY(QFile::rename(away, file));
    QCOMPARE(service.probe(), std::optional<bool>(false)); // found closed, and opened again
    QVERIFY(service.mainDb->isOpen());
    QCOMPARE(DbQuery::scalar(*service.mainDb, QStringLiteral("select count(*) from SY_User")).toInt(), 0);
    QCOMPARE(service.probe(), std::optional<bool>(true));
}

QTEST_GUILESS_MAIN(tst_KeepAlive)
#include "tst_keepalive.moc"
