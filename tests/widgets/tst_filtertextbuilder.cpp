/*
 * Tests BuildFilterText, which reads the direct child edit and combo boxes of a panel and turns
 * them into a filter condition. A box whose "tag" property equals the exact tag gives
 * field='text'. A box with the pattern tag gives one like '%word%' clause per word, or one clause
 * for the whole text of a combo box. Clauses follow the order in which the children were created
 * and are glued with "and" with no space before it; empty boxes, labels and other tags add
 * nothing. addBoxes builds each panel from compact strings, and the last test passes the condition
 * through ApplyFilter on a MemTable to see which rows remain.
 */
#include "widgets/FilterTextBuilder.h"

#include "data/MemTable.h"
#include "data/QueryHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace {

// These values go into each box's "tag" property; the row "other tags ignored" shows that 0 and 3
// produce no clause.
constexpr int ExactTag = 1;
constexpr int PatternTag = 2;

// A box as "kind|name|tag|text": kind E (edit box), C (combo box) or L (label).
void addBoxes(QWidget *panel, const QStringList &boxes)
{
    for (const QString &box : boxes) {
        const QStringList parts = box.split(u'|');
        const QString &text = parts.at(3);
        QWidget *widget = nullptr;
        if (parts.at(0) == u"E") {
            widget = new QLineEdit(text, panel);
        } else if (parts.at(0) == u"C") {
            auto *combo = new QComboBox(panel);
            // The combo is made editable so that setEditText sets the shown text; a read-only
            // combo is covered by readOnlyComboUsesCurrentItem.
            combo->setEditable(true);
            combo->setEditText(text);
            widget = combo;
        } else {
            widget = new QLabel(text, panel);
        }
        widget->setObjectName(parts.at(1));
        widget->setProperty("tag", parts.at(2).toInt());
    }
}

} // namespace

class TestFilterTextBuilder : public QObject
{
    Q_OBJECT

private slots:
    void buildsCondition_data();
    void buildsCondition();
    void onlyDirectChildrenCount();
    void readOnlyComboUsesCurrentItem();
    void conditionFiltersTable_data();
    void conditionFiltersTable();
};

void TestFilterTextBuilder::buildsCondition_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("condition");

    QTest::newRow("no boxes") << QStringList{} << "";
    // Text made only of blanks counts as empty, so no clause and no stray "and" appear and the
    // result is an empty string.
    QTest::newRow("every box empty") << QStringList{"E|UserID|1|", "E|UserName|2|   ", "C|Dept|1|  "} << "";
    // Blanks around an exact value are trimmed: "  A01  " becomes 'A01'. Blanks inside are kept,
    // as Memo='a b' shows below.
    QTest::newRow("exact edit box") << QStringList{"E|UserID|1|  A01  "} << "UserID='A01'";
    QTest::newRow("pattern edit box, one word") << QStringList{"E|UserName|2|zhang"} << "UserName like '%zhang%'";
    // A run of several blanks splits the text only once, so no empty '%%' clause appears between
    // "ab" and "cd".
    QTest::newRow("two words separated by several blanks")
        << QStringList{"E|UserName|2|ab     cd"} << "UserName like '%ab%'and UserName like '%cd%'";
    // U+3000, the ideographic space, separates words just as an ASCII blank does.
    QTest::newRow("full-width blank separates words too")
        << QStringList{"E|UserName|2|张三\u3000李四"} << "UserName like '%张三%'and UserName like '%李四%'";
    QTest::newRow("chinese word") << QStringList{"E|UserName|2|张三"} << "UserName like '%张三%'";
    // A single quote is doubled, as in SQL string literals, both in exact values and inside
    // patterns.
    QTest::newRow("quote doubled") << QStringList{"E|UserName|1|O'Brien"} << "UserName='O''Brien'";
    QTest::newRow("quote doubled in a pattern") << QStringList{"E|UserName|2|'a"} << "UserName like '%''a%'";
    QTest::newRow("exact combo box") << QStringList{"C|Dept|1| 销售部 "} << "Dept='销售部'";
    // Unlike an edit box, a combo box with the pattern tag is not split into words, so its inner
    // blanks stay inside one pattern.
    QTest::newRow("pattern combo box keeps blanks inside")
        << QStringList{"C|Dept|2|Sales  Dept"} << "Dept like '%Sales  Dept%'";
    QTest::newRow("other tags ignored") << QStringList{"E|UserID|0|A01", "C|Dept|3|IT"} << "";
    QTest::newRow("labels skipped") << QStringList{"L|UserID|1|账号", "E|UserName|1|x"} << "UserName='x'";
    // The empty UserID box between Dept and Memo leaves no gap, and the words of the first box
    // come out as two clauses.
    QTest::newRow("child order, clauses glued")
        << QStringList{"E|UserName|2|张 三", "C|Dept|1|IT", "E|UserID|1|", "E|Memo|1|a b"}
        << "UserName like '%张%'and UserName like '%三%'and Dept='IT'and Memo='a b'";
}

