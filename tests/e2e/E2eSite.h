#pragma once

#include "LinkdProcess.h"
#include "data/SqlDialect.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class Database;
class TestDatabase;

// A site folder as scripts/make-site makes it (the shell, its plug-ins, pictures,
// SYSTEMSET.INI and the demo data, no database files), on an SQLite file in the folder or
// on a new database of the PostgreSQL test server, with a palvenor-linkd of its own on a
// free port of 127.0.0.1 that hands out the connection string.
class E2eSite
{
public:
    explicit E2eSite(DbBackend backend);
    ~E2eSite();
    E2eSite(const E2eSite &) = delete;
    E2eSite &operator=(const E2eSite &) = delete;

    // Starts the link server and makes the folder; false with errorText() on failure.
    bool make();
    const QString &errorText() const { return m_error; }
    // Writes a [SERVER] setting of the site's SYSTEMSET.INI (throws AppError on failure).
    void writeServerSetting(const QString &key, const QString &value);
    // The floating reminder window stays away, for tests that do not look at it.
    void switchOffReminders() { writeServerSetting(QStringLiteral("是否消息提醒"), QStringLiteral("0")); }

    QString path() const { return m_dir.path(); }
    QString program() const;
    // Another workstation of the site: a copy of the program folder as it is now, in a
    // folder of its own, that reaches the same link server and database (on SQLite its
    // database file is the site's). Its path; empty with errorText() on failure.
    QString makeWorkstation();
    // SQLite: the site's database file.
    QString databaseFile() const;
    quint16 linkPort() const { return m_linkd.port(); }
    // Ends the site's link server, as a site whose server was not started.
    bool stopLinkServer();
    // A connection of the test's own to the site's database, for looking at what the
    // shell wrote (on PostgreSQL the one that created the database).
    Database &db();

private:
    DbBackend m_backend;
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QTemporaryDir>> m_workstations;
    std::unique_ptr<TestDatabase> m_server;
    std::unique_ptr<Database> m_observer;
    LinkdProcess m_linkd;
    QString m_connectionString;
    QString m_error;
};
