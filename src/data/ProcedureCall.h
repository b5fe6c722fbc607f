#pragma once

#include "DbQuery.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <utility>

class Database;

// Parameters of a stored procedure by name, "@BHstr" or "BHstr", in any order.
using ProcedureArgs = QList<std::pair<QString, QVariant>>;

// Calls a stored procedure of the site database with named parameters and hands back its
// result set:
//   SQL Server  EXEC name @BHstr = ?, ...            (procedure of db/mssql/procedures.sql)
//   PostgreSQL  SELECT * FROM name(bhstr => ?, ...)   (function returning a table)
//   SQLite      the batches "-- procedure: name" that `db init` stored in the database
//               (SqliteProcedures), run in order in one transaction with the parameters
//               bound as :BHstr ...; the result of the last batch is the procedure's result.
// Throws DbError with the driver's text, or when the procedure does not exist.
//
//     QSqlQuery q = ProcedureCall::run(db, QStringLiteral("P_SELECT_UserSysRight"),
//                                      {{QStringLiteral("@rightRole"), 0}, {QStringLiteral("@mUserId"), userId}});
namespace ProcedureCall {

QSqlQuery run(Database &db, const QString &procedureName, const ProcedureArgs &args,
              int timeoutSeconds = DbQuery::DefaultTimeoutSeconds);

} // namespace ProcedureCall
