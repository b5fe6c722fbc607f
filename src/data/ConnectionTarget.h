#pragma once

#include "SqlDialect.h"

#include <QString>

// What the client adds to the site's string for the server backends.
struct ConnectionClient
{
    // PostgreSQL application_name, SQL Server APP (with WSID, the workstation); see
    // ClientName for what it may hold. None when empty.
    QString applicationName;
    QString workstation;
    // Above 0: the connect time-out in seconds is at most this, also where the string asks
    // for none (0), so that a worker's open of a stalled server ends in time.
    int connectTimeoutLimit = 0;
};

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

    static ConnectionTarget fromConnectionString(const QString &adoText, const ConnectionClient &client = {});
};
