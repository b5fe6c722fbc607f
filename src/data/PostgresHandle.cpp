/*
 * Works on the raw libpq connection behind Qt's PostgreSQL driver for what QSqlQuery lacks. That
 * covers cancelling a running statement from another thread, telling whether the session has
 * ended, preparing and running a statement in the unnamed prepared slot, and reading one binary
 * value. libpq's functions are resolved once from libpq.so.5 as Qt's driver loaded it. Each call
 * goes through libpq(), which throws when they are missing. Each result passes through checked(),
 * which frees it and turns an error status into DbError.
 */
#include "PostgresHandle.h"

#include "DbError.h"
#include "DriverLibrary.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>
#include <QVariant>

#include <libpq-fe.h>

#include <thread>
#include <vector>

namespace {

// The libpq functions used here, resolved by name (an X-macro, so that each is named once).
#define PV_LIBPQ_FUNCTIONS(F)                                                                                      \
    F(PQsocket) F(PQgetCancel) F(PQfreeCancel) F(PQcancel) F(PQconsumeInput) F(PQstatus) F(PQerrorMessage)         \
    F(PQexec) F(PQprepare) F(PQdescribePrepared) F(PQexecPrepared) F(PQresultStatus) F(PQresultErrorMessage)      \
    F(PQclear) F(PQnfields) F(PQfname) F(PQntuples) F(PQgetvalue) F(PQgetisnull) F(PQexecParams) F(PQgetlength)

struct Libpq
{
    PV_LIBPQ_FUNCTIONS(PV_DECLARE_DRIVER_FUNCTION)
    bool complete = false;
};

Libpq load()
{
    Libpq functions;
    void *library = loadedDriverLibrary("libpq.so.5");
    if (!library)
        return functions;
    functions.complete = true;
    PV_LIBPQ_FUNCTIONS(PV_RESOLVE_DRIVER_FUNCTION)
    return functions;
}

// Called only with a connection of the driver in hand, so libpq is loaded by then.
const Libpq &libpq()
{
    static const Libpq functions = load();
    if (!functions.complete)
        throw DbError(QStringLiteral("The functions of the PostgreSQL client library libpq.so.5 cannot be found."));
    return functions;
}

using Result = std::unique_ptr<PGresult, void (*)(PGresult *)>;

Result resultOf(PGresult *result)
{
    // PQclear frees the result when the pointer goes; a null result is held without any call.
    return Result(result, libpq().PQclear);
}

[[noreturn]] void fail(PGconn *connection, const PGresult *result)
{
    const Libpq &pq = libpq();
    const char *message = result ? pq.PQresultErrorMessage(result) : nullptr;
    // The result's own message comes first. Without a result, or with an empty message, the
    // connection's last message is used.
    if (!message || !*message)
        message = pq.PQerrorMessage(connection);
    throw DbError(QString::fromUtf8(message).trimmed(),
                  pq.PQstatus(connection) == CONNECTION_BAD ? DbError::Kind::ConnectionLost : DbError::Kind::Statement);
}

Result checked(PGconn *connection, PGresult *raw)
{
    // Wrapped before the status check, so the result is freed even when fail throws.
    Result result = resultOf(raw);
    // A null result counts as a fatal error, and fail then takes the connection's message.
    const ExecStatusType status = raw ? libpq().PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(connection, raw);
    return result;
}

QSqlRecord columnsOf(const PGresult *result)
{
    const Libpq &pq = libpq();
    QSqlRecord record;
    for (int column = 0; column < pq.PQnfields(result); ++column)
        record.append(QSqlField(QString::fromUtf8(pq.PQfname(result, column))));
    return record;
}

} // namespace

namespace PostgresHandle {

PGconn *connectionOf(const QSqlDatabase &db)
{
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type after the struct behind libpq's typedef.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

int socketOf(PGconn *connection)
{
    return libpq().PQsocket(connection);
}

std::shared_ptr<PGcancel> cancelOf(PGconn *connection)
{
    const Libpq &pq = libpq();
    PGcancel *cancel = pq.PQgetCancel(connection);
    if (!cancel)
        return nullptr;
    // PQfreeCancel runs when the last copy goes, which may be on the detached thread.
    return std::shared_ptr<PGcancel>(cancel, pq.PQfreeCancel);
}

void requestCancel(std::shared_ptr<PGcancel> cancel)
{
    if (!cancel)
        return;
    const auto send = libpq().PQcancel;
    // Detached, and touching nothing but its own copy of the cancel data: a request to a
    // server that never answers may outlive everything else of the process harmlessly.
    std::thread([send, cancel = std::move(cancel)] {
        // The error text that PQcancel writes here is discarded.
        char reason[256] = {};
        send(cancel.get(), reason, sizeof reason);
    }).detach();
}

bool sessionEnded(PGconn *connection)
{
    const Libpq &pq = libpq();
    // Twice: one read may take the server's last message, the next finds the close.
    for (int read = 0; read < 2; ++read) {
        // PQconsumeInput returns 0 when reading fails, as on a closed socket.
        if (pq.PQconsumeInput(connection) == 0)
            return true;
    }
    // When both reads succeed, the status kept by libpq decides.
    return pq.PQstatus(connection) == CONNECTION_BAD;
}

void execute(PGconn *connection, const char *statement)
{
    checked(connection, libpq().PQexec(connection, statement));
}

QSqlRecord prepareOne(PGconn *connection, const QString &statement)
{
    const Libpq &pq = libpq();
    const QByteArray text = statement.toUtf8();
    // The empty name is libpq's unnamed statement, which the next prepare replaces. runPrepared
    // runs whatever was prepared last on the connection.
    checked(connection, pq.PQprepare(connection, "", text.constData(), 0, nullptr));
    // Describing gives the result columns without running the statement.
    const Result described = checked(connection, pq.PQdescribePrepared(connection, ""));
    return columnsOf(described.get());
}

std::optional<QSqlRecord> runPrepared(PGconn *connection)
{
    const Libpq &pq = libpq();
    const Result result = checked(connection, pq.PQexecPrepared(connection, "", 0, nullptr, nullptr, nullptr, 0));
    // Only the first row is read. Its values come as text, and a null leaves its field without a
    // value.
    if (pq.PQntuples(result.get()) == 0)
        return std::nullopt;
    QSqlRecord row = columnsOf(result.get());
    for (int column = 0; column < row.count(); ++column) {
        if (!pq.PQgetisnull(result.get(), 0, column))
            row.setValue(column, QString::fromUtf8(pq.PQgetvalue(result.get(), 0, column)));
    }
    return row;
}

bool readBinary(PGconn *connection, const char *statement, const QByteArrayList &parameters,
                const std::function<void(QByteArrayView)> &take)
{
    const Libpq &pq = libpq();
    std::vector<const char *> values;
    for (const QByteArray &parameter : parameters)
        values.push_back(parameter.constData());
    // Asks for the result in binary, so the bytes arrive as stored. The parameters go as
    // null-terminated text, since formats and lengths are null.
    constexpr int BinaryFormat = 1;
    const Result result = checked(connection, pq.PQexecParams(connection, statement, int(values.size()), nullptr,
                                                              values.data(), nullptr, nullptr, BinaryFormat));
    if (pq.PQntuples(result.get()) == 0)
        return false;
    // A null value reaches take once as an empty view; only the case of no row gives false.
    if (pq.PQgetisnull(result.get(), 0, 0))
        take(QByteArrayView());
    else
        take(QByteArrayView(pq.PQgetvalue(result.get(), 0, 0), pq.PQgetlength(result.get(), 0, 0)));
    return true;
}

} // namespace PostgresHandle
