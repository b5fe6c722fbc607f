/*
 * Qt Test suite that drives the two module-list editors, TfrmMyModuleList over U1's favourites of
 * one kind and TfrmRptList over report group g1, once per backend from TestDatabase::backends().
 * Each test seeds the database with FavouriteSite, logs U1 in on a FakeLauncher and builds the
 * editor with makeEditor. It then acts through the grid, the buttons or AddModules directly.
 * Checks read grid columns by header caption, the editor's MemTable list, what MessageRecorder
 * captured and the rows FavouriteSite reads back. refuseWrites makes one table reject a statement
 * so rollback can be checked, and onPicker must be armed before the click that opens the modal
 * picker.
 */
#include "FakeLauncher.h"
#include "FavouriteSite.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"

#include "data/DbQuery.h"
#include "desks/U_MyModuleList.h"
#include "widgets/U_RightFormHelp.h"
#include "desks/U_RptList.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Lets QTest::addColumn<MessageAnswer> and QFETCH carry the scripted answer to the confirm box in
// removesTheCurrentEntry's data rows.
Q_DECLARE_METATYPE(MessageAnswer)

namespace {

// Kind values given to fModuletype and stored with each favourite; in FavouriteSite's rows a
// favourite's kind is printed last, as in "CG 02 2  业务".
const QString Business = QStringLiteral("业务");
const QString Reports = QStringLiteral("报表");

// The two editors: "favourites" edits U1's list of the kind, "reports" the group g1.
std::unique_ptr<ModuleListEditor> makeEditor(FakeLauncher &launcher, const QString &editor, const QString &kind = Business)
{
    // Any editor name other than "reports" yields the favourites editor, so a mistyped name in a
    // data row silently tests favourites.
    if (editor == QLatin1String("reports")) {
        auto rpt = std::make_unique<TfrmRptList>(launcher);
        // The group id carries blanks on purpose; the reports cases expect the editor to show g1's
        // rows anyway, while stored() and addEntry use the bare "g1".
        rpt->fGroupId = QStringLiteral(" g1 ");
        return rpt;
    }
    auto mine = std::make_unique<TfrmMyModuleList>(launcher);
    // kind is ignored for the reports editor, which is why addSkipsModulesAlreadyHeld can pass an
    // empty kind for it.
    mine->fModuletype = kind;
    return mine;
}

void login(FakeLauncher &launcher)
{
    // U1 is the user whose favourites stored() and addEntry touch; the user name is what
    // addSkipsModulesAlreadyHeld expects in the filler column of inserted rows.
    launcher.loginContext.userId = QStringLiteral("U1");
    launcher.loginContext.userName = QStringLiteral("张三");
}

// The rows of the list the editor edits, as FavouriteSite prints them.
QStringList stored(Database &db, const QString &editor)
{
    // Rows come back as FavouriteSite formats them, and the tests compare them as sorted lists.
    return editor == QLatin1String("reports") ? FavouriteSite::reports(db, QStringLiteral("g1"))
                                              : FavouriteSite::favourites(db, QStringLiteral("U1"));
}

void addEntry(Database &db, const QString &editor, const QString &module, const QString &sub, int order,
              const QString &kind = Business)
{
    // kind only matters for favourites; report rows have no kind.
    if (editor == QLatin1String("reports"))
        FavouriteSite::addReport(db, QStringLiteral("g1"), module, sub, order);
    else
        FavouriteSite::addFavourite(db, QStringLiteral("U1"), module, sub, kind, order);
}

// The picker's choice as AddModules takes it.
void fillSelection(MemTable &selection, const QStringList &pairs)
{
    // formName is declared but never filled here, so AddModules gets only module and sub-module
    // ids.
    selection.create({{QStringLiteral("ModulesubID"), QMetaType(QMetaType::QString), 20},
                      {QStringLiteral("formName"), QMetaType(QMetaType::QString), 50},
                      {QStringLiteral("moduleId"), QMetaType(QMetaType::QString), 20}});
    for (const QString &pair : pairs) {
        selection.append();
        // No trimming happens here: " XS / 01 " yields " XS " and " 01 ", so any trimming the
        // tests expect is done by AddModules.
        selection.setValue(QStringLiteral("moduleId"), pair.section(u'/', 0, 0));
        selection.setValue(QStringLiteral("ModulesubID"), pair.section(u'/', 1, 1));
        selection.post();
    }
}

// Collects the displayed text of every row under each column whose header equals caption; an
// unknown caption gives an empty list rather than a failure.
QStringList gridColumn(ModuleListEditor &editor, const QString &caption)
{
    QAbstractItemModel *model = editor.grid()->model();
    QStringList values;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() != caption)
            continue;
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->index(row, c).data().toString();
    }
    return values;
}

