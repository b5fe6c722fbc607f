#include "ConnectionLoss.h"

#include "OdbcStatement.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

bool anyIn(const QStringList &codes, std::initializer_list<int> known)
{
    return std::any_of(codes.cbegin(), codes.cend(), [&](const QString &code) {
        bool ok = false;
        const int number = code.trimmed().toInt(&ok);
        return ok && std::find(known.begin(), known.end(), number) != known.end();
    });
}

bool anyStateIn(const QStringList &states, std::initializer_list<QStringView> classes,
                std::initializer_list<QStringView> exact)
{
    return std::any_of(states.cbegin(), states.cend(), [&](const QString &state) {
        const QString s = state.trimmed().toUpper();
        if (s.size() != 5)
            return false;
        return std::any_of(classes.begin(), classes.end(), [&](QStringView c) { return s.startsWith(c); })
            || std::any_of(exact.begin(), exact.end(), [&](QStringView e) { return s == e; });
    });
}

bool sqlServerLost(const QStringList &sqlStates, const QStringList &nativeCodes)
{
    if (anyStateIn(sqlStates, {u"08"}, {u"HYT01"}))
        return true;
    return anyIn(nativeCodes,
                 {
                     64,    // the network name is no longer available
                     121,   // the semaphore time-out expired (network)
                     233,   // no process is on the other end of the pipe
                     596,   // the session is in the kill state
                     6005,  // the server is shutting down
                     10053, // the connection was aborted on this side
                     10054, // the server reset the connection
                     10060, // the connection timed out
                     20004, // client library: read from the server failed
                     20006, // client library: write to the server failed
                     20009, // client library: the server is unavailable
                     20017, // client library: unexpected end of the server's data
                     20047, // client library: the connection is dead
                 });
}

bool postgresLost(const QStringList &sqlStates)
{
    return anyStateIn(sqlStates, {u"08"}, {u"57P01", u"57P02", u"57P03"});
}

bool sqliteLost(const QStringList &nativeCodes)
{
    constexpr int IoError = 10;
    constexpr int CannotOpen = 14;
    constexpr int NotADatabase = 26;
    constexpr int ReadOnlyDatabaseMoved = 8 | (4 << 8);
    return std::any_of(nativeCodes.cbegin(), nativeCodes.cend(), [](const QString &code) {
        bool ok = false;
        const int extended = code.trimmed().toInt(&ok);
        if (!ok)
            return false;
        const int primary = extended & 0xff;
        return primary == IoError || primary == CannotOpen || primary == NotADatabase
            || extended == ReadOnlyDatabaseMoved;
    });
}

QStringList codesOf(const QSqlError &error)
{
    QStringList codes = error.nativeErrorCode().split(u';', Qt::SkipEmptyParts);
    for (QString &code : codes)
        code = code.trimmed();
    return codes;
}

} // namespace

namespace ConnectionLoss {

bool isConnectionLevel(DbBackend backend, const QStringList &sqlStates, const QStringList &nativeCodes)
{
    switch (backend) {
    case DbBackend::SqlServer:
        return sqlServerLost(sqlStates, nativeCodes);
    case DbBackend::Postgres:
        return postgresLost(sqlStates);
    case DbBackend::Sqlite:
        return sqliteLost(nativeCodes);
    }
    return false;
}

bool isConnectionLevel(DbBackend backend, const QSqlQuery &failedQuery)
{
    // The PostgreSQL driver closes a connection whose session it finds gone, also when the
    // network cut it without a word from the server (no SQLSTATE then).
    if (failedQuery.driver() && !failedQuery.driver()->isOpen())
        return true;
    const QSqlError error = failedQuery.lastError();
    switch (backend) {
    case DbBackend::SqlServer:
        return isConnectionLevel(backend, OdbcStatement::sqlStates(failedQuery), codesOf(error));
    case DbBackend::Postgres:
        // The PostgreSQL driver reports the SQLSTATE as its native code.
        return isConnectionLevel(backend, codesOf(error), {});
    case DbBackend::Sqlite:
        return isConnectionLevel(backend, {}, codesOf(error));
    }
    return false;
}

} // namespace ConnectionLoss
