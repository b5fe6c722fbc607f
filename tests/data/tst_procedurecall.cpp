#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbFolder.h"
#include "data/DbQuery.h"
#include "data/ProcedureCall.h"

#include "TestDatabase.h"

#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// Stored-procedure calls with named parameters: the SQLite batches of procedures.sql and
// PostgreSQL functions called in named notation.
class tst_ProcedureCall : public QObject
{
    Q_OBJECT

private slots:
    void sqliteRunsTheNamedBatchesInOrder();
    void sqliteFailedCallLeavesNoTrace_data();
    void sqliteFailedCallLeavesNoTrace();
    void sqliteBatchWithoutNameIsRefused();
    void postgresNamedNotation();
    void postgresUnknownProcedure();

private:
    // A db folder whose sqlite/procedures.sql holds `text`; DbFolder points at it.
    void useSqliteProcedures(QTemporaryDir &dir, const QByteArray &text);
};

void tst_ProcedureCall::useSqliteProcedures(QTemporaryDir &dir, const QByteArray &text)
{
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sqlite")));
    QFile file(dir.filePath(QStringLiteral("sqlite/procedures.sql")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    DbFolder::setPath(dir.path());
}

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
    useSqliteProcedures(dir, Procedures);
    Database &db = test.db();
    DbQuery::execute(db, QStringLiteral("create table log_t (v text)"));

    QSqlQuery result = ProcedureCall::run(db, QStringLiteral("P_TWO"),
                                          {{QStringLiteral("@Second"), QStringLiteral("二")},
                                           {QStringLiteral("@Unused"), 5},
                                           {QStringLiteral("@First"), QStringLiteral("一")}});
    QVERIFY(result.next());
    QCOMPARE(result.value(QStringLiteral("v")).toString(), QStringLiteral("一"));
    QCOMPARE(result.value(QStringLiteral("s")).toString(), QStringLiteral("二"));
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
    QTest::newRow("missing parameter") << "P_Two" << "x" << "@second";
    QTest::newRow("unknown procedure") << "P_Missing" << QString() << "P_Missing";
}

void tst_ProcedureCall::sqliteFailedCallLeavesNoTrace()
{
    QFETCH(QString, procedure);
    QFETCH(QString, first);
    QFETCH(QString, named);
    TestDatabase test(DbBackend::Sqlite, TestDatabase::Schema::Empty);
    QTemporaryDir dir;
    useSqliteProcedures(dir, Procedures);
    Database &db = test.db();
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
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from log_t")).toInt(), 0);
    QCOMPARE(db.transactionDepth(), 0);
}

void tst_ProcedureCall::sqliteBatchWithoutNameIsRefused()
{
    TestDatabase test(DbBackend::Sqlite, TestDatabase::Schema::Empty);
    QTemporaryDir dir;
    useSqliteProcedures(dir, "-- procedure: P_A\nSELECT 1\nGO\nSELECT 2\n");
    try {
        ProcedureCall::run(test.db(), QStringLiteral("P_A"), {});
        QFAIL("a batch without a procedure name was accepted");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("batch 2")), qPrintable(error.message()));
    }
}

void tst_ProcedureCall::postgresNamedNotation()
{
    TestDatabase test(DbBackend::Postgres, TestDatabase::Schema::Empty);
    Database &db = test.db();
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
    QVERIFY_THROWS_EXCEPTION(DbError, ProcedureCall::run(test.db(), QStringLiteral("P_Missing; drop table x"), {}));
}

QTEST_GUILESS_MAIN(tst_ProcedureCall)
#include "tst_procedurecall.moc"