// Returns the first column with that header, or an invalid index when none matches, whose flags()
// and data() are then empty.
QModelIndex gridCell(ModuleListEditor &editor, int row, const QString &caption)
{
    QAbstractItemModel *model = editor.grid()->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == caption)
            return model->index(row, c);
    }
    return {};
}

// Runs the handler on the modal picker once it is shown (the editor's exec() waits for it).
void onPicker(std::function<void(TfrmRightFormHelp &)> handler, bool *seen)
{
    // A zero timer fires on the next event-loop pass. When the picker opens, that pass is the
    // nested loop of its exec(), so the handler runs while the picker is the active modal widget
    // and must end it. handler is captured by value because onPicker returns before the timer
    // fires, and seen must outlive it.
    QTimer::singleShot(0, [handler, seen] {
        auto *picker = qobject_cast<TfrmRightFormHelp *>(QApplication::activeModalWidget());
        *seen = picker != nullptr;
        if (picker)
            handler(*picker);
    });
}

} // namespace

// Each test slot runs once per row of its _data slot; keyboard has no data and runs once, on
// SQLite.
class TestModuleListEditor : public QObject
{
    Q_OBJECT

private slots:
    void showsTheListAndTheRealLimit_data();
    void showsTheListAndTheRealLimit();
    void limitKeepsThePickerClosed_data();
    void limitKeepsThePickerClosed();
    void addsThroughThePicker_data();
    void addsThroughThePicker();
    void addSkipsModulesAlreadyHeld_data();
    void addSkipsModulesAlreadyHeld();
    void failedAddAddsNothing_data();
    void failedAddAddsNothing();
    void removesTheCurrentEntry_data();
    void removesTheCurrentEntry();
    void savesOrderAndCaptions_data();
    void savesOrderAndCaptions();
    void failedSaveWritesNothing_data();
    void failedSaveWritesNothing();
    void keyboard();
};

// Every data function that uses this must stream backend and then editor first in each row, in
// that order.
static void addEditorColumns()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("editor");
}

void TestModuleListEditor::showsTheListAndTheRealLimit_data()
{
    addEditorColumns();
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("caption");
    // backends() yields pairs of a printable name, used in the row tags, and the DbBackend value.
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s favourites", b) << backend << "favourites" << 15 << "我的常用模块";
        QTest::addRow("%s reports", b) << backend << "reports" << 12 << "报表模块";
    }
}

