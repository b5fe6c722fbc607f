/*
 * Tests ProcedureCall::run on both backends. On SQLite, SqliteProcedures::store splits a script
 * into GO-separated batches, each headed by a procedure comment, and saves them in database
 * tables. run then executes the batches of the named procedure in order, binding @-prefixed
 * arguments by name. A failed call must undo everything and leave no transaction open. On
 * PostgreSQL, run calls a real function in named notation. A message handler captures the warning
 * logged when an SQLite database holds no procedures.
 */
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbFolder.h"
#include "data/DbQuery.h"
#include "data/ProcedureCall.h"
#include "data/SqliteProcedures.h"

#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// Stored-procedure calls with named parameters: the SQLite batches stored in the database
// and PostgreSQL functions called in named notation.
class tst_ProcedureCall : public QObject
{
    Q_OBJECT

private slots:
    void sqliteRunsTheNamedBatchesInOrder();
    void sqliteFailedCallLeavesNoTrace_data();
    void sqliteFailedCallLeavesNoTrace();
    void sqliteBatchWithoutNameIsRefused();
    void sqliteStoringAgainReplacesTheProcedures();
    void sqliteDatabaseWithoutProcedures_data();
    void sqliteDatabaseWithoutProcedures();
    void postgresNamedNotation();
    void postgresUnknownProcedure();
};

namespace {

// Stores the procedures of `text` in the database. The db folder points at an empty
// folder: the calls read the database, never a file.
void useSqliteProcedures(Database &db, const QTemporaryDir &emptyFolder, const QByteArray &text)
{
    SqliteProcedures::store(db, QString::fromUtf8(text), QStringLiteral("test procedures"));
    DbFolder::setPath(emptyFolder.path());
}

// Gives the hex SHA-256 of the exact script bytes, the form that storedVersion is compared
// against.
QString sha256(const QByteArray &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

struct LoggedMessage
{
    QtMsgType type;
    QString category;
    QString text;
};

// A function-local static lets the message handler, a plain function, reach the list; callers
// clear it before installing the handler.
QList<LoggedMessage> &loggedMessages()
{
    static QList<LoggedMessage> messages;
    return messages;
}

// Records every message, whatever its type, so the count check below also catches any extra
// logging.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    loggedMessages().append({type, QString::fromLatin1(context.category), text});
}

} // namespace

// Separators are GO in either case, and surrounding blanks are allowed. A name that repeats,
// whether in another case (P_Two, p_two) or exactly (P_Fail), adds a further batch to the same
// procedure, and the batches run in script order.
const QByteArray Procedures = R"(-- Procedures of the test.
GO
-- procedure: P_Two
-- first batch: keeps the value
INSERT INTO log_t (v) VALUES (:First)
go
-- procedure: P_Other
SELECT 'other' AS v
  GO  
-- procedure: p_two
SELECT v, :second AS s FROM log_t ORDER BY v
GO
-- procedure: P_Fail
INSERT INTO log_t (v) VALUES (:First)
GO
-- procedure: P_Fail
SELECT * FROM no_such_table
)";

void tst_ProcedureCall::sqliteRunsTheNamedBatchesInOrder()
{
    TestDatabase test(DbBackend::Sqlite, TestDatabase::Schema::Empty);
    QTemporaryDir dir;
    Database &db = test.db();
    useSqliteProcedures(db, dir, Procedures);
    DbQuery::execute(db, QStringLiteral("create table log_t (v text)"));

    // Both the procedure name and the argument names are matched without regard to case. @Unused
    // is named by no batch, and the arguments are listed in a different order from the one the
    // batches use them in.
    QSqlQuery result = ProcedureCall::run(db, QStringLiteral("P_TWO"),
                                          {{QStringLiteral("@Second"), QStringLiteral("二")},
                                           {QStringLiteral("@Unused"), 5},
                                           {QStringLiteral("@First"), QStringLiteral("一")}});
    QVERIFY(result.next());
    QCOMPARE(result.value(QStringLiteral("v")).toString(), QStringLiteral("一"));
    QCOMPARE(result.value(QStringLiteral("s")).toString(), QStringLiteral("二"));
    // The rows come from the second batch's select, which sees the row the first batch inserted;
    // there is exactly one.
    QVERIFY(!result.next());

    QSqlQuery other = ProcedureCall::run(db, QStringLiteral("P_Other"), {});
    QVERIFY(other.next());
    QCOMPARE(other.value(0).toString(), QStringLiteral("other"));
}

