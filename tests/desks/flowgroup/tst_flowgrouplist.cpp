/*
 * Drives the flow-group list window against a fixture database, once per backend row from
 * TestDatabase, checking the grid's headers, order and cells, the reload after the input dialog,
 * and delete with its confirmation. The input dialog is modal, so a test arms whenDialogShown
 * before clicking the button that opens it; the timer waits until the dialog is the active modal
 * widget and then fills it in and closes it, which lets the click return. MessageRecorder collects
 * the message boxes and hands them queued answers. addGroupBehindTheList writes a row straight
 * into the table so a test can tell whether the list read the table again.
 */
#include "FlowGroupFixture.h"
#include "MessageRecorder.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "desks/U_FlowGroupInput.h"
#include "desks/U_FlowGroupList.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

// The flow-group list on a real database: the grid, and new, modify and delete through
// the real flow-group dialog.
class tst_FlowGroupList : public QObject
{
    Q_OBJECT

private slots:
    void listShowsEveryGroupByOrder_data() { TestDatabase::addBackendColumn(); }
    void listShowsEveryGroupByOrder();
    void newGroupAppearsWhateverTheDialogSays_data();
    void newGroupAppearsWhateverTheDialogSays();
    void modifyReloadsOnlyAfterOk_data();
    void modifyReloadsOnlyAfterOk();
    void deleteAsksAndKeepsChartAndReports_data();
    void deleteAsksAndKeepsChartAndReports();
    void failedDeleteIsReported_data() { TestDatabase::addBackendColumn(); }
    void failedDeleteIsReported();
    void emptyListOpensNothing();
    void keyboard();
};

namespace {

// Runs the action on the flow-group dialog once its modal loop has started.
void whenDialogShown(std::function<void(TfrmFlowGroupInput *)> action)
{
    // Heap-allocated without a parent so it outlives this function and keeps firing inside the
    // modal loop that the caller's later click starts; it frees itself once it has found the
    // dialog.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        // While no modal widget is up, or another kind is (a message box), the cast gives null and
        // the timer simply fires again 10 ms later.
        if (auto *dialog = qobject_cast<TfrmFlowGroupInput *>(QApplication::activeModalWidget())) {
            // Scheduled before the action runs, so the timer is gone before it could fire a second
            // time for the same dialog.
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

QPushButton *button(QWidget *window, const char *name)
{
    // findChild searches all descendants by object name; a missing name gives null, which the
    // tests would dereference.
    return window->findChild<QPushButton *>(QLatin1String(name));
}

QTableView *grid(TfrmFlowGroupList &list)
{
    return list.findChild<QTableView *>(QStringLiteral("grid"));
}

// The grid's text of one column, row by row.
QStringList columnTexts(TfrmFlowGroupList &list, int column)
{
    QAbstractItemModel *model = grid(list)->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString().trimmed();
    return texts;
}

QStringList ids(TfrmFlowGroupList &list)
{
    // Column 1 holds the group id, the second of the headers checked in
    // listShowsEveryGroupByOrder.
    return columnTexts(list, 1);
}

QString currentId(TfrmFlowGroupList &list)
{
    // Read from the list's current record rather than the grid, so it also checks that the list
    // follows the grid's selection.
    return list.groups().value(QStringLiteral("groupId")).toString().trimmed();
}

void addGroupBehindTheList(FlowGroupFixture &fixture, const char *id)
{
    // OrderIdx 9 sorts the row after the three fixture rows, so a reload shows it last, e.g.
    // fg002, fg001, fg003, fg009.
    DbQuery::execute(fixture.db(), QStringLiteral("insert into SY_flowGroup (groupId, flowCaption, OrderIdx) values (:id, '后加', 9)"),
                     {{QStringLiteral("id"), QString::fromLatin1(id)}});
}

} // namespace

void tst_FlowGroupList::listShowsEveryGroupByOrder()
{
    // Each data row supplies one backend, so every check runs on each database.
    QFETCH(DbBackend, backend);
    FlowGroupFixture fixture(backend);
    TfrmFlowGroupList list(fixture.launcher());
    list.show();
    QCOMPARE(list.windowTitle(), QStringLiteral("流程组列表"));
    QAbstractItemModel *model = grid(list)->model();
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"序号", "编号", "系统类型", "名称", "默认图片名称", "选择图片名称", "是否显示", "是否停用"}));
    // Column 7 is the eighth header and stays hidden; column 6 is shown as a check box.
    QVERIFY(grid(list)->isColumnHidden(7));
    QVERIFY(!grid(list)->isColumnHidden(6));
    QCOMPARE(grid(list)->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Sorted by OrderIdx, not by id: fg002 comes before fg001.
    QCOMPARE(ids(list), QStringList({"fg002", "fg001", "fg003"}));
    QCOMPARE(columnTexts(list, 0), QStringList({"1", "2", "3"}));
    QCOMPARE(columnTexts(list, 2), QStringList({"纺织外贸", "全部", "全部"}));
    QCOMPARE(columnTexts(list, 3), QStringList({"采购流程", "销售流程", "生产流程"}));
    // fg002 has no picture names, and the cell shows an empty string.
    QCOMPARE(columnTexts(list, 4), QStringList({"", "xs_n.bmp", "gone_n.bmp"}));
    QCOMPARE(columnTexts(list, 5), QStringList({"", "xs_h.bmp", "gone_h.bmp"}));
    QList<int> ticks;
    // Read through CheckStateRole, since this column shows ticks rather than text.
    for (int row = 0; row < 3; ++row)
        ticks << model->index(row, 6).data(Qt::CheckStateRole).toInt();
    QCOMPARE(ticks, QList<int>({Qt::Unchecked, Qt::Checked, Qt::Unchecked})); // hidden, shown, null
    // After loading, the first row is current.
    QCOMPARE(currentId(list), QStringLiteral("fg002"));

    // "查询" reads the table again.
    addGroupBehindTheList(fixture, "fg009");
    // The row was written after the list loaded, so only a fresh read can show it.
    QTest::mouseClick(button(&list, "TQry"), Qt::LeftButton);
    QCOMPARE(ids(list), QStringList({"fg002", "fg001", "fg003", "fg009"}));
}

