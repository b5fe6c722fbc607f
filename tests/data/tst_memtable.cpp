/*
 * Tests for MemTable, an in-memory table that has a record cursor, Browse/Insert/Edit states, a
 * text filter, nestable update suspension, and a Qt item model view of its visible rows. Each test
 * builds its own table. fillUsers defines three fields and posts the Users rows, and walkIds reads
 * the records back in cursor order. The tests call no separate edit step before setValue, so they
 * also show that moving the cursor posts pending changes. QAbstractItemModelTester and QSignalSpy
 * check which model signals each change sends and when it sends them.
 */
#include "data/MemTable.h"

#include "platform/AppError.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// One fixture record. Age is a QVariant so that a row can carry a null age, as the admin row does.
struct UserRow
{
    QString id;
    QString name;
    QVariant age;
};

// UserID, UserName, Age with the rows given, standing on the first record.
void fillUsers(MemTable &table, const QList<UserRow> &rows)
{
    // Field order fixes the column indexes that setValue, value and the model use: UserID is 0,
    // UserName is 1, Age is 2. Names are matched without regard to case by the lookups tested
    // below.
    table.create({{QStringLiteral("UserID"), QMetaType(QMetaType::QString), 10},
                  {QStringLiteral("UserName"), QMetaType(QMetaType::QString), 20},
                  {QStringLiteral("Age"), QMetaType(QMetaType::Int), 0}});
    // Each row is appended, filled by index and posted before the next append, so records keep the
    // order of the list and recordCount grows by one per row.
    for (const UserRow &row : rows) {
        table.append();
        table.setValue(0, row.id);
        table.setValue(1, row.name);
        table.setValue(2, row.age);
        table.post();
    }
    // Leaves the cursor on record 1. With no rows it stays at record 0, as
    // emptyTableHasNoCurrentRecord checks.
    table.first();
}

// The tests rely on these facts: A01 and B01 share Age 30, admin has a null Age, and the names of
// A01 and B01 both begin with 张. The ids A01, A02 and admin all begin with A or a.
const QList<UserRow> Users = {
    {QStringLiteral("A01"), QStringLiteral("张三"), 30},
    {QStringLiteral("A02"), QStringLiteral("李四"), 41},
    {QStringLiteral("admin"), QStringLiteral("Admin"), QVariant()},
    {QStringLiteral("B01"), QStringLiteral("张伟"), 30},
};

// The UserID of every record, walking the cursor from first to eof.
QStringList walkIds(MemTable &table)
{
    QStringList ids;
    // Leaves the cursor at eof on the last visible record. Callers that need a particular position
    // set it again afterwards.
    for (table.first(); !table.eof(); table.next())
        ids << table.value(QStringLiteral("UserID")).toString();
    return ids;
}

} // namespace

class TestMemTable : public QObject
{
    Q_OBJECT

private slots:
    void fieldNamesIgnoreCase_data();
    void fieldNamesIgnoreCase();
    void createRejectsBadFieldNames_data();
    void createRejectsBadFieldNames();
    void emptyTableHasNoCurrentRecord();
    void cursorWalksRecordsInOrder();
    void setRecNo_data();
    void setRecNo();
    void appendPostsNewCurrentRecord();
    void cancelDiscardsPendingRow();
    void movingTheCursorPostsPendingRow();
    void editChangesCurrentRowOnly();
    void editWithoutRecordFails();
    void locate_data();
    void locate();
    void remove_data();
    void remove();
    void removeWithoutRecordFails();
    void filterRestrictsCursorAndRecordNumbers();
    void postedRowsFollowTheFilter();
    void badFilterKeepsPreviousFilter();
    void modelShowsVisibleRows();
    void modelSignalsFollowChanges();
    void handlersAfterAChangeSeeItDone_data();
    void handlersAfterAChangeSeeItDone();
    void suspendedUpdatesGiveOneReset();
    void resumeWithoutChangeSendsNothing();
};

void TestMemTable::fieldNamesIgnoreCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("as defined") << "UserName" << 1;
    QTest::newRow("lower case") << "username" << 1;
    QTest::newRow("upper case") << "AGE" << 2;
    QTest::newRow("unknown") << "Dept" << -1;
    // Leading blanks are not trimmed from a field name, so " UserID" is unknown.
    QTest::newRow("blank around") << " UserID" << -1;
}

