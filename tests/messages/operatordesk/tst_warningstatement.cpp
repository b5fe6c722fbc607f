#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "messages/ChartSeries.h"
#include "data/WarningStatement.h"

#include <QTest>

class TestWarningStatement : public QObject
{
    Q_OBJECT

private slots:
    void runnable_data();
    void runnable();
    void placeholders_data();
    void placeholders();
    void count_data();
    void count();
    void writesAreRefused_data();
    void writesAreRefused();
    void seriesColumns_data();
    void seriesColumns();
    void figures();
};

void TestWarningStatement::runnable_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("runnable");
    QTest::newRow("10 characters") << "select 123" << false;
    QTest::newRow("10 characters after trimming") << "   select 123   " << false;
    QTest::newRow("11 characters") << "select 1234" << true;
    QTest::newRow("update inside a column name") << "select lastupdateby as count from t" << false;
    QTest::newRow("delete anywhere") << "select 1 as count -- delete" << false;
    QTest::newRow("UPDATE in capitals") << "select 1 as count from UPDATEs" << true;
    QTest::newRow("Delete with a capital") << "select 1 as count from Deleted" << true;
}

void TestWarningStatement::runnable()
{
    QFETCH(QString, statement);
    QFETCH(bool, runnable);
    QCOMPARE(WarningStatement::isRunnable(statement), runnable);
}

void TestWarningStatement::placeholders_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("sent");
    QTest::newRow("each once") << "where a='@moduleCaption' and b='@moduleId' and c='@user'"
                               << "where a='销售订单' and b='01' and c='U1'";
    QTest::newRow("user twice: only the first") << "u='@user' or v='@user'" << "u='U1' or v='@user'";
    QTest::newRow("case-sensitive") << "'@USER' '@ModuleId' '@user'" << "'@USER' '@ModuleId' 'U1'";
    QTest::newRow("none") << "select 1 as count" << "select 1 as count";
}

void TestWarningStatement::placeholders()
{
    QFETCH(QString, statement);
    QFETCH(QString, sent);
    QCOMPARE(WarningStatement::withPlaceholders(statement, QStringLiteral("销售订单"), QStringLiteral("01"),
                                                QStringLiteral("U1")),
             sent);
}

void TestWarningStatement::count_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("count"); // "error": DbError
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s pending messages", b)
            << backend << "select count(*) as count from sy_msg where dealstatus = '待处理'" << "2";
        QTest::addRow("%s first row only", b)
            << backend << "select toUserId, count(*) as count from sy_msg group by toUserId order by toUserId" << "2";
        QTest::addRow("%s no row gives 0", b)
            << backend << "select id as count from sy_msg where id < 0" << "0";
        QTest::addRow("%s no count column", b) << backend << "select count(*) as total from sy_msg" << "error";
        QTest::addRow("%s syntax error", b) << backend << "select count(* as count from sy_msg" << "error";
    }
}

void TestWarningStatement::count()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, statement);
    QFETCH(QString, count);
    TestDatabase test(backend);
    DbQuery::execute(test.db(), QStringLiteral("insert into sy_msg (id, msg, toUserId, dealstatus) values "
                                               "(1, 'a', 'A', '待处理'), (2, 'b', 'A', '已处理'), (3, 'c', 'B', '待处理')"));
    if (count == QLatin1String("error"))
        QVERIFY_THROWS_EXCEPTION(DbError, WarningStatement::countOf(test.db(), statement));
    else
        QCOMPARE(WarningStatement::countOf(test.db(), statement), count);
}

void TestWarningStatement::writesAreRefused_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("statement");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s insert", b) << backend << "insert into sy_set (SetID, MsgWar) values (9, 0)";
        QTest::addRow("%s drop", b) << backend << "drop table sy_set";
    }
    QTest::newRow("postgres insert inside a select")
        << DbBackend::Postgres
        << "with w as (insert into sy_set (SetID, MsgWar) values (9, 0) returning SetID) select count(*) as count from w";
    QTest::newRow("sqlite insert returning a count")
        << DbBackend::Sqlite << "insert into sy_set (SetID, MsgWar) values (9, 0) returning SetID as count";
    QTest::newRow("sqlite switching the read-only mode off")
        << DbBackend::Sqlite << "PRAGMA query_only = OFF";
}

// A warning statement that writes fails, also where it would give a count, and leaves the
// data as it was; so does the next one, even after a statement tried to switch the
// read-only mode off.
void TestWarningStatement::writesAreRefused()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, statement);
    TestDatabase test(backend);
    DbQuery::execute(test.db(), QStringLiteral("insert into sy_set (SetID, MsgWar) values (1, 1)"));
    std::unique_ptr<Database> worker = test.openConnection(QStringLiteral("worker"));

    QVERIFY_THROWS_EXCEPTION(DbError, WarningStatement::countOf(*worker, statement));
    QVERIFY_THROWS_EXCEPTION(DbError, WarningStatement::countOf(*worker, QStringLiteral("insert into sy_set (SetID) values (8)")));
    QCOMPARE(DbQuery::scalar(test.db(), QStringLiteral("select count(*) from sy_set")).toInt(), 1);
    QCOMPARE(WarningStatement::countOf(*worker, QStringLiteral("select count(*) as count from sy_set")), QStringLiteral("1"));
}

void TestWarningStatement::seriesColumns_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("series");
    QTest::addColumn<int>("category");
    QTest::newRow("only the category") << QStringList{"xvalue"} << QStringList{} << 0;
    QTest::newRow("ignored columns") << QStringList{"xvalue", "yvalue", "分组"} << QStringList{} << 0;
    QTest::newRow("two series in column order")
        << QStringList{"xvalue", "排单数量", "yvalue", "订单数量"} << QStringList{"排单数量", "订单数量"} << 0;
    QTest::newRow("category in capitals") << QStringList{"a", "XVALUE", "YValue"} << QStringList{"a"} << 1;
    QTest::newRow("no category") << QStringList{"a"} << QStringList{"a"} << -1;
}

void TestWarningStatement::seriesColumns()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, series);
    QFETCH(int, category);
    QCOMPARE(ChartSeries::seriesColumns(columns), series);
    QCOMPARE(ChartSeries::categoryColumn(columns), category);
}

void TestWarningStatement::figures()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QCOMPARE(ChartSeries::figureText(1234567.6), QStringLiteral("1,234,568"));
    QCOMPARE(ChartSeries::figureText(12), QStringLiteral("12"));
    QLocale::setDefault(QLocale::c());
    QCOMPARE(ChartSeries::figureText(98765), QStringLiteral("98,765"));
}

QTEST_GUILESS_MAIN(TestWarningStatement)
#include "tst_warningstatement.moc"