void tst_FlowGroupList::newGroupAppearsWhateverTheDialogSays_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("listed");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // The saved group gets id fg004, and its OrderIdx 10 puts it after fg009 with its 9; the
        // closed case lists fg009 too, since the list reads the table again either way.
        QTest::addRow("%s saved", name) << backend << true << QStringList{"fg002", "fg001", "fg003", "fg009", "fg004"};
        QTest::addRow("%s closed", name) << backend << false << QStringList{"fg002", "fg001", "fg003", "fg009"};
    }
}

// The list is read again after the dialog, also when it was closed without saving: a
// group added meanwhile appears either way.
void tst_FlowGroupList::newGroupAppearsWhateverTheDialogSays()
{
    QFETCH(DbBackend, backend);
    QFETCH(bool, save);
    QFETCH(QStringList, listed);
    FlowGroupFixture fixture(backend);
    MessageRecorder messages;
    TfrmFlowGroupList list(fixture.launcher());
    list.show();
    // Added only after show(), so the expected list proves a reload after the dialog.
    addGroupBehindTheList(fixture, "fg009");
    bool seen = false;
    whenDialogShown([&](TfrmFlowGroupInput *dialog) {
        seen = true;
        // A null fGroupId is what the dialog is given for a new group.
        QCOMPARE(dialog->fGroupId, QString());
        // The chooser is replaced so the Browse button takes a fixture picture instead of opening
        // a file dialog.
        dialog->setPictureChooser([](QWidget *) { return FlowGroupFixture::picturePath(QStringLiteral("ck_h.bmp")); });
        dialog->findChild<QLineEdit *>(QStringLiteral("flowCaption"))->setText(QStringLiteral("仓储新流程"));
        dialog->findChild<QLineEdit *>(QStringLiteral("OrderIdx"))->setText(QStringLiteral("10"));
        QTest::mouseClick(button(dialog, "hotPicBrowse"), Qt::LeftButton);
        // On the dialog, btnNewSys saves and TClose leaves without saving.
        QTest::mouseClick(button(dialog, save ? "btnNewSys" : "TClose"), Qt::LeftButton);
    });
    // The click blocks in the dialog's modal loop until the armed action closes it.
    QTest::mouseClick(button(&list, "btnNewSys"), Qt::LeftButton);
    // Proves that the action ran at all; its QCOMPAREs could not fail the test otherwise.
    QVERIFY(seen);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(ids(list), listed);
    if (save) {
        // The chosen picture's file content is what gets stored in hotPic.
        QCOMPARE(fixture.value(QStringLiteral("fg004"), QStringLiteral("hotPic")).toByteArray(),
                 FlowGroupFixture::pictureBytes(QStringLiteral("ck_h.bmp")));
    }
}

