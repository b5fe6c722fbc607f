/*
 * Turns a procedure call into statements. On SQLite it runs the procedure's stored batches one
 * after another inside one Transaction, binding each batch's placeholders from the arguments by
 * name without regard to letter case, and returns the last batch's result. On the other backends
 * it numbers the arguments :p1, :p2 ... in the order given and has the dialect build one call
 * statement, which DbQuery runs without a retry.
 */
#include "ProcedureCall.h"

#include "Database.h"
#include "DbError.h"
#include "SqliteProcedures.h"
#include "Transaction.h"

namespace {

QString plainName(const QString &name)
{
    return name.startsWith(u'@') ? name.mid(1) : name;
}

// The arguments a batch uses, under the spelling of its placeholders.
QVariantMap argumentsOfBatch(const QString &procedureName, const QString &batch, const ProcedureArgs &args)
{
    QVariantMap params;
    const QStringList placeholders = DbQuery::placeholderNames(batch);
    // The loop is driven by the batch's placeholders. An argument that no placeholder names is
    // left out, so each batch gets only its own values. When two arguments spell the same name,
    // the first one wins.
    for (const QString &placeholder : placeholders) {
        bool found = false;
        for (const auto &[name, value] : args) {
            if (plainName(name).compare(placeholder, Qt::CaseInsensitive) == 0) {
                params.insert(placeholder, value);
                found = true;
                break;
            }
        }
        if (!found) {
            throw DbError(QStringLiteral("The procedure %1 expects the parameter @%2, which was not supplied.")
                              .arg(procedureName, placeholder));
        }
    }
    return params;
}

QSqlQuery runSqlite(Database &db, const QString &procedureName, const ProcedureArgs &args, int timeoutSeconds)
{
    const QStringList batches = SqliteProcedures::batches(db, procedureName);
    Transaction transaction(db);
    QSqlQuery result;
    // Each batch's result replaces the one before it, so the query returned is that of the last
    // batch. A batch that throws means commit() is never reached.
    for (const QString &batch : batches)
        result = DbQuery::run(db, batch, argumentsOfBatch(procedureName, batch, args), timeoutSeconds);
    transaction.commit();
    return result;
}

} // namespace

namespace ProcedureCall {

QSqlQuery run(Database &db, const QString &procedureName, const ProcedureArgs &args, int timeoutSeconds)
{
    if (db.backend() == DbBackend::Sqlite)
        return runSqlite(db, procedureName, args, timeoutSeconds);

    QStringList names;
    QVariantMap params;
    for (const auto &[name, value] : args) {
        names << name;
        // The number is the argument's position after it is appended. For example, the second
        // argument "@mUserId" becomes :p2, which is the placeholder procedureCall writes for the
        // second name.
        params.insert(QStringLiteral("p") + QString::number(names.size()), value);
    }
    // A procedure may change data even where it is called as a select: never sent twice.
    return DbQuery::run(db, db.dialect().procedureCall(procedureName, names), params, timeoutSeconds,
                        DbQuery::Retry::Never);
}

} // namespace ProcedureCall
