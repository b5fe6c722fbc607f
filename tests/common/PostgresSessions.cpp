/*
 * Lets a test find the server process behind its PostgreSQL session and have another connection
 * end it, waiting until the server no longer lists that process.
 */
#include "PostgresSessions.h"

#include "data/Database.h"
#include "data/DbQuery.h"

#include <QTest>

qint64 backendPid(Database &db)
{
    // pg_backend_pid gives the id of the server process serving this connection, the id that
    // terminateBackend takes.
    return DbQuery::scalar(db, QStringLiteral("select pg_backend_pid()")).toLongLong();
}

void terminateBackend(Database &admin, qint64 pid)
{
    // pg_terminate_backend returns false when it cannot signal the process, and that fails the
    // test at once.
    QVERIFY(DbQuery::scalar(admin, QStringLiteral("select pg_terminate_backend(:pid)"), {{QStringLiteral("pid"), pid}})
                .toBool());
    // The server ends the session asynchronously.
    QTRY_COMPARE(DbQuery::scalar(admin, QStringLiteral("select count(*) from pg_stat_activity where pid = :pid"),
                                 {{QStringLiteral("pid"), pid}})
                     .toInt(),
                 0);
}
