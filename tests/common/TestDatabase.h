#pragma once

#include "data/SqlDialect.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <utility>

class Database;

Q_DECLARE_METATYPE(DbBackend)

// A fresh database for one test: an SQLite file in a temporary folder, or a new database
// on the PostgreSQL test server (CREATE DATABASE with a unique name, dropped again by the
// destructor). The schema and procedures of the source tree's db/ folder are installed
// unless told otherwise, and DbFolder points at that folder. A server that cannot be
// reached throws, so the test fails instead of being skipped.
//
//     void tst_x::query_data() { TestDatabase::addBackendColumn(); }
//     void tst_x::query() { QFETCH(DbBackend, backend); TestDatabase test(backend); Database &db = test.db(); ... }
class TestDatabase
{
public:
    enum class Schema { Installed, Empty };

    explicit TestDatabase(DbBackend backend, Schema schema = Schema::Installed);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    DbBackend backend() const { return m_backend; }
    // The ADO connection string of the database (what the link server would hand out).
    const QString &connectionString() const { return m_connectionString; }
    // A connection opened on the thread that created this object.
    Database &db() { return *m_db; }
    // Another connection to the same database, opened on the calling thread.
    std::unique_ptr<Database> openConnection(const QString &connectionName) const;

    // Adds a column "backend" with the rows "sqlite" and "postgres" to a _data() table.
    static void addBackendColumn();
    // The backends every database test runs on, each with the name its rows begin with:
    //     for (const auto &[name, backend] : TestDatabase::backends())
    //         QTest::addRow("%s empty key", name) << backend << QString();
    static QList<std::pair<const char *, DbBackend>> backends();
    // The source tree's db/ folder (PV_SOURCE_DIR/db).
    static QString sourceDbFolder();
    // The ADO string of a database on the PostgreSQL test server (PV_TEST_PG_PORT).
    static QString postgresConnectionString(const QString &databaseName);

private:
    void createPostgresDatabase();
    void dropPostgresDatabase();

    DbBackend m_backend;
    QTemporaryDir m_dir;
    QString m_postgresName;
    QString m_connectionString;
    std::unique_ptr<Database> m_db;
};
