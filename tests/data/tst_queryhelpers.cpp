/*
 * Tests the helpers that copy QSqlQuery results into a MemTable and filter it, using a temporary
 * SQLite file with six Users rows built in initTestCase. CopyFieldDefs and CopyRecords append
 * trailing flag and index columns and number the rows. The Clone pair copies only the query's own
 * columns. ApplyFilter accepts a small condition language: equality and like tests joined by and.
 * Each test runs its own select, then checks the rows, the current record, the filter state and
 * the model signals the table emits.
 */
#include "data/MemTable.h"
#include "data/QueryHelpers.h"

#include "platform/AppError.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Connection = QStringLiteral("queryhelpers");

// Walks the table from its first record and reads field as text, writing <null> for null values.
// It leaves the cursor past the end, so recNo must be checked before calling it.
QStringList columnValues(MemTable &table, const QString &field)
{
    QStringList values;
    for (table.first(); !table.eof(); table.next())
        values << (table.value(field).isNull() ? QStringLiteral("<null>") : table.value(field).toString());
    return values;
}

} // namespace

class TestQueryHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void copyFieldDefsAddsFlagAndIndex();
    void cloneFieldDefsCopiesQueryFieldsOnly();
    void copyRecordsNumbersRows();
    void copyRecordsSuspendsDisplayUpdates();
    void copyRecordsOfEmptyQueryLeavesTableEmpty();
    void copyRecordsStartsAtFirstRow();
    void copyRecordsRefusesUnusableQueries();
    void cloneRecordsSwitchesFilterOff();
    void cloneRecordsOfEmptyQueryChangesNothing();
    void applyFilter_data();
    void applyFilter();
    void applyFilterRejectsBadConditions_data();
    void applyFilterRejectsBadConditions();

private:
    QSqlQuery select(const QString &statement, bool forwardOnly = true);

    QTemporaryDir m_dir;
};

void TestQueryHelpers::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
    db.setDatabaseName(m_dir.filePath(QStringLiteral("helpers.db")));
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));

    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("create table Users (UserID varchar(10), UserName varchar(20), "
                                      "Dept text, Age integer)")));
    QVERIFY(query.prepare(QStringLiteral("insert into Users values (?, ?, ?, ?)")));
    // The rows hold the cases the filters probe: trailing blanks in an id and in a department, a
    // quote in a name, a null Age and a null UserName, an underscore in a department, and Chinese
    // text.
    const QList<QVariantList> rows = {
        {"A01", "张三", "Sales", 30},
        {"A02", "李四", "销售部", 41},
        {"admin", "O'Brien", "IT", QVariant()},
        {"B01   ", "张伟", "sales", 30},
        {"B02", QVariant(), "A_1", 25},
        {"C01", "Zhang San", "Sales ", 52},
    };
    for (const QVariantList &row : rows) {
        for (int i = 0; i < row.size(); ++i)
            query.bindValue(i, row.at(i));
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
}

void TestQueryHelpers::cleanupTestCase()
{
    QSqlDatabase::removeDatabase(Connection);
}

// Runs the statement on the shared connection. A failure is only logged, so the test receives an
// inactive query instead of stopping here.
QSqlQuery TestQueryHelpers::select(const QString &statement, bool forwardOnly)
{
    QSqlQuery query(QSqlDatabase::database(Connection));
    query.setForwardOnly(forwardOnly);
    if (!query.exec(statement))
        qWarning("%s", qPrintable(query.lastError().text()));
    return query;
}

