/*
 * Runs MemTableGrid over a MemTable with a real QTableView, and a QAbstractItemModelTester watches
 * both the table and the grid so that each signal is checked for consistency. GridSite connects
 * the view's current row to the table's cursor. Record numbers are 1-based and grid rows are
 * 0-based, so row r sets record r + 1. The tests remove rows, with and without a filter, until the
 * table is empty, and they edit a row so that it drops out of the filter. After each step they
 * check that the shown ids, the table's cursor and the view's current row still agree.
 */
#include "widgets/MemTableGrid.h"

#include <QAbstractItemModelTester>
#include <QTableView>
#include <QTest>

namespace {

// Ids and Names are parallel lists, and index i describes the i-th row appended by fillUsers.
const QStringList Ids{"A01", "A02", "admin", "B01"};
const QStringList Names{"张三", "李四", "Admin", "张伟"};

// UserID, UserName, Age; the last is not among the grid's columns.
void fillUsers(MemTable &table)
{
    table.create({{QStringLiteral("UserID"), QMetaType(QMetaType::QString), 10},
                  {QStringLiteral("UserName"), QMetaType(QMetaType::QString), 20},
                  {QStringLiteral("Age"), QMetaType(QMetaType::Int), 0}});
    for (qsizetype i = 0; i < Ids.size(); ++i) {
        table.append();
        table.setValue(0, Ids.at(i));
        table.setValue(1, Names.at(i));
        // Only A02 gets age 41, so the filter "Age = '30'" hides just that row.
        table.setValue(2, i == 1 ? 41 : 30);
        table.post();
    }
    // The cursor is put back on the first record so that each test starts from a known current
    // row.
    table.first();
}

// A table shown in a grid whose current row moves the table's cursor, as the list editors
// have it, with both models checked on every signal.
class GridSite
{
public:
    // The grid shows UserID and UserName only, and only the name is editable. The column is given
    // as "userid", so the grid is expected to match field names without regard to case.
    GridSite()
        : grid(table, {{.field = QStringLiteral("userid"), .caption = QStringLiteral("编号")},
                       {.field = QStringLiteral("UserName"), .caption = QStringLiteral("名称"), .editable = true}})
        , tableTester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest)
        , gridTester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
        fillUsers(table);
        grid.attach(view);
        QObject::connect(view.selectionModel(), &QItemSelectionModel::currentRowChanged, &view,
                         [this](const QModelIndex &current) {
                             // An invalid index means there is no current row, and then the cursor
                             // is left where it is.
                             if (current.isValid())
                                 table.setRecNo(current.row() + 1);
                         });
        view.resize(400, 300);
        view.show();
    }

    // recNo is 1-based and counts shown rows, so choose(1) selects grid row 0.
    void choose(int recNo) { view.setCurrentIndex(grid.index(recNo - 1, 0)); }

    QStringList shownIds() const
    {
        QStringList ids;
        for (int row = 0; row < grid.rowCount(); ++row)
            ids << grid.index(row, 0).data().toString();
        return ids;
    }

    MemTable table;
    MemTableGrid grid;
    QTableView view;
    QAbstractItemModelTester tableTester;
    QAbstractItemModelTester gridTester;
};

} // namespace

class TestMemTableGrid : public QObject
{
    Q_OBJECT

private slots:
    void removeWithViewAttached_data();
    void removeWithViewAttached();
    void editedRowLeavesFilterWithViewAttached();
};

void TestMemTableGrid::removeWithViewAttached_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<QStringList>("shownAfter");
    QTest::addColumn<QString>("current");
    // When the first row is removed, the next row, A02, becomes current.
    QTest::newRow("first") << QString() << 1 << QStringList{"A02", "admin", "B01"} << "A02";
    // The grid makes the row above current, and the table follows it.
    QTest::newRow("middle") << QString() << 2 << QStringList{"A01", "admin", "B01"} << "A01";
    QTest::newRow("last") << QString() << 4 << QStringList{"A01", "A02", "admin"} << "admin";
    // Hidden rows before and after the removed one keep their places.
    QTest::newRow("last of a filter") << QStringLiteral("Age = '30'") << 3 << QStringList{"A01", "admin"} << "admin";
}

void TestMemTableGrid::removeWithViewAttached()
{
    QFETCH(QString, filter);
    QFETCH(int, recNo);
    QFETCH(QStringList, shownAfter);
    QFETCH(QString, current);
    GridSite site;
    if (!filter.isEmpty()) {
        site.table.setFilterText(filter);
        site.table.setFiltered(true);
    }
    site.choose(recNo);
    QCOMPARE(site.table.recNo(), recNo);

    site.table.remove();
    QCOMPARE(site.shownIds(), shownAfter);
    QCOMPARE(site.table.value(QStringLiteral("UserID")).toString(), current);
    QCOMPARE(site.view.currentIndex().row(), site.table.recNo() - 1);
    site.view.grab(); // paints every shown row

    // Down to an empty table, always the current row.
    while (!site.table.isEmpty()) {
        const QString removed = site.table.value(0).toString();
        site.table.remove();
        QVERIFY(!site.shownIds().contains(removed));
        // At each step the grid's row count must equal the table's record count under the current
        // filter.
        QCOMPARE(site.table.recordCount(), site.grid.rowCount());
        site.view.grab();
    }
    // An empty table reports record number 0.
    QCOMPARE(site.table.recNo(), 0);
    site.table.setFiltered(false);
    // Removed rows are shownAfter.size() plus the first one, and the hidden rows survive. With the
    // filter that gives 4 - 2 - 1 = 1 (A02); without it, 4 - 3 - 1 = 0.
    QCOMPARE(site.table.recordCount(), Ids.size() - shownAfter.size() - 1);
}

void TestMemTableGrid::editedRowLeavesFilterWithViewAttached()
{
    GridSite site;
    // Only A01 and B01 have names starting with 张, so choose(2) selects B01.
    site.table.setFilterText(QStringLiteral("UserName like '张%'"));
    site.table.setFiltered(true);
    site.choose(2);
    QCOMPARE(site.table.value(0).toString(), QStringLiteral("B01"));

    // After the rename, B01 no longer matches the filter and leaves the view, and A01 becomes both
    // the current row and the current record.
    QVERIFY(site.grid.setData(site.grid.index(1, 1), QStringLiteral("王五")));
    QCOMPARE(site.shownIds(), QStringList{"A01"});
    QCOMPARE(site.table.value(0).toString(), QStringLiteral("A01"));
    QCOMPARE(site.view.currentIndex().row(), 0);
    site.view.grab();
    site.table.setFiltered(false);
    // With the filter off, B01 is found with its new name, so the edit was stored and not dropped
    // along with the row.
    QVERIFY(site.table.locate({QStringLiteral("UserID")}, {QStringLiteral("B01")}));
    QCOMPARE(site.table.value(1).toString(), QStringLiteral("王五"));
}

QTEST_MAIN(TestMemTableGrid)
#include "tst_memtablegrid.moc"
