#pragma once

#include <QString>

#include <functional>

class Database;

// A database of its own on the PostgreSQL server that scripts/bench starts at
// PV_BENCH_PG_PORT (the test server's account), with the site schema installed; dropped
// when `work` returns. Raises when the port is not set or the server refuses.
void withBenchPostgres(const QString &namePrefix, const std::function<void(Database &)> &work);
