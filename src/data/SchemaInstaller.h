#pragma once

class Database;

// Creates the site's tables and stored procedures from db/<backend>/schema.sql and
// procedures.sql (DbFolder), batch by batch, in one transaction. The files are written so
// that running them again changes nothing but the procedures, which are replaced by the
// files' bodies. SQLite, which has no procedures, gets the bodies of procedures.sql stored
// in the database (SqliteProcedures). Throws DbError/AppError; a failure leaves the
// database as it was.
namespace SchemaInstaller {

void install(Database &db);

} // namespace SchemaInstaller