void TestModuleListEditor::showsTheListAndTheRealLimit()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, editor);
    QFETCH(int, limit);
    QFETCH(QString, caption);
    TestDatabase test(backend);
    FavouriteSite::seed(test.db());
    // Inserted out of order: the grid must sort by order, putting CG01 (order 1) before XS02
    // (order 2).
    addEntry(test.db(), editor, QStringLiteral("XS"), QStringLiteral("02"), 2);
    addEntry(test.db(), editor, QStringLiteral("CG"), QStringLiteral("01"), 1);
    // Not in the list: another kind or group, and a sub-module that no longer exists.
    FavouriteSite::addFavourite(test.db(), QStringLiteral("U1"), QStringLiteral("KC"), QStringLiteral("09"), Reports, 1);
    FavouriteSite::addReport(test.db(), QStringLiteral("g2"), QStringLiteral("KC"), QStringLiteral("09"), 1);
    // Order 3 would make a third row; the expected grid has two, so this entry must be filtered
    // out.
    addEntry(test.db(), editor, QStringLiteral("XS"), QStringLiteral("77"), 3);
    FakeLauncher launcher(&test.db());
    login(launcher);

    std::unique_ptr<ModuleListEditor> dialog = makeEditor(launcher, editor);
    // Set before show(): the hint's closing phrase must carry this value, e.g. 15 for favourites,
    // which shows the limit is read when the dialog is shown.
    dialog->fPermitMaxCount = limit;
    dialog->show();
    QCOMPARE(dialog->windowTitle(), caption);
    QVERIFY(dialog->hint()->text().contains(QStringLiteral("<b>温馨提示：</b>")));
    QVERIFY(dialog->hint()->text().endsWith(QStringLiteral("最多可以添加%1项").arg(limit)));
    // The order column shows the stored order values, not row positions.
    QCOMPARE(gridColumn(*dialog, QStringLiteral("序号")), (QStringList{"1", "2"}));
    QCOMPARE(gridColumn(*dialog, QStringLiteral("模块名称")), (QStringList{"采购订单", "销售出库"}));
    QCOMPARE(gridColumn(*dialog, QStringLiteral("自定义名称")), (QStringList{"", ""}));
    // After show() the list's cursor is on its first record.
    QCOMPARE(dialog->list().value(QStringLiteral("flag")).toString(), QStringLiteral("1"));
    QCOMPARE(dialog->list().value(QStringLiteral("index")).toInt(), 1);
    // Only order and custom caption are editable; the module name is read-only.
    QVERIFY(!(gridCell(*dialog, 0, QStringLiteral("模块名称")).flags() & Qt::ItemIsEditable));
    QVERIFY(gridCell(*dialog, 0, QStringLiteral("序号")).flags() & Qt::ItemIsEditable);
}

void TestModuleListEditor::limitKeepsThePickerClosed_data()
{
    addEditorColumns();
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("pickerOpens");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        // The picker opens only while entries < limit; 13 against 12 checks that exceeding the
        // limit blocks it as well as reaching it.
        QTest::addRow("%s favourites below the limit", b) << backend << "favourites" << 14 << 15 << true;
        QTest::addRow("%s favourites at the limit", b) << backend << "favourites" << 15 << 15 << false;
        QTest::addRow("%s reports below the limit", b) << backend << "reports" << 11 << 12 << true;
        QTest::addRow("%s reports at the limit", b) << backend << "reports" << 12 << 12 << false;
        QTest::addRow("%s reports above the limit", b) << backend << "reports" << 13 << 12 << false;
    }
}

void TestModuleListEditor::limitKeepsThePickerClosed()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, editor);
    QFETCH(int, entries);
    QFETCH(int, limit);
    QFETCH(bool, pickerOpens);
    TestDatabase test(backend);
    FavouriteSite::seed(test.db());
    // Sub-ids are padded to two digits, e.g. i = 3 gives "03", so the editor must show every one
    // of these BB rows for the record count to equal entries.
    for (int i = 1; i <= entries; ++i)
        addEntry(test.db(), editor, QStringLiteral("BB"), QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), i);
    FakeLauncher launcher(&test.db());
    login(launcher);
    MessageRecorder messages;

    std::unique_ptr<ModuleListEditor> dialog = makeEditor(launcher, editor);
    dialog->fPermitMaxCount = limit;
    dialog->show();
    QCOMPARE(dialog->list().recordCount(), entries);
    bool seen = false;
    // Closing the picker ends its exec() so the click below returns.
    onPicker([](TfrmRightFormHelp &picker) { picker.closeButton()->click(); }, &seen);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    // When the limit blocks, no nested loop runs during the click, so the timer has not fired yet;
    // this pass lets it fire and record that no picker exists.
    if (!pickerOpens)
        QCoreApplication::processEvents(); // the timer finds no picker
    QCOMPARE(seen, pickerOpens);
    // The limit message appears only when the picker stays closed, and the list never grows either
    // way.
    QCOMPARE(messages.texts(), pickerOpens ? QStringList{} : QStringList{"已到达最大限制个数!"});
    QCOMPARE(dialog->list().recordCount(), entries);
}

