#pragma once

#include "SqlDialect.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QString>

#include <memory>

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
};