void tst_ProcedureCall::sqliteFailedCallLeavesNoTrace_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("first"); // the value of @First; none when empty
    QTest::addColumn<QString>("named"); // what the error names

    // P_Fail's first batch inserts before the second fails: the whole call rolls back.
    QTest::newRow("failing batch") << "P_Fail" << "x" << "no_such_table";
    // P_Two gets @First but no @second, so its second batch cannot bind, and the insert made by
    // its first batch must be undone.
    QTest::newRow("missing parameter") << "P_Two" << "x" << "@second";
    // No arguments are passed; the error must name the procedure that does not exist.
    QTest::newRow("unknown procedure") << "P_Missing" << QString() << "P_Missing";
}

void tst_ProcedureCall::sqliteFailedCallLeavesNoTrace()
{
    QFETCH(QString, procedure);
    QFETCH(QString, first);
    QFETCH(QString, named);
    TestDatabase test(DbBackend::Sqlite, TestDatabase::Schema::Empty);
    QTemporaryDir dir;
    Database &db = test.db();
    useSqliteProcedures(db, dir, Procedures);
    DbQuery::execute(db, QStringLiteral("create table log_t (v text)"));
    ProcedureArgs args;
    if (!first.isEmpty())
        args.append({QStringLiteral("@First"), first});
    try {
        ProcedureCall::run(db, procedure, args);
        QFAIL("the call did not fail");
    } catch (const DbError &error) {
        QVERIFY2(error.message().contains(named), qPrintable(error.message()));
    }
    // Whichever step failed, log_t holds no rows and no transaction is left open.
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from log_t")).toInt(), 0);
    QCOMPARE(db.transactionDepth(), 0);
}

void tst_ProcedureCall::sqliteBatchWithoutNameIsRefused()
{
    TestDatabase test(DbBackend::Sqlite, TestDatabase::Schema::Empty);
    Database &db = test.db();
    SqliteProcedures::store(db, QStringLiteral("-- procedure: P_A\nSELECT 'first'\n"), QStringLiteral("first"));
    try {
        // The second batch has no procedure comment, so the whole text is refused. The message
        // names the label given to store and the batch number, which is 2 here.
        SqliteProcedures::store(db, QStringLiteral("-- procedure: P_A\nSELECT 1\nGO\nSELECT 2\n"), QStringLiteral("second"));
        QFAIL("a batch without a procedure name was accepted");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("second: batch 2")), qPrintable(error.message()));
    }
    // The refused text changed nothing.
    QSqlQuery result = ProcedureCall::run(db, QStringLiteral("P_A"), {});
    QVERIFY(result.next());
    QCOMPARE(result.value(0).toString(), QStringLiteral("first"));
    // The stored version is still the hash of the first text, so a refused store changes neither
    // the bodies nor the version.
    QCOMPARE(SqliteProcedures::storedVersion(db), sha256("-- procedure: P_A\nSELECT 'first'\n"));
}

void tst_ProcedureCall::sqliteStoringAgainReplacesTheProcedures()
{
    TestDatabase test(DbBackend::Sqlite, TestDatabase::Schema::Empty);
    QTemporaryDir dir;
    Database &db = test.db();
    DbQuery::execute(db, QStringLiteral("create table log_t (v text)"));
    DbQuery::execute(db, QStringLiteral("insert into log_t (v) values ('kept')"));
    useSqliteProcedures(db, dir, Procedures);
    QCOMPARE(SqliteProcedures::storedVersion(db), sha256(Procedures));
    // StoredAt is kept so the next step can show that storing identical text does not rewrite the
    // version row.
    const QString storedAt = DbQuery::scalar(db, QStringLiteral("select StoredAt from PV_ProcedureVersion")).toString();
    QVERIFY(!storedAt.isEmpty());

    // The same text again: the same bodies, the same version and time.
    useSqliteProcedures(db, dir, Procedures);
    // Procedure names come back lowercase and sorted.
    QCOMPARE(SqliteProcedures::names(db), QStringList({"p_fail", "p_other", "p_two"}));
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select StoredAt from PV_ProcedureVersion")).toString(), storedAt);
    // Five rows: two batches each for P_Two and P_Fail and one for P_Other. The comment-only text
    // before the first GO stores no row, and storing the same text a second time added no
    // duplicates.
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from PV_Procedure")).toInt(), 5);

    // A different text replaces the whole set: P_Two and P_Fail disappear, P_Other gets a new
    // body, and P_Added is new.
    const QByteArray newer = "-- procedure: P_Other\nSELECT 'newer' AS v\nGO\n-- procedure: P_Added\nSELECT v FROM log_t\n";
    useSqliteProcedures(db, dir, newer);
    QCOMPARE(SqliteProcedures::names(db), QStringList({"p_added", "p_other"}));
    QCOMPARE(SqliteProcedures::storedVersion(db), sha256(newer));
    QSqlQuery other = ProcedureCall::run(db, QStringLiteral("p_other"), {});
    QVERIFY(other.next());
    QCOMPARE(other.value(0).toString(), QStringLiteral("newer"));
    QSqlQuery added = ProcedureCall::run(db, QStringLiteral("P_ADDED"), {});
    QVERIFY(added.next());
    // P_Added reads the row inserted before any procedures were stored, so replacing procedures
    // leaves ordinary tables untouched.
    QCOMPARE(added.value(0).toString(), QStringLiteral("kept"));
    try {
        ProcedureCall::run(db, QStringLiteral("P_Two"), {{QStringLiteral("@First"), 1}, {QStringLiteral("@Second"), 2}});
        QFAIL("a replaced procedure is still called");
    } catch (const DbError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("P_Two does not exist")), qPrintable(error.message()));
    }
}