void TestMemTable::fieldNamesIgnoreCase()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    MemTable table;
    fillUsers(table, Users);
    // fieldIndex reports an unknown name as -1, while value(name) throws AppError for the same
    // name.
    QCOMPARE(table.fieldIndex(name), index);
    if (index >= 0)
        QCOMPARE(table.value(name), table.value(index));
    else
        QVERIFY_THROWS_EXCEPTION(AppError, table.value(name));
}

void TestMemTable::createRejectsBadFieldNames_data()
{
    QTest::addColumn<QStringList>("names");
    // create throws AppError when two names differ only in case, and when a name is all blanks.
    QTest::newRow("same name in other case") << QStringList{"UserID", "userid"};
    QTest::newRow("blank name") << QStringList{"UserID", "  "};
}

void TestMemTable::createRejectsBadFieldNames()
{
    QFETCH(QStringList, names);
    QList<MemFieldDef> fields;
    for (const QString &name : names)
        fields.append({name, QMetaType(QMetaType::QString), 10});
    MemTable table;
    QVERIFY_THROWS_EXCEPTION(AppError, table.create(fields));
}

void TestMemTable::emptyTableHasNoCurrentRecord()
{
    MemTable table;
    fillUsers(table, {});
    QVERIFY(table.isEmpty());
    QCOMPARE(table.recNo(), 0);
    QVERIFY(table.eof() && table.bof());
    // On an empty table, value returns a null variant instead of throwing. Only edit, setValue and
    // remove throw here.
    QVERIFY(table.value(QStringLiteral("UserID")).isNull());
    // next and last leave recNo at 0 when there are no records.
    table.next();
    table.last();
    QCOMPARE(table.recNo(), 0);
    QVERIFY_THROWS_EXCEPTION(AppError, table.edit());
}

void TestMemTable::cursorWalksRecordsInOrder()
{
    MemTable table;
    fillUsers(table, Users);
    QCOMPARE(table.recordCount(), 4);
    QCOMPARE(walkIds(table), (QStringList{"A01", "A02", "admin", "B01"}));

    table.first();
    // bof is true on record 1 itself, not only before it.
    QVERIFY(table.bof() && !table.eof());
    QCOMPARE(table.recNo(), 1);
    table.next();
    QVERIFY(!table.bof());
    QCOMPARE(table.recNo(), 2);
    table.last();
    // eof already turns true on the last record, while recNo is still valid at 4. This is why
    // walkIds stops once it has read every row.
    QVERIFY(table.eof());
    QCOMPARE(table.recNo(), 4);
    QCOMPARE(table.value(0).toString(), QStringLiteral("B01"));
    table.next(); // past the end: eof stays, the record stays
    QCOMPARE(table.recNo(), 4);
    table.prior();
    QVERIFY(!table.eof());
    QCOMPARE(table.recNo(), 3);
    // Record 3 is admin, whose Age is null. The lower-case name still resolves.
    QVERIFY(table.value(QStringLiteral("age")).isNull());
}

void TestMemTable::setRecNo_data()
{
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("id");
    QTest::newRow("first") << 1 << true << "A01";
    QTest::newRow("last") << 4 << true << "B01";
    // Out-of-range numbers (0, past the count, negative) make setRecNo return false and leave the
    // cursor on A02, record 2.
    QTest::newRow("zero") << 0 << false << "A02";
    QTest::newRow("past the end") << 5 << false << "A02";
    QTest::newRow("negative") << -1 << false << "A02";
}

void TestMemTable::setRecNo()
{
    QFETCH(int, recNo);
    QFETCH(bool, moved);
    QFETCH(QString, id);
    MemTable table;
    fillUsers(table, Users);
    // Moves to record 2, so a failed setRecNo shows up as the cursor staying on A02 rather than on
    // record 1.
    table.next();
    QCOMPARE(table.setRecNo(recNo), moved);
    QCOMPARE(table.value(0).toString(), id);
    QCOMPARE(table.recNo(), moved ? recNo : 2);
}