void TestQueryHelpers::copyFieldDefsAddsFlagAndIndex()
{
    // The alias has blanks around it and Note is an empty literal; this checks that names are
    // trimmed and types are taken from the query record.
    const QSqlQuery query = select(QStringLiteral("select UserID as \" UserID \", Age, '' as Note from Users"));
    MemTable table;
    CopyFieldDefs(query, table);

    const QList<MemFieldDef> &fields = table.fieldDefs();
    // Three query columns, with flag and index appended after them.
    QCOMPARE(fields.size(), 5);
    QCOMPARE(fields.at(0).name, QStringLiteral("UserID")); // trimmed
    QCOMPARE(fields.at(1).name, QStringLiteral("Age"));
    QCOMPARE(fields.at(2).name, QStringLiteral("Note"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(fields.at(i).type, query.record().field(i).metaType());
    QCOMPARE(fields.at(3).name, QStringLiteral("flag"));
    QCOMPARE(fields.at(3).type.id(), int(QMetaType::QString));
    QCOMPARE(fields.at(3).size, 1);
    QCOMPARE(fields.at(4).name, QStringLiteral("index"));
    QCOMPARE(fields.at(4).type.id(), int(QMetaType::Int));
    QVERIFY(table.isEmpty());
}

void TestQueryHelpers::cloneFieldDefsCopiesQueryFieldsOnly()
{
    const QSqlQuery query = select(QStringLiteral("select UserID, UserName from Users"));
    MemTable table;
    // The table is given a column and a posted row first, so the checks below show that
    // CloneFieldDefs discards both the old fields and the old rows.
    table.create({{QStringLiteral("Old"), QMetaType(QMetaType::Int), 0}});
    table.append();
    table.setValue(0, 1);
    table.post();

    CloneFieldDefs(query, table);
    QCOMPARE(table.fieldCount(), 2);
    QCOMPARE(table.fieldDefs().at(1).name, QStringLiteral("UserName"));
    QCOMPARE(table.fieldIndex(QStringLiteral("flag")), -1);
    QVERIFY(table.isEmpty());
}

void TestQueryHelpers::copyRecordsNumbersRows()
{
    QSqlQuery query = select(QStringLiteral("select UserID, Age from Users order by UserID"));
    MemTable table;
    CopyFieldDefs(query, table);
    CopyRecords(query, table);

    QCOMPARE(table.recordCount(), 6);
    QCOMPARE(table.recNo(), 1);
    QCOMPARE(columnValues(table, QStringLiteral("UserID")),
             (QStringList{"A01", "A02", "B01   ", "B02", "C01", "admin"}));
    QCOMPARE(columnValues(table, QStringLiteral("index")), (QStringList{"1", "2", "3", "4", "5", "6"}));
    // Every copied row gets flag 1, and index counts up from 1.
    QCOMPARE(columnValues(table, QStringLiteral("flag")), QStringList(6, QStringLiteral("1")));
    QCOMPARE(columnValues(table, QStringLiteral("Age")),
             (QStringList{"30", "41", "30", "25", "52", "<null>"}));
}

void TestQueryHelpers::copyRecordsSuspendsDisplayUpdates()
{
    QSqlQuery query = select(QStringLiteral("select UserID from Users"));
    MemTable table;
    CopyFieldDefs(query, table);
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    CopyRecords(query, table);
    QCOMPARE(inserted.count(), 0);
    // The whole copy emits one model reset and no per-row rowsInserted signals, and controls are
    // enabled again afterwards.
    QCOMPARE(reset.count(), 1);
    QVERIFY(!table.controlsDisabled());
}

void TestQueryHelpers::copyRecordsOfEmptyQueryLeavesTableEmpty()
{
    QSqlQuery query = select(QStringLiteral("select UserID from Users where 1 = 0"));
    MemTable table;
    CopyFieldDefs(query, table);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    CopyRecords(query, table);
    QVERIFY(table.isEmpty());
    QCOMPARE(table.recNo(), 0);
    // With no rows there is no reset signal, and recNo stays 0.
    QCOMPARE(reset.count(), 0);
}

void TestQueryHelpers::copyRecordsStartsAtFirstRow()
{
    // The scrollable query is moved to its third row, yet CopyRecords starts from the first, so
    // all six rows arrive.
    QSqlQuery query = select(QStringLiteral("select UserID from Users order by UserID"), false);
    QVERIFY(query.next() && query.next() && query.next());
    MemTable table;
    CopyFieldDefs(query, table);
    CopyRecords(query, table);
    QCOMPARE(table.recordCount(), 6);
    QCOMPARE(table.value(0).toString(), QStringLiteral("A01"));

    // A forward-only query standing on its first row is copied whole too.
    QSqlQuery forward = select(QStringLiteral("select UserID from Users order by UserID"));
    QVERIFY(forward.next());
    CopyRecords(forward, table);
    // The second copy appends to the first six rows, giving 12.
    QCOMPARE(table.recordCount(), 12);
}

void TestQueryHelpers::copyRecordsRefusesUnusableQueries()
{
    MemTable table;
    QSqlQuery forward = select(QStringLiteral("select UserID from Users"));
    CopyFieldDefs(forward, table);
    // A forward-only query that has moved past its first row cannot go back, so the copy is
    // refused and adds nothing.
    QVERIFY(forward.next() && forward.next());
    QVERIFY_THROWS_EXCEPTION(AppError, CopyRecords(forward, table));
    QVERIFY(table.isEmpty());

    // A query that was never executed has no record to copy from.
    QSqlQuery notRun(QSqlDatabase::database(Connection));
    QVERIFY_THROWS_EXCEPTION(AppError, CopyFieldDefs(notRun, table));
    QVERIFY_THROWS_EXCEPTION(AppError, CopyRecords(notRun, table));

    QSqlQuery wider = select(QStringLiteral("select UserID, UserName, Dept from Users"));
    // The failure must still leave controls enabled, even though the mismatch is found partway
    // through.
    QVERIFY_THROWS_EXCEPTION(AppError, CopyRecords(wider, table)); // table has UserID, flag, index
    QVERIFY(!table.controlsDisabled());
}

void TestQueryHelpers::cloneRecordsSwitchesFilterOff()
{
    QSqlQuery query = select(QStringLiteral("select UserID, Dept from Users order by UserID"));
    MemTable table;
    CloneFieldDefs(query, table);
    // The filter is switched on before the clone: CloneRecords reloads the rows and turns it off,
    // so all six rows show.
    ApplyFilter(table, QStringLiteral("Dept = 'IT'"));
    CloneRecords(query, table);
    QVERIFY(!table.isFiltered());
    QCOMPARE(table.recordCount(), 6);
    QCOMPARE(table.recNo(), 1);
    QCOMPARE(table.fieldCount(), 2);
}

void TestQueryHelpers::cloneRecordsOfEmptyQueryChangesNothing()
{
    QSqlQuery query = select(QStringLiteral("select UserID, Dept from Users order by UserID"));
    MemTable table;
    CloneFieldDefs(query, table);
    CloneRecords(query, table);
    ApplyFilter(table, QStringLiteral("Dept = 'IT'"));

    QSqlQuery empty = select(QStringLiteral("select UserID, Dept from Users where 1 = 0"));
    // An empty result leaves the earlier rows and the filter in place, unlike a clone that returns
    // rows.
    CloneRecords(empty, table);
    QVERIFY(table.isFiltered());
    QCOMPARE(columnValues(table, QStringLiteral("UserID")), QStringList{"admin"});
}

void TestQueryHelpers::applyFilter_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("filtered");

    const QStringList all{"A01", "A02", "B01   ", "B02", "C01", "admin"};
    // Empty or blank conditions clear the filter and show every row.
    QTest::newRow("empty condition") << "" << all << false;
    QTest::newRow("blank condition") << "   " << all << false;
    QTest::newRow("exact") << "UserID='A01'" << QStringList{"A01"} << true;
    QTest::newRow("names and text ignore case") << "userid = 'ADMIN'" << QStringList{"admin"} << true;
    QTest::newRow("exact ignores trailing blanks") << "UserID='B01'" << QStringList{"B01   "} << true;
    // Trailing blanks are ignored on both sides, so 'Sales  ' matches Sales and Sales with one
    // trailing blank; the next row shows that leading blanks do count.
    QTest::newRow("exact ignores trailing blanks of the literal") << "Dept='Sales  '"
                                                                   << QStringList{"A01", "B01   ", "C01"} << true;
    QTest::newRow("leading blanks count") << "UserID=' A01'" << QStringList{} << true;
    QTest::newRow("chinese exact") << "Dept='销售部'" << QStringList{"A02"} << true;
    // like supports only % and ignores case, so 'zhang%' matches Zhang San; without a % the
    // pattern must equal the whole value.
    QTest::newRow("like anywhere") << "UserName like '%张%'" << QStringList{"A01", "B01   "} << true;
    QTest::newRow("like prefix") << "UserName like 'zhang%'" << QStringList{"C01"} << true;
    QTest::newRow("like suffix") << "UserName like '%三'" << QStringList{"A01"} << true;
    QTest::newRow("like inside") << "UserName like 'Z%g%n'" << QStringList{"C01"} << true;
    QTest::newRow("like without wildcard is whole text") << "UserName like '张'" << QStringList{} << true;
    QTest::newRow("like percent alone skips nulls") << "UserName like '%'"
                                                     << QStringList{"A01", "A02", "B01   ", "C01", "admin"} << true;
    // _ is a literal character: A_1 matches only the Dept value A_1, never A01.
    QTest::newRow("underscore is no wildcard") << "Dept like 'A_1'" << QStringList{"B02"} << true;
    QTest::newRow("underscore matches only itself") << "UserID like 'A_1'" << QStringList{} << true;
    // A doubled quote inside a literal stands for one quote.
    QTest::newRow("doubled quote") << "UserName = 'o''brien'" << QStringList{"admin"} << true;
    QTest::newRow("doubled quote in pattern") << "UserName like '%''%'" << QStringList{"admin"} << true;
    // Age is compared as text, so '30' matches the integer 30.
    QTest::newRow("number field as text") << "Age = '30'" << QStringList{"A01", "B01   "} << true;
    QTest::newRow("and") << "UserName like '%张%' and Age='30' and UserID like 'B%'" << QStringList{"B01   "}
                         << true;
    // and is matched without regard to case and needs no blank after a closing quote; inside a
    // literal it is plain text.
    QTest::newRow("and in capitals, clauses glued") << "Dept='sales'AND UserName like '%三'"
                                                    << QStringList{"A01"} << true;
    QTest::newRow("and inside a literal") << "UserName like '% and %'" << QStringList{} << true;
    QTest::newRow("blanks around") << "  Age   =   '52'  " << QStringList{"C01"} << true;
}

void TestQueryHelpers::applyFilter()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, ids);
    QFETCH(bool, filtered);

    QSqlQuery query = select(QStringLiteral("select UserID, UserName, Dept, Age from Users order by UserID"));
    MemTable table;
    CopyFieldDefs(query, table);
    CopyRecords(query, table);
    // A filter is set first to show that each call replaces it. The spy is attached afterwards, so
    // it counts only the one reset from the call under test.
    ApplyFilter(table, QStringLiteral("UserID='A02'")); // an earlier filter is replaced
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);

    ApplyFilter(table, condition);
    QCOMPARE(table.isFiltered(), filtered);
    QCOMPARE(columnValues(table, QStringLiteral("UserID")), ids);
    QCOMPARE(reset.count(), 1);
    QVERIFY(!table.controlsDisabled());
}

