#pragma once

#include "SqlDialect.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class StatementCancel;

// One Qt SQL connection opened from the ADO connection string the link server hands out
// (see ConnectionTarget for the providers). The ADO text is kept unchanged: plug-ins
// receive it as it came.
//
// A Qt connection belongs to the thread that created it: create, use and destroy a
// Database on one thread. Background work opens its own connection to the same database
// with openAnother() on its own thread, under a connection name of its own.
//
//     Database db(adoText, QStringLiteral("main"));
//     db.open();                                  // DbError on failure
//     QSqlQuery q = DbQuery::run(db, "select UserName from SY_User where UserID = :id", {{"id", id}});
class Database
{
public:
    // Parses the string (DbError when it cannot be used); opens nothing yet.
    Database(QString connectionString, QString connectionName);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the connection. SQLite: a missing file is an error unless
    // setCreateIfMissing(true); foreign keys are enforced and a busy timeout lets a second
    // connection wait for a writer. Throws DbError with the driver's text.
    void open();
    void close();
    // Close and open again with the stored string (after a lost connection).
    void reopen();
    bool isOpen() const;
    // Without waiting for the server: whether the session opened last has ended, as far as
    // can be told from what has arrived (PostgreSQL: the server closed it; SQL Server: the
    // driver found it dead; SQLite: the database file is gone or another file took its
    // name); also true while isLost().
    bool sessionEnded() const;
    // Closes a session that has ended; isLost() then tells, and the next statement opens
    // the connection again.
    void closeEndedSession();
    // Opened and not closed by close(), yet not open: the driver closed it after its session
    // was lost, or opening it again failed.
    bool isLost() const { return m_meantOpen && !isOpen(); }
    // Successful opens so far: a statement prepared under an earlier count belongs to a
    // session that no longer exists.
    int openCount() const { return m_openCount; }

    // For the administration tool, which creates new SQLite databases.
    void setCreateIfMissing(bool create) { m_createIfMissing = create; }

    // A second connection with the same string under another name, opened on the calling thread.
    std::unique_ptr<Database> openAnother(const QString &connectionName) const;

    // The name the sessions show the server (ClientName; default "palvenor WORKSTATION").
    // Applied at each open; on PostgreSQL also to the open session at once.
    const QString &applicationName() const { return m_applicationName; }
    void setApplicationName(const QString &name);
    // For workers, whose stop must not wait out a long connect: opens give up after at most
    // this many seconds, also where the connection string asks for no limit.
    void limitConnectTimeout(int seconds) { m_connectTimeoutLimit = seconds; }

    // Stops the running statement from another thread (see StatementCancel); the same
    // object for the life of the connection.
    std::shared_ptr<StatementCancel> statementCancel() const { return m_cancel; }
    // Before open(): a worker's own cancel, which reaches each connection the worker opens
    // in turn (one open at a time).
    void setStatementCancel(std::shared_ptr<StatementCancel> cancel) { m_cancel = std::move(cancel); }

    const QString &connectionString() const { return m_connectionString; }
    const QString &connectionName() const { return m_connectionName; }
    DbBackend backend() const { return m_dialect.backend(); }
    const SqlDialect &dialect() const { return m_dialect; }
    QSqlDatabase sqlDatabase() const { return m_db; }

    // Statement time-out last set on the session (DbQuery keeps it; reset by open()).
    int sessionTimeoutSeconds() const { return m_sessionTimeoutSeconds; }
    void setSessionTimeoutSeconds(int seconds) { m_sessionTimeoutSeconds = seconds; }

    // SQLite has no statement time-out of its own: until clearStatementDeadline(), a
    // statement is stopped once `seconds` have passed. Waits for another connection's lock
    // are bounded by the busy time-out (15 s). No effect on the server backends.
    void setStatementDeadline(int seconds);
    void clearStatementDeadline();

    // Depth of the Transaction objects open on this connection.
    int transactionDepth() const { return m_transactionDepth; }
    void setTransactionDepth(int depth) { m_transactionDepth = depth; }

private:
    void applyTarget();
    void configureSqlite();

    QString m_connectionString;
    QString m_connectionName;
    SqlDialect m_dialect;
    QSqlDatabase m_db;
    bool m_createIfMissing = false;
    int m_sessionTimeoutSeconds = -1;
    int m_transactionDepth = 0;
    int m_openCount = 0;
    bool m_meantOpen = false;
    QDeadlineTimer m_statementDeadline{QDeadlineTimer::Forever};
    QString m_applicationName;
    int m_connectTimeoutLimit = 0;
    std::shared_ptr<StatementCancel> m_cancel;
    // SQLite: the identity (device and inode) of the file the session opened.
    QByteArray m_fileIdentity;
};