void TestMemTable::appendPostsNewCurrentRecord()
{
    MemTable table;
    fillUsers(table, Users);
    // append switches to Insert with a blank pending row, and value reads from that pending row.
    table.append();
    QCOMPARE(table.state(), MemTable::State::Insert);
    QVERIFY(table.value(0).isNull());
    table.setValue(QStringLiteral("userid"), QStringLiteral("C01"));
    table.setValue(QStringLiteral("Age"), 25);
    QCOMPARE(table.recordCount(), 4); // not stored before post
    table.post();
    QCOMPARE(table.state(), MemTable::State::Browse);
    QCOMPARE(table.recordCount(), 5);
    // The posted row is stored at the end and becomes current as record 5. The field that was
    // never set stays null.
    QCOMPARE(table.recNo(), 5);
    QCOMPARE(table.value(QStringLiteral("UserID")).toString(), QStringLiteral("C01"));
    QCOMPARE(table.value(QStringLiteral("Age")).toInt(), 25);
    QVERIFY(table.value(QStringLiteral("UserName")).isNull());
}

void TestMemTable::cancelDiscardsPendingRow()
{
    MemTable table;
    fillUsers(table, Users);
    table.append();
    table.setValue(0, QStringLiteral("C01"));
    // Cancelling an insert drops the pending row and returns the cursor to the record that was
    // current before append.
    table.cancel();
    QCOMPARE(table.recordCount(), 4);
    QCOMPARE(table.value(0).toString(), QStringLiteral("A01"));

    // setValue in Browse starts an edit by itself, and cancel restores the stored value.
    table.setValue(1, QStringLiteral("changed"));
    table.cancel();
    QCOMPARE(table.value(1).toString(), QStringLiteral("张三"));
}

void TestMemTable::movingTheCursorPostsPendingRow()
{
    MemTable table;
    fillUsers(table, Users);
    table.append();
    table.setValue(0, QStringLiteral("C01"));
    // Moving the cursor while in Insert posts the pending row, so the count is already 5 without
    // any post call.
    table.first();
    QCOMPARE(table.recordCount(), 5);
    table.setValue(1, QStringLiteral("改名"));
    // The implicit edit on record 1 is posted by this move, and first() reads it back.
    table.next();
    table.first();
    QCOMPARE(table.value(1).toString(), QStringLiteral("改名"));
}

void TestMemTable::editChangesCurrentRowOnly()
{
    MemTable table;
    fillUsers(table, Users);
    // This test uses an explicit edit, unlike the others, which rely on setValue.
    table.setRecNo(2);
    table.edit();
    QCOMPARE(table.state(), MemTable::State::Edit);
    table.setValue(QStringLiteral("UserName"), QStringLiteral("王五"));
    QCOMPARE(table.value(1).toString(), QStringLiteral("王五")); // the pending value reads back
    table.post();
    QCOMPARE(table.recNo(), 2);
    QCOMPARE(table.recordCount(), 4);

    QStringList names;
    for (table.first(); !table.eof(); table.next())
        names << table.value(1).toString();
    QCOMPARE(names, (QStringList{"张三", "王五", "Admin", "张伟"}));
}

void TestMemTable::editWithoutRecordFails()
{
    MemTable table;
    fillUsers(table, {});
    // setValue with no current record throws and does not leave Browse. An index past the last
    // field throws as well.
    QVERIFY_THROWS_EXCEPTION(AppError, table.setValue(0, QStringLiteral("x")));
    QCOMPARE(table.state(), MemTable::State::Browse);
    QVERIFY_THROWS_EXCEPTION(AppError, table.setValue(7, QStringLiteral("x")));
}

void TestMemTable::locate_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QVariantList>("values");
    // Each search starts with the cursor on record 2, A02.
    QTest::addColumn<int>("recNo"); // 0: not found, the cursor stays on record 2

    QTest::newRow("one field") << QStringList{"UserID"} << QVariantList{"admin"} << 3;
    QTest::newRow("names ignore case") << QStringList{"userid"} << QVariantList{"B01"} << 4;
    // Matching starts from the first record, not from the cursor, so Age 30 finds A01 (record 1)
    // although the cursor sits on record 2.
    QTest::newRow("first of several") << QStringList{"Age"} << QVariantList{30} << 1;
    QTest::newRow("two fields") << QStringList{"Age", "UserName"} << QVariantList{30, "张伟"} << 4;
    QTest::newRow("two fields, no row has both") << QStringList{"UserID", "UserName"}
                                                 << QVariantList{"A01", "张伟"} << 0;
    QTest::newRow("values keep case") << QStringList{"UserID"} << QVariantList{"ADMIN"} << 0;
    QTest::newRow("values keep blanks") << QStringList{"UserID"} << QVariantList{"A01 "} << 0;
    // The text "41" matches the integer Age 41, so values are compared across types.
    QTest::newRow("text against a number") << QStringList{"Age"} << QVariantList{"41"} << 2;
    // A null searched value matches the null Age of admin, record 3, but the empty string does
    // not.
    QTest::newRow("null") << QStringList{"Age"} << QVariantList{QVariant()} << 3;
    QTest::newRow("empty text is not null") << QStringList{"Age"} << QVariantList{""} << 0;
}

