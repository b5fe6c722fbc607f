/*
 * Installs the site schema. It reads schema.sql and procedures.sql of the connection's backend,
 * splits each into batches with SqlScript and sends them in order inside one Transaction, the
 * schema first. On SQLite the procedure text goes to SqliteProcedures instead of being executed.
 * Both files are read before the transaction opens, so reading is done before anything is sent.
 */
#include "SchemaInstaller.h"

#include "Database.h"
#include "DbError.h"
#include "DbFolder.h"
#include "SqlScript.h"
#include "SqliteProcedures.h"
#include "Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

void runBatches(Database &db, const QString &text, const QString &origin)
{
    const QStringList batches = SqlScript::splitBatches(text);
    for (qsizetype i = 0; i < batches.size(); ++i) {
        // Sent as written, not prepared: schema text holds no values, and a function body
        // may hold text that a placeholder scan would misread.
        QSqlQuery query(db.sqlDatabase());
        // The message names the file and the batch, counted from 1. For example, a failing third
        // batch of schema.sql reads as "<path>, batch 3: <driver text>".
        if (!query.exec(batches.at(i))) {
            throw DbError(QStringLiteral("%1, batch %2: %3")
                              .arg(origin)
                              .arg(i + 1)
                              .arg(DbError::fromSqlError(query.lastError()).message()));
        }
    }
}

} // namespace

namespace SchemaInstaller {

void install(Database &db)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database connection is not open."));
    const QString schemaPath = DbFolder::backendFile(db.dialect(), QStringLiteral("schema.sql"));
    const QString proceduresPath = DbFolder::backendFile(db.dialect(), QStringLiteral("procedures.sql"));
    const QString schema = SqlScript::readFile(schemaPath);
    const QString procedures = SqlScript::readFile(proceduresPath);

    // commit() comes only after both files have run, so a throw from any batch skips it.
    Transaction transaction(db);
    runBatches(db, schema, schemaPath);
    if (db.backend() == DbBackend::Sqlite)
        SqliteProcedures::store(db, procedures, proceduresPath);
    else
        runBatches(db, procedures, proceduresPath);
    transaction.commit();
}

} // namespace SchemaInstaller
