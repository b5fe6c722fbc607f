#include "PostgresSessions.h"
#include "TestDatabase.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "shell/KeepAlive.h"
#include "shell/KeepAliveProbe.h"

#include <QElapsedTimer>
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
    void idleServiceHoldsNoConnectionOfItsOwn_data() { TestDatabase::addBackendColumn(); }
    void idleServiceHoldsNoConnectionOfItsOwn();
    void tickWhileProbeRunsStartsNoSecondProbe_data() { TestDatabase::addBackendColumn(); }
    void tickWhileProbeRunsStartsNoSecondProbe();
    void stopJoinsTheThreadAndDropsItsConnection_data() { TestDatabase::addBackendColumn(); }
    void stopJoinsTheThreadAndDropsItsConnection();
    void stopEndsAProbeHungOnAStalledServer();
    void reopensTheMainConnectionTheServerEnded();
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

    // Waits for a look's result to be handled after `before` were: whether the main
    // connection was found usable; nothing when no result came.
    std::optional<bool> nextResult(qsizetype before)
    {
        if (!QTest::qWaitFor([&] { return handled.count() > before; }, 20000))
            return std::nullopt;
        return handled.at(before).first().toBool();
    }
    std::optional<bool> nextResult() { return nextResult(handled.count()); }

    // A tick: a well session's result comes at once, a probe's through the event loop.
    std::optional<bool> probe()
    {
        const qsizetype before = handled.count();
        keepAlive.tick();
        return nextResult(before);
    }

    // The main connection's session ends as the server or the file system ends it.
    void endMainSession()
    {
        if (test.backend() == DbBackend::Postgres) {
            terminateBackend(test.db(), backendPid(*mainDb));
            // The server's close arrives a moment after its session is gone.
            QTRY_VERIFY(mainDb->sessionEnded());
        } else {
            const QString file = mainDb->sqlDatabase().databaseName();
            QVERIFY(QFile::copy(file, file + QStringLiteral(".copy")));
            QVERIFY(QFile::remove(file));
            QVERIFY(QFile::rename(file + QStringLiteral(".copy"), file));
        }
    }

    TestDatabase test;
    std::unique_ptr<Database> mainDb;
    KeepAlive keepAlive{*mainDb};
    QSignalSpy handled{&keepAlive, &KeepAlive::probeHandled};
};

QStringList otherSessions(Database &admin)
{
    QStringList names;
    QSqlQuery sessions = DbQuery::run(admin, QStringLiteral("select application_name from pg_stat_activity where "
                                                            "datname = current_database() and pid <> pg_backend_pid()"));
    while (sessions.next())
        names.append(sessions.value(0).toString());
    return names;
}

} // namespace

// While the main session is well the service only looks at it: no probe, no connection of
// its own, the main session kept.
void tst_KeepAlive::idleServiceHoldsNoConnectionOfItsOwn()
{
    QFETCH(DbBackend, backend);
    Service service(backend);
    service.keepAlive.start();
    QVERIFY(service.keepAlive.isActive());
    QCOMPARE(service.nextResult(), std::optional<bool>(true));
    QCOMPARE(service.probe(), std::optional<bool>(true));
    QCOMPARE(service.keepAlive.probeCount(), 0);
    QVERIFY(probeConnections().isEmpty());
    if (backend == DbBackend::Postgres)
        QCOMPARE(otherSessions(service.test.db()).size(), 1); // the main connection alone
}

void tst_KeepAlive::tickWhileProbeRunsStartsNoSecondProbe()
{
    QFETCH(DbBackend, backend);
    Service service(backend);
    KeepAlive &keepAlive = service.keepAlive;
    service.endMainSession();

    // The probe's result comes back through this thread's event loop, so the following
    // ticks find it still running.
    keepAlive.tick();
    QVERIFY(keepAlive.isProbeRunning());
    keepAlive.tick();
    keepAlive.tick();
    QCOMPARE(keepAlive.probeCount(), 1);
    QCOMPARE(service.nextResult(), std::optional<bool>(false));
    QVERIFY(!keepAlive.isProbeRunning());
    QCOMPARE(service.probe(), std::optional<bool>(true));
    QCOMPARE(keepAlive.probeCount(), 1);
    QCOMPARE(service.handled.count(), 2);
}

void tst_KeepAlive::stopJoinsTheThreadAndDropsItsConnection()
{
    QFETCH(DbBackend, backend);
    Service service(backend);
    service.endMainSession();
    service.keepAlive.start();
    service.keepAlive.tick();
    QVERIFY(service.keepAlive.isProbeRunning());
    // Stopped while the probe may still run: stop waits for it.
    service.keepAlive.stop();
    QVERIFY(probeConnections().isEmpty());
    QVERIFY(!service.keepAlive.isActive());
}

// A server that accepts the probe's connection and never answers: the probe gives up
// within its connect limit, so stopping the service ends it, and the next keep-alive
// service is not held up by it.
void tst_KeepAlive::stopEndsAProbeHungOnAStalledServer()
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
        QElapsedTimer clock;
        clock.start();
        keepAlive.stop();
        // A functional bound on giving up, with a wide margin.
        QVERIFY2(clock.elapsed() < (KeepAliveProbe::ConnectTimeoutSeconds + 5) * 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!keepAlive.isProbeRunning());
        QVERIFY(probeConnections().isEmpty());
    }

    Service other(DbBackend::Sqlite);
    QCOMPARE(other.probe(), std::optional<bool>(true));
    other.keepAlive.stop();
    QVERIFY(probeConnections().isEmpty());
}

void tst_KeepAlive::reopensTheMainConnectionTheServerEnded()
{
    Service service(DbBackend::Postgres);
    QCOMPARE(service.probe(), std::optional<bool>(true));

    const qint64 oldPid = backendPid(*service.mainDb);
    service.endMainSession();
    QCOMPARE(service.probe(), std::optional<bool>(false));
    QVERIFY(service.mainDb->isOpen());
    const qint64 newPid = backendPid(*service.mainDb);
    QVERIFY(newPid != oldPid);
    QCOMPARE(DbQuery::scalar(*service.mainDb, QStringLiteral("select count(*) from SY_User")).toInt(), 0);

    QCOMPARE(service.probe(), std::optional<bool>(true));
    QCOMPARE(backendPid(*service.mainDb), newPid);
    // The probe's connection lived only for the outage.
    QTRY_COMPARE(otherSessions(service.test.db()).size(), 1);
}

// A window's statement found the main session gone and reopened the connection: the
// service then looks at the new session and does not reopen it once more.
void tst_KeepAlive::sessionReopenedByAStatementIsNotReopenedAgain()
{
    Service service(DbBackend::Postgres);
    QCOMPARE(service.probe(), std::optional<bool>(true));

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

    // The database file goes: the session is closed, the probe finds no database, and
    // nothing escapes.
    QVERIFY(QFile::remove(service.mainDb->sqlDatabase().databaseName()));
    QCOMPARE(service.probe(), std::optional<bool>(false));
    QVERIFY(!service.mainDb->isOpen());
    QVERIFY(service.mainDb->isLost());
    QCOMPARE(service.probe(), std::optional<bool>(false));
    QVERIFY(!service.mainDb->isOpen());
}

// After an outage longer than one probe the main connection stays closed: the first probe
// that reaches the database again opens it.
void tst_KeepAlive::reopensTheMainConnectionWhenTheDatabaseIsBack()
{
    Service service(DbBackend::Sqlite);
    const QString file = service.mainDb->sqlDatabase().databaseName();
    const QString away = file + QStringLiteral(".away");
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