void tst_FlowGroupList::modifyReloadsOnlyAfterOk_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("captions");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // Saved: the reload shows the new caption and fg009's caption as a fourth row. Closed:
        // three rows with the old caption, so no reload took place.
        QTest::addRow("%s saved", name) << backend << true << QStringList{"采购流程", "改名流程", "生产流程", "后加"};
        QTest::addRow("%s closed", name) << backend << false << QStringList{"采购流程", "销售流程", "生产流程"};
    }
}

void tst_FlowGroupList::modifyReloadsOnlyAfterOk()
{
    QFETCH(DbBackend, backend);
    QFETCH(bool, save);
    QFETCH(QStringList, captions);
    FlowGroupFixture fixture(backend);
    MessageRecorder messages;
    TfrmFlowGroupList list(fixture.launcher());
    list.show();
    // Row 1 is fg001 in the OrderIdx order.
    grid(list)->setCurrentIndex(grid(list)->model()->index(1, 0));
    QCOMPARE(currentId(list), QStringLiteral("fg001"));
    addGroupBehindTheList(fixture, "fg009");
    bool seen = false;
    whenDialogShown([&](TfrmFlowGroupInput *dialog) {
        seen = true;
        QCOMPARE(dialog->fGroupId, QStringLiteral("fg001"));
        auto *caption = dialog->findChild<QLineEdit *>(QStringLiteral("flowCaption"));
        QCOMPARE(caption->text(), QStringLiteral("销售流程"));
        caption->setText(QStringLiteral("改名流程"));
        // The dialog must have come up with fg001's stored caption before it is changed.
        QTest::mouseClick(button(dialog, save ? "btnNewSys" : "TClose"), Qt::LeftButton);
    });
    QTest::mouseClick(button(&list, "btnModSys"), Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(columnTexts(list, 3), captions);
    // Back on the row it stood on.
    QCOMPARE(currentId(list), QStringLiteral("fg001"));
    // After the reload the same group is current, at the same row.
    QCOMPARE(grid(list)->currentIndex().row(), 1);
}

void tst_FlowGroupList::deleteAsksAndKeepsChartAndReports_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QStringList>("listed");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // Confirming removes fg001 from the list; cancelling leaves all three.
        QTest::addRow("%s confirmed", name) << backend << MessageAnswer::Ok << QStringList{"fg002", "fg003"};
        QTest::addRow("%s cancelled", name) << backend << MessageAnswer::Cancel << QStringList{"fg002", "fg001", "fg003"};
    }
}

void tst_FlowGroupList::deleteAsksAndKeepsChartAndReports()
{
    QFETCH(DbBackend, backend);
    QFETCH(MessageAnswer, answer);
    QFETCH(QStringList, listed);
    FlowGroupFixture fixture(backend);
    MessageRecorder messages;
    // Queued before the click, so the confirmation box gets this answer instead of waiting for a
    // user.
    messages.enqueue(answer);
    TfrmFlowGroupList list(fixture.launcher());
    list.show();
    grid(list)->setCurrentIndex(grid(list)->model()->index(1, 0));
    QTest::mouseClick(button(&list, "btnDelSys"), Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("确定要删除当前流程吗?")});
    QCOMPARE(messages.last().caption, QStringLiteral("提示信息"));
    QCOMPARE(messages.last().buttons, MessageButtons::OkCancel);
    QCOMPARE(ids(list), listed);
    // Row count and list length must match, so the grid shows what the table holds.
    QCOMPARE(fixture.count(QStringLiteral("select count(*) from SY_flowGroup")), listed.size());
    // The rows of fg001 in the two dependent tables remain, even after a confirmed delete.
    QCOMPARE(fixture.count(QStringLiteral("select count(*) from sy_flowGroup_ctrls where groupId = 'fg001'")), 1);
    QCOMPARE(fixture.count(QStringLiteral("select count(*) from SY_flowGroup_report_module where groupId = 'fg001'")), 1);
}

