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

void runBatches(Database &db, const QString &filePath)
{
    const QStringList batches = SqlScript::splitBatches(SqlScript::readFile(filePath));
    for (qsizetype i = 0; i < batches.size(); ++i) {
        // Sent as written, not prepared: schema text holds no values, and a function body
        // may hold text that a placeholder scan would misread.
        QSqlQuery query(db.sqlDatabase());
        if (!query.exec(batches.at(i))) {
            throw DbError(QStringLiteral("%1, batch %2: %3")
                              .arg(filePath)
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
    const QString schema = DbFolder::backendFile(db.dialect(), QStringLiteral("schema.sql"));
    const QString procedures = DbFolder::backendFile(db.dialect(), QStringLiteral("procedures.sql"));
    if (db.backend() == DbBackend::Sqlite)
        SqliteProcedures::names(procedures);

    Transaction transaction(db);
    runBatches(db, schema);
    if (db.backend() != DbBackend::Sqlite)
        runBatches(db, procedures);
    transaction.commit();
}

} // namespace SchemaInstaller
