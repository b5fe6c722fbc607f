/*
 * Keeps procedures.sql inside an SQLite database. parse groups the batches by the name in each
 * batch's header. store rewrites PV_Procedure and the one-row PV_ProcedureVersion in one
 * transaction, and batches and names read them back. Each reader first checks hasProcedureTables,
 * so a database that was never initialised gives an empty version or the DbError from
 * noStoredProcedures, not an SQLite "no such table" error.
 */
#include "SqliteProcedures.h"

#include "Database.h"
#include "DbError.h"
#include "DbQuery.h"
#include "SqlScript.h"
#include "Transaction.h"
#include "platform/LogCategories.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Not in schema.sql: these tables belong to SQLite alone, and the schema files of the
// backends declare the same tables.
const QString CreateProcedureTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS PV_Procedure (\n"
    "    ProcName text COLLATE NOCASE NOT NULL,\n"
    "    BatchNo  integer NOT NULL,\n"
    "    Body     text NOT NULL,\n"
    "    PRIMARY KEY (ProcName, BatchNo)\n"
    ")");
// One row, written last: its presence says that the bodies beside it are complete.
const QString CreateVersionTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS PV_ProcedureVersion (\n"
    "    Id       integer NOT NULL PRIMARY KEY CHECK (Id = 1),\n"
    "    Digest   text NOT NULL,\n"
    "    StoredAt text NOT NULL\n"
    ")");

QString procedureNameOf(const QString &batch)
{
    // The pattern can match a header on any line of the batch, and the first match wins. A name
    // may hold letters, digits, '_' and '.', so "-- Procedure: dbo.P_x" gives "dbo.P_x".
    static const QRegularExpression header(QStringLiteral("^[ \\t]*--[ \\t]*procedure:[ \\t]*([A-Za-z0-9_.]+)[ \\t]*\\r?$"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = header.match(batch);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool hasProcedureTables(Database &db)
{
    // A database that has only one of the two tables counts as holding no procedures.
    return DbQuery::scalar(db, QStringLiteral("select count(*) from sqlite_master where type = 'table' "
                                              "and name in ('PV_Procedure', 'PV_ProcedureVersion')"))
               .toInt()
        == 2;
}

DbError noStoredProcedures(Database &db)
{
    const QString text =
        QStringLiteral("The SQLite database %1 holds no stored procedures: run \"palvenor-admin db init\" on it.")
            .arg(db.sqlDatabase().databaseName());
    qCWarning(lcDb).noquote() << text;
    return DbError(text);
}

} // namespace

namespace SqliteProcedures {

QList<Procedure> parse(const QString &text, const QString &origin)
{
    QList<Procedure> procedures;
    const QStringList batchTexts = SqlScript::splitBatches(text);
    for (qsizetype i = 0; i < batchTexts.size(); ++i) {
        const QString name = procedureNameOf(batchTexts.at(i));
        // Batch numbers in the message count from 1 over the batches that splitBatches kept, after
        // comment-only batches were dropped.
        if (name.isEmpty())
            throw AppError(QStringLiteral("%1: batch %2 does not begin with \"-- procedure: NAME\".").arg(origin).arg(i + 1));
        // The match ignores case, so a later batch whose header spells the name differently joins
        // the earlier procedure, which keeps its first spelling. For example, the headers P_a,
        // P_b, p_A give P_a with two batches, then P_b.
        auto known = std::find_if(procedures.begin(), procedures.end(), [&name](const Procedure &procedure) {
            return procedure.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (known == procedures.end())
            procedures.append({name, {batchTexts.at(i)}});
        else
            known->batches.append(batchTexts.at(i));
    }
    return procedures;
}

void store(Database &db, const QString &text, const QString &origin)
{
    const QList<Procedure> procedures = parse(text, origin);
    // The digest covers the whole text, comments included, so any edit to the file changes the
    // version.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());

    // A throw anywhere before commit leaves the Transaction destructor to roll back the outermost
    // transaction, so the previous bodies and version stay.
    Transaction transaction(db);
    DbQuery::execute(db, CreateProcedureTable);
    DbQuery::execute(db, CreateVersionTable);
    // Every row goes, so a procedure that is missing from the new text disappears, and BatchNo
    // starts again at 1 for each procedure.
    DbQuery::execute(db, QStringLiteral("delete from PV_Procedure"));
    for (const Procedure &procedure : procedures) {
        for (qsizetype i = 0; i < procedure.batches.size(); ++i) {
            DbQuery::execute(db, QStringLiteral("insert into PV_Procedure (ProcName, BatchNo, Body) values (:name, :no, :body)"),
                             {{QStringLiteral("name"), procedure.name},
                              {QStringLiteral("no"), i + 1},
                              {QStringLiteral("body"), procedure.batches.at(i)}});
        }
    }
    // The time says since when this version is stored: storing the same bodies again keeps it.
    DbQuery::execute(db, QStringLiteral("insert into PV_ProcedureVersion (Id, Digest, StoredAt) "
                                        "values (1, :digest, datetime('now', 'localtime')) "
                                        "on conflict (Id) do update set Digest = excluded.Digest, StoredAt = excluded.StoredAt "
                                        "where Digest <> excluded.Digest"),
                     {{QStringLiteral("digest"), digest}});
    transaction.commit();
}

QString storedVersion(Database &db)
{
    if (!hasProcedureTables(db))
        return {};
    // An empty result means the database holds no stored bodies. batches() relies on this to tell
    // an uninitialised database from an unknown procedure.
    return DbQuery::scalar(db, QStringLiteral("select Digest from PV_ProcedureVersion where Id = 1")).toString();
}

QStringList batches(Database &db, const QString &procedureName)
{
    if (!hasProcedureTables(db))
        throw noStoredProcedures(db);
    // Because ProcName is COLLATE NOCASE, this comparison ignores case, so p_x finds P_X.
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select Body from PV_Procedure where ProcName = :name order by BatchNo"),
                                   {{QStringLiteral("name"), procedureName}});
    QStringList result;
    while (query.next())
        result << query.value(0).toString();
    if (!result.isEmpty())
        return result;
    // When there are no rows, tables without a version row count as holding no procedures.
    // Otherwise the name is unknown.
    if (storedVersion(db).isEmpty())
        throw noStoredProcedures(db);
    throw DbError(QStringLiteral("The stored procedure %1 does not exist.").arg(procedureName));
}

QStringList names(Database &db)
{
    if (!hasProcedureTables(db))
        throw noStoredProcedures(db);
    // distinct leaves one row per procedure, however many batches it has, and the names come back
    // lowered and sorted.
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select distinct lower(ProcName) from PV_Procedure order by 1"));
    QStringList result;
    while (query.next())
        result << query.value(0).toString();
    return result;
}

} // namespace SqliteProcedures