void TestMemTable::locate()
{
    QFETCH(QStringList, fields);
    QFETCH(QVariantList, values);
    QFETCH(int, recNo);
    MemTable table;
    fillUsers(table, Users);
    table.setRecNo(2);
    // locate returns true only on a match. A miss leaves the cursor where it was.
    QCOMPARE(table.locate(fields, values), recNo > 0);
    QCOMPARE(table.recNo(), recNo > 0 ? recNo : 2);
}

void TestMemTable::remove_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("allAfterward");

    const QStringList all{"A01", "A02", "admin", "B01"};
    // After a removal, the record that followed the removed one becomes current. Removing the last
    // record makes the new last record current, which is admin in the "last" row.
    QTest::newRow("first") << QString() << 1 << QStringList{"A02", "admin", "B01"} << "A02"
                           << QStringList{"A02", "admin", "B01"};
    QTest::newRow("middle") << QString() << 2 << QStringList{"A01", "admin", "B01"} << "admin"
                            << QStringList{"A01", "admin", "B01"};
    QTest::newRow("last") << QString() << 4 << QStringList{"A01", "A02", "admin"} << "admin"
                          << QStringList{"A01", "A02", "admin"};
    // A hidden row before the deleted one must keep its place among the rest.
    QTest::newRow("filtered") << QStringLiteral("Age = '30'") << 2 << QStringList{"A01"} << "A01"
                              << QStringList{"A01", "A02", "admin"};
}

void TestMemTable::remove()
{
    QFETCH(QString, filter);
    QFETCH(int, recNo);
    QFETCH(QStringList, remaining);
    QFETCH(QString, current);
    QFETCH(QStringList, allAfterward);

    MemTable table;
    fillUsers(table, Users);
    if (!filter.isEmpty()) {
        table.setFilterText(filter);
        table.setFiltered(true);
    }
    // The tester watches the model through the removal and fails the test if rowsRemoved does not
    // match the rows it reports.
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy removed(&table, &QAbstractItemModel::rowsRemoved);
    QVERIFY(table.setRecNo(recNo));
    // The unposted edit is discarded with the row rather than posted. The final loop checks that
    // no stored record ever got the value.
    table.setValue(1, QStringLiteral("pending")); // an unposted edit goes with the row
    table.remove();
    // Exactly one rowsRemoved per removal, with or without a filter.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(table.value(0).toString(), current);
    QCOMPARE(walkIds(table), remaining);
    table.setFiltered(false);
    // Switching the filter off shows the hidden rows again in their original order, without the
    // removed one.
    QCOMPARE(walkIds(table), allAfterward);
    for (table.first(); !table.eof(); table.next())
        QVERIFY(table.value(1).toString() != QLatin1String("pending"));
}

void TestMemTable::removeWithoutRecordFails()
{
    MemTable table;
    fillUsers(table, {});
    // remove with no current record throws AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, table.remove());
}

void TestMemTable::filterRestrictsCursorAndRecordNumbers()
{
    MemTable table;
    fillUsers(table, Users);
    // The filter uses SQL-style like with % as wildcard. Setting the text alone changes nothing
    // until setFiltered(true).
    table.setFilterText(QStringLiteral("UserName like '张%'"));
    QCOMPARE(table.recordCount(), 4); // not yet switched on
    table.setFiltered(true);
    QCOMPARE(table.recordCount(), 2);
    QCOMPARE(walkIds(table), (QStringList{"A01", "B01"}));
    // recNo counts visible records only, so B01 is record 2 here although it is the fourth stored
    // record.
    QVERIFY(table.setRecNo(2));
    QCOMPARE(table.value(0).toString(), QStringLiteral("B01"));
    QVERIFY(!table.setRecNo(3));
    QVERIFY(!table.locate({QStringLiteral("UserID")}, {QStringLiteral("A02")})); // hidden rows are not found
    table.setFiltered(false);
    QCOMPARE(table.recordCount(), 4);
    // After the filter is switched off the cursor is on record 1, not on B01's unfiltered position
    // 4.
    QCOMPARE(table.recNo(), 1);
}

