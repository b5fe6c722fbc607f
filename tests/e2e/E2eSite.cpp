/*
 * Builds a program folder for end-to-end tests on one database backend: PostgreSQL in a test
 * server with an empty schema, or an SQLite file inside the folder. make() starts palvenor-linkd
 * on that connection, runs the make-site script into the folder, checks that the folder holds no
 * .sql files and turns desktop notifications off. It must succeed before the other calls.
 * makeWorkstation copies the finished folder into temporary folders that live as long as the site,
 * and db() opens the same database for the test to check.
 */
#include "E2eSite.h"

#include "TestDatabase.h"
#include "data/Database.h"
#include "platform/AppError.h"
#include "platform/ProfileFile.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

namespace {

// Used both in the SQLite connection string and as the file's name inside the site folder.
const QString SqliteFile = QStringLiteral("demo.db");

} // namespace

E2eSite::E2eSite(DbBackend backend)
    : m_backend(backend)
{
}

E2eSite::~E2eSite() = default;

QString E2eSite::program() const
{
    return m_dir.filePath(QStringLiteral("palvenor"));
}

bool E2eSite::make()
{
    if (m_backend == DbBackend::Postgres) {
        try {
            // TestDatabase reports failure by throwing, which is caught here and turned into
            // errorText.
            m_server = std::make_unique<TestDatabase>(DbBackend::Postgres, TestDatabase::Schema::Empty);
        } catch (const std::exception &error) {
            m_error = QStringLiteral("no test database: ") + QString::fromUtf8(error.what());
            return false;
        }
        m_connectionString = m_server->connectionString();
    } else {
        m_connectionString = QStringLiteral("Provider=SQLite;Data Source=") + SqliteFile;
    }
    // The link server's config maps entry 0 to the connection string, one line.
    m_linkd.writeConfig("0=" + m_connectionString.toUtf8() + '\n');
    if (!m_linkd.start()) {
        m_error = QStringLiteral("palvenor-linkd did not start: ") + QString::fromUtf8(m_linkd.log());
        return false;
    }

    QProcess make;
    // Channels are merged so a failure message carries the script's error output too.
    make.setProcessChannelMode(QProcess::MergedChannels);
    // make-site gets the connection, the link server's port, the build's binary folder and the
    // site folder, the last two from environment variables.
    make.start(qEnvironmentVariable("PV_SOURCE_DIR") + QStringLiteral("/scripts/make-site"),
               {QStringLiteral("--connection"), m_connectionString, QStringLiteral("--port"),
                QString::number(m_linkd.port()), qEnvironmentVariable("PV_BINARY_DIR"), m_dir.path()});
    // Fails on a timeout after 120 s, a crash or a nonzero exit code.
    if (!make.waitForFinished(120000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
        m_error = QStringLiteral("make-site failed: ") + QString::fromUtf8(make.readAll());
        return false;
    }
    // The shell must run without the database files: procedures come from the database.
    QDirIterator files(m_dir.path(), {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
    if (files.hasNext()) {
        // Only the first .sql file found is named.
        m_error = QStringLiteral("the site folder holds database files: ") + files.next();
        return false;
    }
    // The test's bus starts a notification service on demand, whose notices would float over
    // the controls a test clicks: the desktop notifications stay off unless a test turns them on.
    try {
        // writeServerSetting may throw AppError.
        writeServerSetting(QStringLiteral("桌面消息提醒"), QStringLiteral("0"));
    } catch (const AppError &error) {
        m_error = error.message();
        return false;
    }
    return true;
}

void E2eSite::writeServerSetting(const QString &key, const QString &value)
{
    // Workstations copy the folder when they are made, so a setting written later reaches only the
    // site folder and later copies.
    ProfileFile(m_dir.filePath(QStringLiteral("SYSTEMSET.INI"))).writeString(QStringLiteral("SERVER"), key, value);
}

QString E2eSite::makeWorkstation()
{
    auto folder = std::make_unique<QTemporaryDir>();
    QProcess copy;
    copy.setProcessChannelMode(QProcess::MergedChannels);
    // Copying "/." copies the folder's contents, hidden files included, into the new folder.
    copy.start(QStringLiteral("cp"), {QStringLiteral("-R"), m_dir.path() + QStringLiteral("/."), folder->path()});
    if (!copy.waitForFinished(120000) || copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0) {
        m_error = QStringLiteral("the program folder was not copied: ") + QString::fromUtf8(copy.readAll());
        return {};
    }
    if (m_backend == DbBackend::Sqlite) {
        const QString database = folder->filePath(SqliteFile);
        // The copy's own database file is replaced with a symbolic link to the site's, so every
        // workstation and the site share one SQLite database.
        if (!QFile::remove(database) || !QFile::link(m_dir.filePath(SqliteFile), database)) {
            m_error = QStringLiteral("the workstation does not reach the site's database file");
            return {};
        }
    }
    // The folder is kept in the site, so it lasts as long as the site does.
    m_workstations.push_back(std::move(folder));
    return m_workstations.back()->path();
}

QString E2eSite::databaseFile() const
{
    return m_dir.filePath(SqliteFile);
}

bool E2eSite::stopLinkServer()
{
    m_linkd.process().terminate();
    // True once the link server exited within 30 s of being asked to terminate.
    return m_linkd.process().waitForFinished(30000);
}

Database &E2eSite::db()
{
    if (m_server)
        return m_server->db();
    // For SQLite, one connection to the site's file is opened on the first call and reused
    // afterwards.
    if (!m_observer) {
        m_observer = std::make_unique<Database>(QStringLiteral("Provider=SQLite;Data Source=") + m_dir.filePath(SqliteFile),
                                                QStringLiteral("e2e-observer"));
        m_observer->open();
    }
    return *m_observer;
}
