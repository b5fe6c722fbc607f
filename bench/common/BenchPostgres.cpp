/*
 * Gives one benchmark a database of its own on the local PostgreSQL server, named from a prefix
 * and the process id, installs the schema, passes a connection to the work, then drops the
 * database. One admin connection to the server's postgres database both creates it and drops it.
 */
#include "BenchPostgres.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/SchemaInstaller.h"
#include "platform/AppError.h"

#include <QCoreApplication>

namespace {

QString postgresString(const QString &port, const QString &database)
{
    return QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=%1;Database=%2;User ID=palvenor;Password=palvenor-test")
        .arg(port, database);
}

} // namespace

void withBenchPostgres(const QString &namePrefix, const std::function<void(Database &)> &work)
{
    const QString port = qEnvironmentVariable("PV_BENCH_PG_PORT");
    if (port.isEmpty())
        throw AppError(QStringLiteral("PV_BENCH_PG_PORT is not set (scripts/bench starts a PostgreSQL server)"));
    // The process id keeps two runs at once from colliding on one name.
    const QString name = namePrefix + QString::number(QCoreApplication::applicationPid());
    Database admin(postgresString(port, QStringLiteral("postgres")), QStringLiteral("admin"));
    admin.open();
    // template0 lets the new database take UTF8 whatever encoding template1 has.
    DbQuery::execute(admin, QStringLiteral("CREATE DATABASE ") + name + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    {
        // Scoped so this connection closes before the drop below.
        Database postgres(postgresString(port, name), QStringLiteral("postgres"));
        postgres.open();
        SchemaInstaller::install(postgres);
        work(postgres);
    }
    // FORCE ends any session still on the database instead of failing.
    DbQuery::execute(admin, QStringLiteral("DROP DATABASE ") + name + QStringLiteral(" WITH (FORCE)"));
}