void TestModuleListEditor::addsThroughThePicker_data()
{
    addEditorColumns();
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("expected");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        // U1's own modules only: 采购 offers 采购入库 alone.
        QTest::addRow("%s favourites", b) << backend << "favourites" << QStringList{"采购入库"}
                                          << QStringList{"CG 02 2  业务", "XS 01 1  业务"};
        // Every module: 采购 offers both of its valid sub-modules.
        QTest::addRow("%s reports", b) << backend << "reports" << QStringList{"采购入库", "采购订单"}
                                       << QStringList{"CG 02 2 ", "XS 01 1 "};
    }
}

void TestModuleListEditor::addsThroughThePicker()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, editor);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, expected);
    TestDatabase test(backend);
    FavouriteSite::seed(test.db());
    addEntry(test.db(), editor, QStringLiteral("XS"), QStringLiteral("01"), 1);
    FakeLauncher launcher(&test.db());
    login(launcher);

    std::unique_ptr<ModuleListEditor> dialog = makeEditor(launcher, editor);
    dialog->fPermitMaxCount = 15;
    dialog->show();
    bool seen = false;
    QStringList offeredNames;
    onPicker(
        [&offeredNames](TfrmRightFormHelp &picker) {
            // Reads the first module's sub-module grid, i.e. what the picker offers for 采购.
            QTableView *subs = picker.subModuleGrid();
            for (int row = 0; row < subs->model()->rowCount(); ++row)
                offeredNames << subs->model()->index(row, subs->currentIndex().column()).data().toString();
            // Emitting doubleClicked on row 0 chooses that sub-module, and OK then accepts the
            // picker so AddModules runs with the choice.
            emit subs->doubleClicked(subs->model()->index(0, subs->currentIndex().column()));
            picker.okButton()->click();
        },
        &seen);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(offeredNames, offered);
    QCOMPARE(stored(test.db(), editor), expected);
    // The grid keeps the existing entry first and appends the new one.
    QCOMPARE(gridColumn(*dialog, QStringLiteral("模块名称")), (QStringList{"销售订单", "采购入库"}));
}

void TestModuleListEditor::addSkipsModulesAlreadyHeld_data()
{
    addEditorColumns();
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("expected");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        // XS01 is a business favourite, CG02 a report favourite already.
        QTest::addRow("%s business favourites", b)
            << backend << "favourites" << Business << QStringList{"XS/01", "cg/02", "CG/01", "KC/09"}
            << QStringList{"CG 01 2  业务", "CG 02 1  报表", "KC 09 3  业务", "XS 01 1  业务"};
        // The blanks around " XS / 01 " are ignored, so it matches the held XS01; the repeated
        // KC/09 is added once, with order 2 after the report favourite CG02's 1.
        QTest::addRow("%s report favourites", b)
            << backend << "favourites" << Reports << QStringList{" XS / 01 ", "KC/09", "KC/09"}
            << QStringList{"CG 02 1  报表", "KC 09 2  报表", "XS 01 1  业务"};
        QTest::addRow("%s reports", b) << backend << "reports" << QString() << QStringList{"XS/01", "CG/01", "BB/03"}
                                       << QStringList{"BB 03 3 ", "CG 01 2 ", "XS 01 1 "};
    }
}

