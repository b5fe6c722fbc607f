#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The stored procedures of an SQLite database. SQLite has none, so db/sqlite/procedures.sql
// holds, for each procedure, one or more batches that start with the line
// "-- procedure: NAME", and `palvenor-admin db init` stores them in the database itself
// (tables PV_Procedure and PV_ProcedureVersion): a database carries its procedures as on
// the server backends, and a workstation needs no database files beside the program.
// Names compare without regard to case, as on SQL Server.
namespace SqliteProcedures {

struct Procedure
{
    QString name;        // as the first batch's header spells it
    QStringList batches; // in file order
};

// The procedures of a procedures.sql text, in the order of their first batch. Throws
// AppError naming `origin` when a batch does not begin with its procedure's name.
QList<Procedure> parse(const QString &text, const QString &origin);

// Replaces the stored procedures of the database by those of the text (creating the
// tables when missing) and records the text's SHA-256 as the version of the bodies. Runs
// in one transaction, or in the caller's. Throws AppError/DbError; a failure changes nothing.
void store(Database &db, const QString &text, const QString &origin);

// The version (SHA-256 of procedures.sql, hexadecimal) of the stored bodies; empty when the
// database holds none.
QString storedVersion(Database &db);

// The batches of a stored procedure in file order. Throws DbError when the database holds
// no stored procedures (the text says to run `palvenor-admin db init`; logged) or not this one.
QStringList batches(Database &db, const QString &procedureName);

// The names (lower case, sorted) of the stored procedures.
QStringList names(Database &db);

} // namespace SqliteProcedures
