#pragma once

class Database;

// Creates the site's tables and stored procedures: runs db/<backend>/schema.sql and then
// procedures.sql (DbFolder), batch by batch, in one transaction. The files are written so
// that running them again changes nothing. On SQLite, whose procedures are statements run
// at call time, procedures.sql is only checked for its form. Throws DbError/AppError; a
// failure leaves the database as it was.
namespace SchemaInstaller {

void install(Database &db);

} // namespace SchemaInstaller