void TestMemTable::postedRowsFollowTheFilter()
{
    MemTable table;
    fillUsers(table, Users);
    // A quoted '30' against the integer Age matches 30, so A01 and B01 are visible.
    table.setFilterText(QStringLiteral("Age = '30'"));
    table.setFiltered(true);
    table.setRecNo(2);

    table.append();
    table.setValue(0, QStringLiteral("C01"));
    table.setValue(2, 50);
    // The new row has Age 50 and fails the filter. It is stored but not counted, and the cursor
    // returns to B01, the record current before append.
    table.post(); // stored, but hidden: the cursor stays
    QCOMPARE(table.recordCount(), 2);
    QCOMPARE(table.value(0).toString(), QStringLiteral("B01"));

    table.first();
    // setValue on A01 starts an implicit edit, and posting it with Age 31 takes the record out of
    // the visible set.
    table.setValue(2, 31); // A01 leaves the view
    table.post();
    QCOMPARE(walkIds(table), QStringList{"B01"});

    table.setFiltered(false);
    // Unfiltered order is storage order: the edited A01 keeps its place and C01 comes last.
    QCOMPARE(walkIds(table), (QStringList{"A01", "A02", "admin", "B01", "C01"}));
}

void TestMemTable::badFilterKeepsPreviousFilter()
{
    MemTable table;
    fillUsers(table, Users);
    table.setFilterText(QStringLiteral("UserID='A01'"));
    table.setFiltered(true);
    // A filter naming an unknown field is rejected when the text is set. The previous text and the
    // filtered flag stay in force.
    QVERIFY_THROWS_EXCEPTION(AppError, table.setFilterText(QStringLiteral("Dept='x'")));
    QCOMPARE(table.filterText(), QStringLiteral("UserID='A01'"));
    QVERIFY(table.isFiltered());
    QCOMPARE(walkIds(table), QStringList{"A01"});
}

void TestMemTable::modelShowsVisibleRows()
{
    MemTable table;
    // The tester is attached before fillUsers, so create and every append are checked as model
    // changes too.
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fillUsers(table, Users);
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(table.columnCount(), 3);
    QCOMPARE(table.headerData(1, Qt::Horizontal).toString(), QStringLiteral("UserName"));
    // Model rows are 0-based while recNo is 1-based: row 3 is record 4, B01.
    QCOMPARE(table.data(table.index(3, 1)).toString(), QStringLiteral("张伟"));

    table.setFilterText(QStringLiteral("UserID like 'A%'"));
    table.setFiltered(true);
    // admin passes 'A%', so the like match ignores case. The rows are A01, A02 and admin.
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.data(table.index(2, 0)).toString(), QStringLiteral("admin"));
    // An index past the visible rows gives an invalid QVariant.
    QVERIFY(!table.data(table.index(3, 0)).isValid());
}

void TestMemTable::modelSignalsFollowChanges()
{
    MemTable table;
    fillUsers(table, Users);
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&table, &QAbstractItemModel::rowsRemoved);

    table.append();
    table.setValue(0, QStringLiteral("C01"));
    table.post();
    QCOMPARE(inserted.count(), 1);
    // The rowsInserted arguments are parent, first and last. The new record 5 is model row 4.
    QCOMPARE(inserted.first().at(1).toInt(), 4);

    table.setRecNo(2);
    table.setValue(1, QStringLiteral("王五"));
    table.post();
    // The single dataChanged comes from post, so setValue alone sends no dataChanged. Its index
    // points to model row 1, which is record 2.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 1);

    table.setFilterText(QStringLiteral("UserID like 'A%'"));
    table.setFiltered(true);
    table.setRecNo(1);
    table.setValue(0, QStringLiteral("Z01"));
    table.post();
    // Posting Z01 makes A01 fail the filter, so the post sends one rowsRemoved for row 0 instead
    // of a dataChanged. Switching the filter on added no rowsRemoved to this count.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 0);
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.value(0).toString(), QStringLiteral("A02")); // the next record became current
}

