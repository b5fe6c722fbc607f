#pragma once

#include <QtGlobal>

class Database;

// Server sessions of a PostgreSQL test database, for the tests of a connection that the
// server ends.
qint64 backendPid(Database &db);
// The server ends the session of `pid`; returns once it is gone (a test failure otherwise).
void terminateBackend(Database &admin, qint64 pid);