void TestFilterTextBuilder::buildsCondition()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, condition);
    QWidget panel;
    addBoxes(&panel, boxes);
    QCOMPARE(BuildFilterText(&panel, ExactTag, PatternTag), condition);
}

void TestFilterTextBuilder::onlyDirectChildrenCount()
{
    QWidget panel;
    // The box inside the nested widget is not a direct child of the panel, so UserID does not
    // appear in the condition.
    auto *inner = new QWidget(&panel);
    addBoxes(inner, {"E|UserID|1|A01"});
    addBoxes(&panel, {"E|UserName|1|x"});
    QCOMPARE(BuildFilterText(&panel, ExactTag, PatternTag), QStringLiteral("UserName='x'"));
}

void TestFilterTextBuilder::readOnlyComboUsesCurrentItem()
{
    QWidget panel;
    auto *combo = new QComboBox(&panel);
    combo->setObjectName(QStringLiteral("Dept"));
    // Without setEditable the combo has no edit text of its own, and the selected item, index 1,
    // supplies the pattern.
    combo->setProperty("tag", PatternTag);
    combo->addItems({QStringLiteral("IT"), QStringLiteral("销售部")});
    combo->setCurrentIndex(1);
    QCOMPARE(BuildFilterText(&panel, ExactTag, PatternTag), QStringLiteral("Dept like '%销售部%'"));
}

void TestFilterTextBuilder::conditionFiltersTable_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("filtered");

    // An empty condition switches filtering off, so all four rows show again even though the A02
    // filter was applied first.
    QTest::newRow("every box empty: filtering off")
        << QStringList{"E|UserID|1|", "E|UserName|2| "} << QStringList{"A01", "A02", "B01", "B02"} << false;
    QTest::newRow("each word must occur") << QStringList{"E|UserName|2|张   伟"} << QStringList{"B01"} << true;
    // Each word is its own clause, so "三 张" still matches 张三.
    QTest::newRow("words in any order") << QStringList{"E|UserName|2|三 张"} << QStringList{"A01"} << true;
    QTest::newRow("exact and pattern")
        << QStringList{"E|UserName|2|张", "C|Dept|1|sales"} << QStringList{"A01"} << true;
    // "o'b" matches "O'Brien", so the test expects like to ignore case; likewise Dept='sales'
    // above matches "Sales".
    QTest::newRow("quote in the search") << QStringList{"E|UserName|2|o'b"} << QStringList{"B02"} << true;
}

void TestFilterTextBuilder::conditionFiltersTable()
{
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, ids);
    QFETCH(bool, filtered);

    MemTable table;
    table.create({{QStringLiteral("UserID"), QMetaType(QMetaType::QString), 10},
                  {QStringLiteral("UserName"), QMetaType(QMetaType::QString), 20},
                  {QStringLiteral("Dept"), QMetaType(QMetaType::QString), 20}});
    const QList<QStringList> rows = {{"A01", "张三", "Sales"},
                                     {"A02", "李四", "IT"},
                                     {"B01", "张伟", "IT"},
                                     {"B02", "O'Brien", "Sales"}};
    for (const QStringList &row : rows) {
        table.append();
        for (int i = 0; i < row.size(); ++i)
            table.setValue(i, row.at(i));
        table.post();
    }
    // Applying a first filter shows that the built condition replaces it rather than narrowing it
    // further.
    ApplyFilter(table, QStringLiteral("UserID='A02'"));

    QWidget panel;
    addBoxes(&panel, boxes);
    ApplyFilter(table, BuildFilterText(&panel, ExactTag, PatternTag));
    QCOMPARE(table.isFiltered(), filtered);
    QStringList visible;
    for (table.first(); !table.eof(); table.next())
        visible << table.value(QStringLiteral("userid")).toString();
    QCOMPARE(visible, ids);
}

QTEST_MAIN(TestFilterTextBuilder)
#include "tst_filtertextbuilder.moc"
