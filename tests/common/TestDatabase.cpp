/*
 * Gives each test a disposable database, either an SQLite file in a temporary folder or a newly
 * created PostgreSQL database. It opens one connection to it and can install the schema from the
 * source tree. The destructor closes that connection first and then drops the PostgreSQL database
 * through a separate admin connection. The source path and the server port come from environment
 * variables, and a missing one throws.
 */
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbFolder.h"
#include "data/DbQuery.h"
#include "data/SchemaInstaller.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Combines the process id, a per-process counter and a random number, so parallel test processes
// and several objects in one process get distinct names. The first call in process 4321 gives
// something like "4321_0_583920".
QString uniqueSuffix()
{
    // fetchAndAddOrdered returns the value before the increment, so numbering starts at 0.
    // Concurrent callers on different threads still get different numbers.
    static QAtomicInt counter;
    return QString::number(QCoreApplication::applicationPid()) + u'_' + QString::number(counter.fetchAndAddOrdered(1))
        + u'_' + QString::number(QRandomGenerator::global()->bounded(1000000));
}

QString requiredEnvironment(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        throw AppError(QStringLiteral("%1 is not set: run the test through CTest.").arg(QLatin1String(name)));
    return value;
}

} // namespace

TestDatabase::TestDatabase(DbBackend backend, Schema schema)
    : m_backend(backend)
{
    // Set before the schema is installed, so the installer reads the source tree's db/ folder.
    DbFolder::setPath(sourceDbFolder());
    const QString suffix = uniqueSuffix();
    if (backend == DbBackend::Sqlite) {
        if (!m_dir.isValid())
            throw AppError(QStringLiteral("Cannot create a temporary folder."));
        // site.db does not exist yet, which is why setCreateIfMissing is switched on below.
        m_connectionString = QStringLiteral("Provider=SQLite;Data Source=") + m_dir.filePath(QStringLiteral("site.db"));
    } else if (backend == DbBackend::Postgres) {
        // The suffix holds only digits and underscores, so the name can go unquoted into CREATE
        // DATABASE without being case-folded.
        m_postgresName = QStringLiteral("pvtest_") + suffix;
        createPostgresDatabase();
        m_connectionString = postgresConnectionString(m_postgresName);
    } else {
        // SqlServer is refused before any folder, database or connection is made.
        throw AppError(QStringLiteral("TestDatabase makes SQLite and PostgreSQL databases only."));
    }
    // The connection name shares the suffix, so two TestDatabase objects in one process do not
    // collide on a connection name.
    m_db = std::make_unique<Database>(m_connectionString, QStringLiteral("test_") + suffix);
    m_db->setCreateIfMissing(true);
    m_db->open();
    if (schema == Schema::Installed)
        SchemaInstaller::install(*m_db);
}

TestDatabase::~TestDatabase()
{
    // The test's own connection closes before the drop, so the drop does not end a session this
    // object still holds.
    m_db.reset();
    if (!m_postgresName.isEmpty()) {
        // Failures become warnings because an exception leaving a destructor would terminate the
        // process.
        try {
            dropPostgresDatabase();
        } catch (const std::exception &error) {
            qWarning("TestDatabase: %s", error.what());
        }
    }
}

std::unique_ptr<Database> TestDatabase::openConnection(const QString &connectionName) const
{
    return m_db->openAnother(connectionName);
}

void TestDatabase::addBackendColumn()
{
    QTest::addColumn<DbBackend>("backend");
    // Rows take their names from backends(), so this column and the name prefixes used by tests
    // stay in step.
    for (const auto &[name, backend] : backends())
        QTest::newRow(name) << backend;
}

QList<std::pair<const char *, DbBackend>> TestDatabase::backends()
{
    return {{"sqlite", DbBackend::Sqlite}, {"postgres", DbBackend::Postgres}};
}

QString TestDatabase::sourceDbFolder()
{
    return requiredEnvironment("PV_SOURCE_DIR") + QStringLiteral("/db");
}

QString TestDatabase::postgresConnectionString(const QString &databaseName)
{
    return QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=%1;Database=%2;User ID=palvenor;Password=palvenor-test")
        .arg(requiredEnvironment("PV_TEST_PG_PORT"), databaseName);
}

// The database name is made of digits and letters of our own, never of outside input.
void TestDatabase::createPostgresDatabase()
{
    // The new database does not exist yet, so the admin connection goes to the server's "postgres"
    // database. TEMPLATE template0 is needed when the requested encoding may differ from
    // template1's.
    Database admin(postgresConnectionString(QStringLiteral("postgres")), QStringLiteral("admin_") + m_postgresName);
    admin.open();
    DbQuery::execute(admin, QStringLiteral("CREATE DATABASE ") + m_postgresName
                                + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
}

void TestDatabase::dropPostgresDatabase()
{
    Database admin(postgresConnectionString(QStringLiteral("postgres")), QStringLiteral("admin_") + m_postgresName);
    admin.open();
    // WITH (FORCE) ends any sessions still attached, for example ones left by openConnection,
    // which a plain DROP DATABASE would refuse.
    DbQuery::execute(admin, QStringLiteral("DROP DATABASE IF EXISTS ") + m_postgresName + QStringLiteral(" WITH (FORCE)"));
}