void TestModuleListEditor::addSkipsModulesAlreadyHeld()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, editor);
    QFETCH(QString, kind);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, expected);
    TestDatabase test(backend);
    FavouriteSite::seed(test.db());
    // For the reports editor the kind argument is ignored, so this seeds XS01 in g1.
    addEntry(test.db(), editor, QStringLiteral("XS"), QStringLiteral("01"), 1, Business);
    if (editor == QLatin1String("favourites"))
        addEntry(test.db(), editor, QStringLiteral("CG"), QStringLiteral("02"), 1, Reports);
    FakeLauncher launcher(&test.db());
    login(launcher);
    MessageRecorder messages;

    std::unique_ptr<ModuleListEditor> dialog = makeEditor(launcher, editor, kind);
    dialog->show();
    MemTable selection;
    fillSelection(selection, chosen);
    // Calls AddModules directly with a prepared selection, bypassing the picker; true means every
    // chosen row was handled without error.
    QVERIFY(dialog->AddModules(selection));
    QCOMPARE(messages.count(), 0);
    QCOMPARE(stored(test.db(), editor), expected);
    // max() over the table; the check expects the logged-in user name as the highest filler.
    const QString filler = DbQuery::scalar(test.db(), editor == QLatin1String("reports")
                                                          ? QStringLiteral("select max(filler) from SY_flowGroup_report_module")
                                                          : QStringLiteral("select max(filler) from sy_user_common_module"))
                               .toString();
    QCOMPARE(filler, QStringLiteral("张三"));
}

void TestModuleListEditor::failedAddAddsNothing_data()
{
    addEditorColumns();
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s favourites", b) << backend << "favourites";
        QTest::addRow("%s reports", b) << backend << "reports";
    }
}

void TestModuleListEditor::failedAddAddsNothing()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, editor);
    TestDatabase test(backend);
    FavouriteSite::seed(test.db());
    addEntry(test.db(), editor, QStringLiteral("XS"), QStringLiteral("01"), 1);
    const QStringList before = stored(test.db(), editor);
    // Any insert whose sub_module_id is "09" fails, so of CG/01, KC/09 and XS/02 the second fails
    // after CG/01 went in.
    FavouriteSite::refuseWrites(test.db(), editor == QLatin1String("reports") ? QStringLiteral("SY_flowGroup_report_module")
                                                                              : QStringLiteral("sy_user_common_module"),
                                QStringLiteral("insert"), QStringLiteral("sub_module_id"), QStringLiteral("09"));
    FakeLauncher launcher(&test.db());
    login(launcher);
    MessageRecorder messages;

    std::unique_ptr<ModuleListEditor> dialog = makeEditor(launcher, editor);
    dialog->show();
    MemTable selection;
    fillSelection(selection, {QStringLiteral("CG/01"), QStringLiteral("KC/09"), QStringLiteral("XS/02")});
    // AddModules reports the failure with false and one message, and the database must equal its
    // state before the call.
    QVERIFY(!dialog->AddModules(selection));
    QCOMPARE(messages.texts(), QStringList{"保存失败！"});
    QCOMPARE(messages.last().caption, QStringLiteral("提示信息"));
    QCOMPARE(stored(test.db(), editor), before); // CG01 went in before the failure and is gone again
}

void TestModuleListEditor::removesTheCurrentEntry_data()
{
    addEditorColumns();
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("messagesShown");
    // Every case shows the confirm box; only the refused case adds the failure message after it.
    const QStringList confirm{"确定要移除吗?"};
    for (const auto &[b, backend] : TestDatabase::backends()) {
        for (const char *editor : {"favourites", "reports"}) {
            QTest::addRow("%s %s first confirmed", b, editor) << backend << editor << MessageAnswer::Ok << false << 0 << confirm;
            QTest::addRow("%s %s middle confirmed", b, editor) << backend << editor << MessageAnswer::Ok << false << 2 << confirm;
            // Row 3 is the last entry, checking where the grid's current row lands after removing
            // the final row.
            QTest::addRow("%s %s last confirmed", b, editor) << backend << editor << MessageAnswer::Ok << false << 3 << confirm;
            QTest::addRow("%s %s cancelled", b, editor) << backend << editor << MessageAnswer::Cancel << false << 2 << confirm;
            // The refused delete targets sub-module 09, i.e. KC09 at row 2, so Ok is given but
            // nothing is removed.
            QTest::addRow("%s %s refused", b, editor)
                << backend << editor << MessageAnswer::Ok << true << 2 << QStringList{"确定要移除吗?", "移除失败！"};
        }
    }
}