// The database refuses the delete: the user is told and the list stays as it was.
void tst_FlowGroupList::failedDeleteIsReported()
{
    QFETCH(DbBackend, backend);
    FlowGroupFixture fixture(backend);
    // SQLite can abort from the trigger body; PostgreSQL needs a trigger function that raises.
    if (backend == DbBackend::Sqlite) {
        DbQuery::execute(fixture.db(), QStringLiteral("create trigger keep_groups before delete on SY_flowGroup "
                                                      "begin select raise(abort, 'groups are kept'); end"));
    } else {
        DbQuery::execute(fixture.db(), QStringLiteral("create function keep_groups() returns trigger language plpgsql as "
                                                      "$$ begin raise exception 'groups are kept'; end $$"));
        DbQuery::execute(fixture.db(), QStringLiteral("create trigger keep_groups before delete on SY_flowGroup "
                                                      "for each row execute function keep_groups()"));
    }
    MessageRecorder messages;
    TfrmFlowGroupList list(fixture.launcher());
    list.show();
    // The hidden row fg009 stays out of the list afterwards, so a failed delete does not read the
    // table again.
    addGroupBehindTheList(fixture, "fg009");
    QTest::mouseClick(button(&list, "btnDelSys"), Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList({"确定要删除当前流程吗?", "删除失败!"}));
    QCOMPARE(messages.last().caption, QStringLiteral("提示信息"));
    QCOMPARE(ids(list), QStringList({"fg002", "fg001", "fg003"}));
    // Four rows: the three fixture groups plus fg009, none deleted.
    QCOMPARE(fixture.count(QStringLiteral("select count(*) from SY_flowGroup")), 4);
}

void tst_FlowGroupList::emptyListOpensNothing()
{
    FlowGroupFixture fixture(DbBackend::Sqlite);
    // Empties the table before the list opens, so it has no current row.
    DbQuery::execute(fixture.db(), QStringLiteral("delete from SY_flowGroup"));
    MessageRecorder messages;
    TfrmFlowGroupList list(fixture.launcher());
    list.show();
    QCOMPARE(ids(list), QStringList());
    QTest::mouseClick(button(&list, "btnModSys"), Qt::LeftButton);
    QTest::mouseClick(button(&list, "btnDelSys"), Qt::LeftButton);
    // With no current row, neither button asks anything nor opens a dialog.
    QCOMPARE(messages.count(), 0);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// The grid takes the keyboard first; Enter there modifies the current group, Tab reaches
// the buttons, Escape closes the list.
void tst_FlowGroupList::keyboard()
{
    FlowGroupFixture fixture(DbBackend::Sqlite);
    MessageRecorder messages;
    TfrmFlowGroupList list(fixture.launcher());
    list.show();
    // Focus and key events need an active window; the wait lets the window system catch up.
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QCOMPARE(QApplication::focusWidget(), grid(list));
    // Down moves from the first row, fg002, to fg001.
    QTest::keyClick(grid(list), Qt::Key_Down);
    QCOMPARE(currentId(list), QStringLiteral("fg001"));

    QString opened;
    whenDialogShown([&](TfrmFlowGroupInput *dialog) {
        opened = dialog->fGroupId;
        // Escape closes the dialog without saving, ending its modal loop.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // The click returns only once the dialog has closed, so the group id is set by then.
    QTest::keyClick(grid(list), Qt::Key_Return);
    QCOMPARE(opened, QStringLiteral("fg001"));

    // The list is the active window again once the dialog is gone.
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QCOMPARE(list.focusWidget(), grid(list));
    QStringList order;
    // Five tabs from the grid visit the five buttons in this order.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(list.focusWidget(), Qt::Key_Tab);
        order << list.focusWidget()->objectName();
    }
    QCOMPARE(order, QStringList({"TQry", "btnNewSys", "btnModSys", "btnDelSys", "TClose"}));
    // Escape on the list window closes it.
    QTest::keyClick(list.focusWidget(), Qt::Key_Escape);
    QVERIFY(!list.isVisible());
    QCOMPARE(messages.count(), 0);
}

// QTEST_MAIN builds the QApplication that the widgets need and runs every slot.
QTEST_MAIN(tst_FlowGroupList)
#include "tst_flowgrouplist.moc"
