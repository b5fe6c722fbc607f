#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

enum class DbBackend { Sqlite, Postgres, SqlServer };

// The few pieces of SQL text that differ between the backends. Statements are written
// once; where they need one of these pieces they ask the connection's dialect for it
// (Database::dialect()). Every piece is SQL text without values: values stay bound
// parameters. Arguments named `expr` are SQL expressions (column names, placeholders).
class SqlDialect
{
public:
    explicit SqlDialect(DbBackend backend);

    DbBackend backend() const { return m_backend; }
    // "sqlite", "postgres" or "mssql": the folder of the backend's files under db/.
    QString folderName() const;

    // The server's current local date and time (T-SQL getdate()).
    QString currentDateTime() const;
    // The server's current local date and time plus (or minus) whole days.
    QString currentDateTimePlusDays(int days) const;
    // T-SQL DATEDIFF(minute, from, to): the number of minute boundaries crossed from
    // `from` to `to` (seconds are ignored: 10:00:59 to 10:01:00 is 1). Either argument may
    // be a date-time column or a bound text 'yyyy-MM-dd hh:mm[:ss]'.
    QString minuteDiff(const QString &fromExpr, const QString &toExpr) const;
    // Text concatenation of the expressions, in order.
    QString concat(const QStringList &exprs) const;
    // The text with trailing blanks removed.
    QString rtrim(const QString &expr) const;
    // The statement limited to its first `rowCount` rows. The statement must begin with
    // "select" or "select distinct" and must not already limit its rows.
    QString firstRows(int rowCount, const QString &selectStatement) const;
    // The cheap statement that shows whether the connection still works ("select getdate()").
    QString probeStatement() const;
    // The text that calls a stored procedure on a server backend with named parameters,
    // bound as :p1, :p2, ... in the order of `parameterNames` ("@BHstr" or "BHstr").
    // Names must be plain identifiers (checked; DbError otherwise). Not for SQLite, whose
    // procedures are statements stored in the database (see ProcedureCall).
    QString procedureCall(const QString &procedureName, const QStringList &parameterNames) const;

    // The value as this backend's driver should receive it: date-times as local-time text
    // on the backends that compare them as text or would otherwise convert them to UTC.
    QVariant bindable(const QVariant &value) const;

    // True for a plain SQL identifier, optionally qualified once ("dbo.P_x").
    static bool isIdentifier(const QString &name);

private:
    DbBackend m_backend;
};