// Removes the entries at the rows, in turn, through "移除模块"; after each the grid, the
// list's cursor and the database agree.
void TestModuleListEditor::removesTheCurrentEntry()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, editor);
    QFETCH(MessageAnswer, answer);
    QFETCH(bool, refused);
    QFETCH(int, row);
    QFETCH(QStringList, messagesShown);
    struct Entry
    {
        QString module;
        QString sub;
        QString name;
        int order;
    };
    // Entries are listed in order, so list position equals grid row and removeAt(row) mirrors what
    // the editor removes.
    QList<Entry> entries{{"CG", "01", "采购订单", 1}, {"XS", "02", "销售出库", 2}, {"KC", "09", "库存查询明细", 3},
                         {"XS", "01", "销售订单", 4}};
    TestDatabase test(backend);
    FavouriteSite::seed(test.db());
    for (const Entry &entry : std::as_const(entries))
        addEntry(test.db(), editor, entry.module, entry.sub, entry.order);
    // The same module as another user's favourite stays.
    if (editor == QLatin1String("favourites"))
        FavouriteSite::addFavourite(test.db(), QStringLiteral("U2"), QStringLiteral("KC"), QStringLiteral("09"), Business, 1);
    if (refused)
        FavouriteSite::refuseWrites(test.db(), editor == QLatin1String("reports") ? QStringLiteral("SY_flowGroup_report_module")
                                                                                  : QStringLiteral("sy_user_common_module"),
                                    QStringLiteral("delete"), QStringLiteral("sub_module_id"), QStringLiteral("09"));
    FakeLauncher launcher(&test.db());
    login(launcher);
    MessageRecorder messages;
    // The first queued answer goes to the first confirm box.
    messages.enqueue(answer);

    std::unique_ptr<ModuleListEditor> dialog = makeEditor(launcher, editor);
    dialog->show();
    // Appended to "module sub order" to match FavouriteSite's format, e.g. "CG 01 1" + "  业务" for
    // favourites and "CG 01 1 " for reports.
    const QString suffix = editor == QLatin1String("reports") ? QStringLiteral(" ") : QStringLiteral("  业务");
    // Checks that grid, list cursor and database agree: names and orders in the grid, sorted rows
    // in the database, and the grid's current row equal to the list's 1-based recNo minus one,
    // with formName at the cursor matching that row.
    const auto agree = [&] {
        QStringList names, orders, expected;
        for (const Entry &entry : std::as_const(entries)) {
            names << entry.name;
            orders << QString::number(entry.order);
            expected << QStringLiteral("%1 %2 %3").arg(entry.module, entry.sub).arg(entry.order) + suffix;
        }
        expected.sort();
        QCOMPARE(gridColumn(*dialog, QStringLiteral("模块名称")), names);
        // No renumbering: removing an entry leaves the others' order values as they were.
        QCOMPARE(gridColumn(*dialog, QStringLiteral("序号")), orders); // the others keep their numbers
        QCOMPARE(stored(test.db(), editor), expected);
        QCOMPARE(dialog->grid()->currentIndex().row(), dialog->list().recNo() - 1);
        QCOMPARE(dialog->list().value(QStringLiteral("formName")).toString(),
                 gridCell(*dialog, dialog->grid()->currentIndex().row(), QStringLiteral("模块名称")).data().toString());
        // Painting every row exercises the model for each remaining row after the removal.
        dialog->grid()->grab(); // paints every row the grid shows
    };

    // Any cell of the row makes it current; the custom caption column is used here.
    dialog->grid()->setCurrentIndex(gridCell(*dialog, row, QStringLiteral("自定义名称")));
    QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
    QCOMPARE(messages.texts(), messagesShown);
    QCOMPARE(messages.records().first().request.buttons, MessageButtons::OkCancel);
    // Removal needs both an Ok answer and a database that accepts the delete.
    const bool removed = answer == MessageAnswer::Ok && !refused;
    if (removed)
        entries.removeAt(row);
    agree();
    if (!removed)
        return;

    // Then the entry the grid moved to, down to an empty list.
    while (!entries.isEmpty()) {
        const int current = dialog->grid()->currentIndex().row();
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        entries.removeAt(current);
        agree();
    }
    // Only U1's rows go: U2 keeps one favourite, and the reports editor never touched favourites.
    QCOMPARE(FavouriteSite::favourites(test.db(), QStringLiteral("U2")).size(), editor == QLatin1String("favourites") ? 1 : 0);
    // Escape on the grid closes the dialog, even when the list is empty.
    QTest::keyClick(dialog->grid(), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
}