void tst_ProcedureCall::sqliteDatabaseWithoutProcedures_data()
{
    QTest::addColumn<QString>("removed"); // what a database made before the procedures were stored lacks
    QTest::newRow("made before the procedures were stored") << "drop table PV_Procedure; drop table PV_ProcedureVersion";
    QTest::newRow("empty database") << QString();
}

void tst_ProcedureCall::sqliteDatabaseWithoutProcedures()
{
    QFETCH(QString, removed);
    // An empty removal string uses an empty schema. Otherwise the installed schema is used, and
    // the statements split on semicolons drop its two procedure tables.
    TestDatabase test(DbBackend::Sqlite, removed.isEmpty() ? TestDatabase::Schema::Empty : TestDatabase::Schema::Installed);
    Database &db = test.db();
    for (const QString &statement : removed.split(u';', Qt::SkipEmptyParts))
        DbQuery::execute(db, statement.trimmed());

    loggedMessages().clear();
    // The handler is installed only around the call and restored before any check, so a failing
    // check cannot leave it installed.
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    QString message;
    try {
        // Any procedure name would do, because the database holds no procedures at all.
        ProcedureCall::run(db, QStringLiteral("Get_SY_MaxBH"), {{QStringLiteral("@Len"), 3}});
    } catch (const DbError &error) {
        message = error.message();
    }
    qInstallMessageHandler(previous);
    QVERIFY2(message.contains(QStringLiteral("holds no stored procedures: run \"palvenor-admin db init\"")),
             qPrintable(message));
    QVERIFY2(message.contains(db.sqlDatabase().databaseName()), qPrintable(message));
    // Exactly one message must be logged: a warning in the database category whose text equals the
    // thrown error's message.
    QCOMPARE(loggedMessages().size(), 1);
    QCOMPARE(loggedMessages().constFirst().category, QStringLiteral("palvenor.db"));
    QCOMPARE(loggedMessages().constFirst().type, QtWarningMsg);
    QCOMPARE(loggedMessages().constFirst().text, message);
    // A database with no version table reports an empty version, as an empty database does.
    QCOMPARE(SqliteProcedures::storedVersion(db), QString());
}

void tst_ProcedureCall::postgresNamedNotation()
{
    TestDatabase test(DbBackend::Postgres, TestDatabase::Schema::Empty);
    Database &db = test.db();
    // third has a default value, and the output columns have mixed-case quoted names that the
    // result must keep.
    DbQuery::execute(db, QStringLiteral(
        "CREATE FUNCTION p_echo(first text, second integer, third text DEFAULT 'd') "
        "RETURNS TABLE(\"First\" text, \"Doubled\" integer, \"Third\" text) "
        "LANGUAGE sql AS $$ SELECT first, second * 2, third $$"));
    QSqlQuery result = ProcedureCall::run(db, QStringLiteral("P_Echo"),
                                          {{QStringLiteral("@Second"), 21}, {QStringLiteral("@FIRST"), QStringLiteral("it's")}});
    QVERIFY(result.next());
    QCOMPARE(result.value(QStringLiteral("First")).toString(), QStringLiteral("it's"));
    QCOMPARE(result.value(QStringLiteral("Doubled")).toInt(), 42);
    QCOMPARE(result.value(QStringLiteral("Third")).toString(), QStringLiteral("d"));
    QCOMPARE(result.record().fieldName(1), QStringLiteral("Doubled"));
}

void tst_ProcedureCall::postgresUnknownProcedure()
{
    TestDatabase test(DbBackend::Postgres, TestDatabase::Schema::Empty);
    QVERIFY_THROWS_EXCEPTION(DbError, ProcedureCall::run(test.db(), QStringLiteral("P_Missing"), {{QStringLiteral("@a"), 1}}));
    // A name carrying a semicolon and a second statement still ends in DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, ProcedureCall::run(test.db(), QStringLiteral("P_Missing; drop table x"), {}));
}

QTEST_GUILESS_MAIN(tst_ProcedureCall)
#include "tst_procedurecall.moc"
