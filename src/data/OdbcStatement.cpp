#include "OdbcStatement.h"

#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

namespace {

SQLHANDLE statementHandle(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    const QVariant handle = result ? result->handle() : QVariant();
    if (handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return SQL_NULL_HSTMT;
    return *static_cast<const SQLHANDLE *>(handle.constData());
}

} // namespace

namespace OdbcStatement {

bool setQueryTimeout(const QSqlQuery &query, int seconds)
{
    const SQLHANDLE statement = statementHandle(query);
    if (statement == SQL_NULL_HSTMT)
        return false;
    const SQLRETURN result = SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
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
        const SQLRETURN result =
            SQLGetDiagRec(SQL_HANDLE_STMT, statement, record, state, &nativeCode, nullptr, 0, &textLength);
        if (!SQL_SUCCEEDED(result))
            break;
        states << QString::fromLatin1(reinterpret_cast<const char *>(state));
    }
    return states;
}

} // namespace OdbcStatement