void TestMemTable::handlersAfterAChangeSeeItDone_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("recNo"); // the record current before the change
    // Each case starts from a record number that the change removes, hides or moves past, so the
    // cursor has to be repositioned before the signal is sent.
    QTest::newRow("append") << "append" << 2;
    QTest::newRow("remove the last") << "remove" << 4;
    QTest::newRow("remove a middle one") << "remove" << 2;
    QTest::newRow("edit leaves the filter") << "leave filter" << 4;
    QTest::newRow("filter switched on") << "filter" << 4;
}

// A handler of the signal that ends a change sees the table whole, its cursor where the
// change leaves it.
void TestMemTable::handlersAfterAChangeSeeItDone()
{
    QFETCH(QString, change);
    QFETCH(int, recNo);
    MemTable table;
    fillUsers(table, Users);
    table.setRecNo(recNo);
    QList<std::pair<int, QString>> seen;
    // Records the cursor position and UserID at the moment a signal arrives, to compare with the
    // state after the change completes.
    const auto look = [&] { seen.append({table.recNo(), table.value(0).toString()}); };
    connect(&table, &QAbstractItemModel::rowsInserted, this, look);
    connect(&table, &QAbstractItemModel::rowsRemoved, this, look);
    connect(&table, &QAbstractItemModel::modelReset, this, look);

    if (change == QLatin1String("append")) {
        table.append();
        table.setValue(0, QStringLiteral("C01"));
        table.post();
    } else if (change == QLatin1String("remove")) {
        table.remove();
    } else if (change == QLatin1String("leave filter")) {
        // like '%' matches every non-null name, so all four rows stay visible.
        table.setFilterText(QStringLiteral("UserName like '%'"));
        table.setFiltered(true);
        // Puts the cursor back on record 4, B01, after the filter switch.
        table.setRecNo(recNo);
        // Drops what was seen while the filter was switched on, so that only the signal sent by
        // the post is checked.
        seen.clear();
        table.setValue(1, QVariant()); // a null passes no clause
        table.post();
    } else {
        table.setFilterText(QStringLiteral("UserID like 'A%'"));
        table.setFiltered(true);
    }
    // Each change sends exactly one of rowsInserted, rowsRemoved or modelReset.
    QCOMPARE(seen.size(), 1);
    // Whatever the change, the cursor ends on a valid visible record, never on 0 or past the
    // count.
    QVERIFY(table.recNo() >= 1 && table.recNo() <= table.recordCount());
    QCOMPARE(seen.constFirst(), std::pair(table.recNo(), table.value(0).toString()));
}

void TestMemTable::suspendedUpdatesGiveOneReset()
{
    MemTable table;
    fillUsers(table, Users);
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);

    {
        // Suspenders nest. Signals are held back until the outermost one ends.
        const MemTable::UpdateSuspender outer(table);
        {
            const MemTable::UpdateSuspender inner(table);
            table.append();
            table.setValue(0, QStringLiteral("C01"));
            table.post();
        }
        // The inner suspender has ended, but the outer one still keeps controls disabled.
        QVERIFY(table.controlsDisabled());
        table.first();
        table.setValue(1, QStringLiteral("王五"));
        table.post();
        table.setFilterText(QStringLiteral("UserID like 'C%'"));
        table.setFiltered(true);
        // While updates are suspended, no insert, change or reset signal is sent, although a row
        // was posted, another was edited and a filter was applied.
        QCOMPARE(inserted.count() + reset.count() + changed.count(), 0);
    }
    QVERIFY(!table.controlsDisabled());
    // Ending the outer suspender replaces all of those changes with a single modelReset.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(inserted.count() + changed.count(), 0);
    // Only C01 passes the filter 'C%'.
    QCOMPARE(table.rowCount(), 1);
}

void TestMemTable::resumeWithoutChangeSendsNothing()
{
    MemTable table;
    fillUsers(table, Users);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    table.disableControls();
    // Moving the cursor is not a change to the rows, so resuming sends no reset.
    table.last();
    table.enableControls();
    table.enableControls(); // unbalanced: ignored
    QCOMPARE(reset.count(), 0);
    QVERIFY(!table.controlsDisabled());
}

QTEST_GUILESS_MAIN(TestMemTable)
#include "tst_memtable.moc"