void TestModuleListEditor::savesOrderAndCaptions_data()
{
    addEditorColumns();
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s favourites", b) << backend << "favourites";
        QTest::addRow("%s reports", b) << backend << "reports";
    }
}

void TestModuleListEditor::savesOrderAndCaptions()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, editor);
    TestDatabase test(backend);
    FavouriteSite::seed(test.db());
    addEntry(test.db(), editor, QStringLiteral("CG"), QStringLiteral("01"), 1);
    addEntry(test.db(), editor, QStringLiteral("XS"), QStringLiteral("02"), 2);
    FakeLauncher launcher(&test.db());
    login(launcher);
    MessageRecorder messages;

    std::unique_ptr<ModuleListEditor> dialog = makeEditor(launcher, editor);
    dialog->show();
    QAbstractItemModel *model = dialog->grid()->model();
    // Edits go through the model as a delegate would; setData reports whether the cell accepted
    // the value.
    QVERIFY(model->setData(gridCell(*dialog, 0, QStringLiteral("序号")), 5));
    // The saved caption must come out trimmed as "我的订单".
    QVERIFY(model->setData(gridCell(*dialog, 0, QStringLiteral("自定义名称")), QStringLiteral("  我的订单 ")));
    // An empty order must save as 0, as the expected "XS 02 0" shows.
    QVERIFY(model->setData(gridCell(*dialog, 1, QStringLiteral("序号")), QString()));
    // The module name cell refuses edits, so setData returns false.
    QVERIFY(!model->setData(gridCell(*dialog, 1, QStringLiteral("模块名称")), QStringLiteral("改名")));
    // The save status starts empty and is set only by a successful save.
    QVERIFY(dialog->saveStatus()->text().isEmpty());
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QCOMPARE(messages.count(), 0);
    // No box, but a sign beside the toolbar that the save went through.
    QVERIFY2(dialog->saveStatus()->text().startsWith(QStringLiteral("已保存")), qPrintable(dialog->saveStatus()->text()));
    // Favourites print the caption then the kind, so an empty caption leaves two blanks, as in "XS
    // 02 0  业务".
    const QString suffix = editor == QLatin1String("reports") ? QString() : QStringLiteral(" 业务");
    QCOMPARE(stored(test.db(), editor), (QStringList{"CG 01 5 我的订单" + suffix, "XS 02 0 " + suffix}));
}

void TestModuleListEditor::failedSaveWritesNothing_data()
{
    addEditorColumns();
    QTest::addColumn<QString>("secondOrder");
    QTest::addColumn<QString>("secondCaption");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        for (const char *editor : {"favourites", "reports"}) {
            // Two ways the save can fail: the database refuses the update whose custom_caption is
            // "boom", or an order of "x" is not a number. Either way the first row's valid edits
            // must not be written.
            QTest::addRow("%s %s refused by the database", b, editor) << backend << editor << "4" << "boom";
            QTest::addRow("%s %s order not a number", b, editor) << backend << editor << "x" << "fine";
        }
    }
}

