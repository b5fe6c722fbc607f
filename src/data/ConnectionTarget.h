#pragma once

#include "SqlDialect.h"

#include <QString>

// What an ADO connection string means for Qt SQL: the driver and the values to give it.
//   Provider=SQLOLEDB.1 (also SQLOLEDB, SQLNCLI*, MSOLEDBSQL*)  -> QODBC over the FreeTDS driver
//   Provider=SQLite;Data Source=FILE                             -> QSQLITE (FILE relative to the program folder)
//   Provider=PostgreSQL;Host=;Port=;Database=;User ID=;Password= -> QPSQL
// fromConnectionString() throws DbError for a malformed string, an unknown provider or
// settings the driver cannot honour; the message never holds the password.
struct ConnectionTarget
{
    DbBackend backend = DbBackend::Sqlite;
    QString driver;
    // SQLite: absolute file path; PostgreSQL: database name; ODBC: the driver connection string.
    QString databaseName;
    QString hostName;
    int port = -1;
    QString userName;
    QString password;
    // QSqlDatabase::setConnectOptions() text.
    QString connectOptions;

    static ConnectionTarget fromConnectionString(const QString &adoText);
};
