#pragma once

class QDeadlineTimer;
class QSqlDatabase;

// What Qt's SQLite driver does not offer, done on the connection's sqlite3 handle.
namespace SqliteHandle {

// Extended result codes, so that a database file moved or deleted while open is told apart
// from a read-only one, and a progress handler that stops the running statement (it fails
// with SQLITE_INTERRUPT) once `deadline` has passed. The deadline must outlive the
// connection's open state; it is read on the connection's thread only.
void configure(const QSqlDatabase &db, const QDeadlineTimer *deadline);

} // namespace SqliteHandle
