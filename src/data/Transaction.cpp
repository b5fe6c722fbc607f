#include "Transaction.h"

#include "Database.h"
#include "DbError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

void runControlStatement(Database &db, const QString &statement)
{
    QSqlQuery query(db.sqlDatabase());
    if (!query.exec(statement))
        throw DbError::fromSqlError(query.lastError());
}

} // namespace

Transaction::Transaction(Database &db)
    : m_db(db)
    , m_outermost(db.transactionDepth() == 0)
{
    if (m_outermost) {
        if (db.backend() == DbBackend::Sqlite) {
            runControlStatement(db, QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            QSqlDatabase sql = db.sqlDatabase();
            if (!sql.transaction())
                throw DbError::fromSqlError(sql.lastError());
        }
    }
    db.setTransactionDepth(db.transactionDepth() + 1);
}

Transaction::~Transaction()
{
    if (m_finished)
        return;
    m_db.setTransactionDepth(m_db.transactionDepth() - 1);
    if (!m_outermost || !m_db.isOpen())
        return;
    // A rollback also undoes a statement time-out set inside the transaction.
    m_db.setSessionTimeoutSeconds(-1);
    // A failed rollback leaves nothing to do here: the error that got us here is the one to report.
    if (m_db.backend() == DbBackend::Sqlite) {
        QSqlQuery query(m_db.sqlDatabase());
        query.exec(QStringLiteral("ROLLBACK"));
    } else {
        m_db.sqlDatabase().rollback();
    }
}

void Transaction::commit()
{
    if (m_finished)
        return;
    if (m_outermost) {
        // On failure the transaction stays open and the destructor rolls it back.
        if (m_db.backend() == DbBackend::Sqlite) {
            runControlStatement(m_db, QStringLiteral("COMMIT"));
        } else {
            QSqlDatabase sql = m_db.sqlDatabase();
            if (!sql.commit())
                throw DbError::fromSqlError(sql.lastError());
        }
    }
    m_finished = true;
    m_db.setTransactionDepth(m_db.transactionDepth() - 1);
}