void TestQueryHelpers::applyFilterRejectsBadConditions_data()
{
    QTest::addColumn<QString>("condition");
    QTest::newRow("no operator") << "UserID";
    QTest::newRow("unquoted value") << "UserID = A01";
    QTest::newRow("unterminated value") << "UserID = 'A01";
    QTest::newRow("unknown field") << "Nope = 'x'";
    // Only and may join clauses; or is refused.
    QTest::newRow("or") << "UserID='A01' or UserID='A02'";
    QTest::newRow("dangling and") << "UserID='A01' and";
    // Only = and like are accepted as operators.
    QTest::newRow("other operator") << "Age > '3'";
}

void TestQueryHelpers::applyFilterRejectsBadConditions()
{
    QFETCH(QString, condition);
    QSqlQuery query = select(QStringLiteral("select UserID, Age from Users"));
    MemTable table;
    CopyFieldDefs(query, table);
    CopyRecords(query, table);
    ApplyFilter(table, QStringLiteral("UserID='A01'"));

    // A rejected condition throws and also removes the earlier filter, leaving all six rows
    // visible and controls enabled.
    QVERIFY_THROWS_EXCEPTION(AppError, ApplyFilter(table, condition));
    QVERIFY(!table.isFiltered());
    QCOMPARE(table.recordCount(), 6);
    QVERIFY(!table.controlsDisabled());
}

QTEST_GUILESS_MAIN(TestQueryHelpers)
#include "tst_queryhelpers.moc"