void TestModuleListEditor::failedSaveWritesNothing()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, editor);
    QFETCH(QString, secondOrder);
    QFETCH(QString, secondCaption);
    TestDatabase test(backend);
    FavouriteSite::seed(test.db());
    addEntry(test.db(), editor, QStringLiteral("CG"), QStringLiteral("01"), 1);
    addEntry(test.db(), editor, QStringLiteral("XS"), QStringLiteral("02"), 2);
    const QStringList before = stored(test.db(), editor);
    FavouriteSite::refuseWrites(test.db(), editor == QLatin1String("reports") ? QStringLiteral("SY_flowGroup_report_module")
                                                                              : QStringLiteral("sy_user_common_module"),
                                QStringLiteral("update"), QStringLiteral("custom_caption"), QStringLiteral("boom"));
    FakeLauncher launcher(&test.db());
    login(launcher);
    MessageRecorder messages;

    std::unique_ptr<ModuleListEditor> dialog = makeEditor(launcher, editor);
    dialog->show();
    // Edits the list directly by 1-based record number, bypassing the grid.
    MemTable &list = dialog->list();
    list.setRecNo(1);
    list.setValue(QStringLiteral("order_Idx"), 7);
    list.setValue(QStringLiteral("custom_caption"), QStringLiteral("first"));
    list.setRecNo(2);
    list.setValue(QStringLiteral("order_Idx"), secondOrder);
    list.setValue(QStringLiteral("custom_caption"), secondCaption);
    list.post();
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{"保存失败！"});
    QVERIFY(dialog->saveStatus()->text().isEmpty());
    // All or nothing: the first row's 7 and "first" are not in the database either.
    QCOMPARE(stored(test.db(), editor), before);
    // A failed save leaves the list's cursor on the record it was on.
    QCOMPARE(list.recNo(), 2);
}

void TestModuleListEditor::keyboard()
{
    // Keyboard behaviour does not depend on the backend, so one backend suffices.
    TestDatabase test(DbBackend::Sqlite);
    FavouriteSite::seed(test.db());
    addEntry(test.db(), QStringLiteral("favourites"), QStringLiteral("CG"), QStringLiteral("01"), 1);
    addEntry(test.db(), QStringLiteral("favourites"), QStringLiteral("XS"), QStringLiteral("02"), 2);
    FakeLauncher launcher(&test.db());
    login(launcher);

    std::unique_ptr<ModuleListEditor> dialog = makeEditor(launcher, QStringLiteral("favourites"));
    dialog->show();
    QTableView *grid = dialog->grid();
    // Enter walks the editable cells: order, caption, then the next row's order.
    QCOMPARE(grid->currentIndex(), gridCell(*dialog, 0, QStringLiteral("序号")));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex(), gridCell(*dialog, 0, QStringLiteral("自定义名称")));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex(), gridCell(*dialog, 1, QStringLiteral("序号")));
    QVERIFY(dialog->isVisible());

    // Tab order: grid, then the toolbar from left to right, then the grid again.
    dialog->activateWindow();
    // Focus and Tab handling need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    grid->setFocus();
    for (QWidget *next : {static_cast<QWidget *>(dialog->saveButton()), static_cast<QWidget *>(dialog->addButton()),
                          static_cast<QWidget *>(dialog->deleteButton()), static_cast<QWidget *>(dialog->closeButton()),
                          static_cast<QWidget *>(grid)}) {
        // Each Tab is sent to whichever widget holds focus now, so the chain is followed step by
        // step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    // Enter presses the focused button.
    MessageRecorder messages(MessageAnswer::Cancel);
    dialog->deleteButton()->setFocus();
    QTest::keyClick(dialog->deleteButton(), Qt::Key_Return);
    QCOMPARE(messages.texts(), QStringList{"确定要移除吗?"});

    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
}

// QTEST_MAIN supplies main() with a QApplication; the moc include is needed because the Q_OBJECT
// class lives in this .cpp.
QTEST_MAIN(TestModuleListEditor)
#include "tst_modulelisteditor.moc"
