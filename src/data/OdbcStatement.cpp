/*
 * Reaches under Qt's ODBC driver to the raw statement and connection handles, and calls the driver
 * manager directly for what QSqlQuery lacks: piecewise binary reads, query time-outs, SQLSTATE
 * lists, cancellation and a dead-connection probe. The functions are looked up once, on first use,
 * from libodbc.so.2 as Qt's driver already loaded it. Each entry point takes the handle out of the
 * query or the database, and returns early or throws when there is none.
 */
#include "OdbcStatement.h"

#include "DbError.h"
#include "DriverLibrary.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

namespace {

// The ODBC functions used here, resolved by name from the driver manager Qt's ODBC driver loaded.
#define PV_ODBC_FUNCTIONS(F) F(SQLGetDiagRec) F(SQLGetData) F(SQLSetStmtAttr) F(SQLCancel) F(SQLGetConnectAttr)

struct Libodbc
{
    PV_ODBC_FUNCTIONS(PV_DECLARE_DRIVER_FUNCTION)
    bool complete = false;
};

Libodbc load()
{
    // Without the library the set stays incomplete, so odbc() throws and cancel() does nothing.
    Libodbc functions;
    void *library = loadedDriverLibrary("libodbc.so.2");
    if (!library)
        return functions;
    functions.complete = true;
    PV_ODBC_FUNCTIONS(PV_RESOLVE_DRIVER_FUNCTION)
    return functions;
}

const Libodbc &loaded()
{
    // A function-local static is initialised once, even when the watchdog thread calls in at the
    // same time.
    static const Libodbc functions = load();
    return functions;
}

// Called only with a handle of the driver in hand, so the driver manager is loaded by then.
const Libodbc &odbc()
{
    const Libodbc &functions = loaded();
    if (!functions.complete)
        throw DbError(QStringLiteral("The functions of the ODBC driver manager libodbc.so.2 cannot be found."));
    return functions;
}

SQLHANDLE handleIn(const QVariant &handle)
{
    // Only a variant that holds exactly an SQLHANDLE is read; any other driver's handle gives
    // null.
    if (handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return nullptr;
    return *static_cast<const SQLHANDLE *>(handle.constData());
}

SQLHANDLE statementHandle(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    return result ? handleIn(result->handle()) : SQL_NULL_HSTMT;
}

// The text of the first diagnostic record of the statement's last call.
QString diagnosticText(SQLHANDLE statement)
{
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLCHAR text[SQL_MAX_MESSAGE_LENGTH] = {};
    SQLINTEGER nativeCode = 0;
    SQLSMALLINT textLength = 0;
    if (!SQL_SUCCEEDED(odbc().SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, &nativeCode, text, sizeof text, &textLength)))
        return QStringLiteral("The ODBC driver gives no reason.");
    return QString::fromUtf8(reinterpret_cast<const char *>(text)).trimmed();
}

} // namespace

namespace OdbcStatement {

void readBinary(const QSqlQuery &query, int column, qsizetype pieceBytes, const std::function<void(QByteArrayView)> &take)
{
    const SQLHANDLE statement = statementHandle(query);
    if (statement == SQL_NULL_HSTMT)
        throw DbError(QStringLiteral("The ODBC driver gives no statement handle: a large value cannot be read."));
    // One buffer is reused for every piece, so take must copy what it keeps before the next call
    // overwrites it.
    QByteArray piece(pieceBytes, Qt::Uninitialized);
    for (;;) {
        SQLLEN available = 0;
        const SQLRETURN result = odbc().SQLGetData(statement, SQLUSMALLINT(column + 1), SQL_C_BINARY, piece.data(),
                                            SQLLEN(piece.size()), &available);
        if (result == SQL_NO_DATA || available == SQL_NULL_DATA)
            return;
        if (!SQL_SUCCEEDED(result))
            throw DbError(diagnosticText(statement));
        // A piece that did not hold the rest is full (SQL_SUCCESS_WITH_INFO, 01004); the
        // last one holds what was left.
        const bool full = result == SQL_SUCCESS_WITH_INFO && (available == SQL_NO_TOTAL || available > piece.size());
        // SQL_C_BINARY adds no terminator, so a full piece is exactly piece.size() bytes. Example
        // with 64 KiB pieces and a 150 KiB value: available reports 150 KiB and then 86 KiB, which
        // gives two full pieces. Then SQL_SUCCESS with 22 KiB hands over the rest and ends the
        // loop.
        take(QByteArrayView(piece.constData(), full ? piece.size() : qsizetype(available)));
        if (!full)
            return;
    }
}


bool setQueryTimeout(const QSqlQuery &query, int seconds)
{
    const SQLHANDLE statement = statementHandle(query);
    if (statement == SQL_NULL_HSTMT)
        return false;
    // An integer attribute travels in the pointer argument itself, as ODBC defines it, and the
    // length argument is then ignored.
    const SQLRETURN result = odbc().SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                                            reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
    return SQL_SUCCEEDED(result);
}

QStringList sqlStates(const QSqlQuery &query)
{
    QStringList states;
    const SQLHANDLE statement = statementHandle(query);
    if (statement == SQL_NULL_HSTMT)
        return states;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER nativeCode = 0;
        SQLSMALLINT textLength = 0;
        // A null text buffer asks for the SQLSTATE alone. Records are numbered from 1, and the
        // loop ends at the first number that has none (SQL_NO_DATA).
        const SQLRETURN result =
            odbc().SQLGetDiagRec(SQL_HANDLE_STMT, statement, record, state, &nativeCode, nullptr, 0, &textLength);
        if (!SQL_SUCCEEDED(result))
            break;
        states << QString::fromLatin1(reinterpret_cast<const char *>(state));
    }
    return states;
}

void *handleOf(const QSqlQuery &query)
{
    return statementHandle(query);
}

void cancel(void *statement)
{
    // Runs on a watchdog thread: nothing to throw to there.
    if (const Libodbc &functions = loaded(); functions.complete)
        functions.SQLCancel(statement);
}

bool connectionDead(const QSqlDatabase &db)
{
    const SQLHANDLE connection = db.driver() ? handleIn(db.driver()->handle()) : nullptr;
    if (!connection)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN result = odbc().SQLGetConnectAttr(connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    // A failed attribute call counts as alive, as does a connection without a handle.
    return SQL_SUCCEEDED(result) && dead == SQL_CD_TRUE;
}

} // namespace OdbcStatement
