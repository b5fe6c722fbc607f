/*
 * Exercises the message history list, the reply confirmation dialog and the confirm query against
 * throwaway databases. Each test builds its own TestDatabase and hands it to a FakeLauncher, whose
 * login user decides whose messages the dialogs see. The history tests seed sy_msg through
 * addMessage, open TfrmMsgList, and read the grid back by column caption through gridColumn. The
 * reply dialog tests drive TfrmMsgQr by mouse and keyboard from inside its own exec loop. The
 * confirm tests call MessageQueries::confirm directly and check the updated row, including the
 * server-side confirmation time.
 */
#include "FakeLauncher.h"
#include "MessageRecorder.h"
#include "ResultRows.h"
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "messages/MessageQueries.h"
#include "messages/U_MsgList.h"
#include "messages/U_MsgQr.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

const QString User = QStringLiteral("LIXM");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Inserts one message for toUser and returns its id as the largest id in sy_msg, so it relies on
// ids growing and on no other writer between the insert and the select.
qint64 addMessage(Database &db, const QString &toUser, const QDateTime &filed, const QString &title,
                  const QString &status = QStringLiteral("待处理"))
{
    DbQuery::execute(db,
                     QStringLiteral("insert into sy_msg (msg, fillUserName, filltime, toUserId, dealstatus) "
                                    "values (:msg, :sender, :filed, :to, :status)"),
                     {{QStringLiteral("msg"), title},
                      {QStringLiteral("sender"), QStringLiteral("赵强")},
                      {QStringLiteral("filed"), filed.toString(TimeFormat)},
                      {QStringLiteral("to"), toUser},
                      {QStringLiteral("status"), status}});
    return DbQuery::scalar(db, QStringLiteral("select max(id) from sy_msg")).toLongLong();
}

// Collects every row's text from the visible column whose header equals caption; a hidden column
// with the same caption is skipped, and no match gives an empty list.
QStringList gridColumn(QTableView *grid, const QString &caption)
{
    QStringList values;
    QAbstractItemModel *model = grid->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (grid->isColumnHidden(column) || model->headerData(column, Qt::Horizontal).toString() != caption)
            continue;
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->index(row, column).data().toString();
    }
    return values;
}

// Builds a local date-time relative to today, for example at(-3, 00:00) is midnight three days
// ago, so the seeded rows move with the clock and the dialog's default range stays comparable.
QDateTime at(int days, const QTime &time)
{
    return QDateTime(QDate::currentDate().addDays(days), time);
}

} // namespace

class TestMsgDialogs : public QObject
{
    Q_OBJECT

private slots:
    void historyColumns();
    void historyDates_data();
    void historyDates();
    void historyError();
    void confirmationLayout();
    void confirmationAnswers_data();
    void confirmationAnswers();
    void confirmationKeyboard_data();
    void confirmationKeyboard();
    void confirm_data() { TestDatabase::addBackendColumn(); }
    void confirm();
    void confirmWithoutRow_data() { TestDatabase::addBackendColumn(); }
    void confirmWithoutRow();
};

// Checks the opening date range (three days back to today) and the visible columns in on-screen
// order. The header is walked by visual index, so a reordered or hidden column changes the caption
// and width lists.
void TestMsgDialogs::historyColumns()
{
    TestDatabase test(DbBackend::Sqlite);
    FakeLauncher launcher(&test.db());
    launcher.loginContext.userId = User;
    addMessage(test.db(), User, at(0, QTime(9, 0)), QStringLiteral("订单已排产"));
    TfrmMsgList dialog(launcher);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("历史消息记录"));
    QCOMPARE(dialog.begDate->date(), QDate::currentDate().addDays(-3));
    QCOMPARE(dialog.endDate->date(), QDate::currentDate());
    dialog.QueryMsgList();

    QStringList captions;
    QList<int> widths;
    QHeaderView *header = dialog.cxGrid1->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (dialog.cxGrid1->isColumnHidden(column))
            continue;
        captions << dialog.cxGrid1->model()->headerData(column, Qt::Horizontal).toString();
        widths << dialog.cxGrid1->columnWidth(column);
    }
    QCOMPARE(captions, (QStringList{"消息时间", "发起者", "消息标题", "状态"}));
    QCOMPARE(widths, (QList<int>{164, 148, 315, 136}));
    QCOMPARE(gridColumn(dialog.cxGrid1, QStringLiteral("消息标题")), QStringList{QStringLiteral("订单已排产")});
    QCOMPARE(gridColumn(dialog.cxGrid1, QStringLiteral("状态")), QStringList{QStringLiteral("待处理")});
}

// In every row the titles are newest first and never include the other user's message. For example
// "with tomorrow" runs from today to tomorrow and takes the 00:00:00 message of tomorrow, while
// "start after end" matches nothing.
void TestMsgDialogs::historyDates_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<int>("fromDay"); // days from today; 99 keeps the dialog's own date
    QTest::addColumn<int>("toDay");
    QTest::addColumn<QStringList>("titles");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // The dialog's own range: three days ago up to the end of today.
        QTest::addRow("%s opened", name) << backend << 99 << 99 << QStringList{"today late", "three days ago early"};
        QTest::addRow("%s one day", name) << backend << -4 << -4 << QStringList{"four days ago late"};
        QTest::addRow("%s today only", name) << backend << 0 << 0 << QStringList{"today late"};
        QTest::addRow("%s start after end", name) << backend << 0 << -3 << QStringList{};
        QTest::addRow("%s with tomorrow", name) << backend << 0 << 1 << QStringList{"tomorrow early", "today late"};
    }
}

void TestMsgDialogs::historyDates()
{
    QFETCH(DbBackend, backend);
    QFETCH(int, fromDay);
    QFETCH(int, toDay);
    QFETCH(QStringList, titles);
    TestDatabase test(backend);
    Database &db = test.db();
    addMessage(db, User, at(-4, QTime(23, 59, 59)), QStringLiteral("four days ago late"));
    addMessage(db, User, at(-3, QTime(0, 0, 0)), QStringLiteral("three days ago early"));
    addMessage(db, User, at(0, QTime(23, 59, 59)), QStringLiteral("today late"));
    addMessage(db, User, at(1, QTime(0, 0, 0)), QStringLiteral("tomorrow early"));
    addMessage(db, QStringLiteral("ZHAOQ"), at(0, QTime(12, 0)), QStringLiteral("someone else's"));

    FakeLauncher launcher(&db);
    launcher.loginContext.userId = User;
    TfrmMsgList dialog(launcher);
    // For a chosen range the dates are set first and Tsave is clicked to re-run the query. Waiting
    // for the footer text first lets the query started by show() finish, so the grid checked below
    // comes from the click.
    if (fromDay != 99) {
        dialog.begDate->setDate(QDate::currentDate().addDays(fromDay));
        dialog.endDate->setDate(QDate::currentDate().addDays(toDay));
        dialog.show();
        QTRY_VERIFY(dialog.footerCount->text() != QString());
        QTest::mouseClick(dialog.Tsave, Qt::LeftButton);
    } else {
        dialog.show();
    }
    // The footer shows the row count as plain text, so it has to match the number of expected
    // titles, "0" for an empty range.
    QTRY_COMPARE(gridColumn(dialog.cxGrid1, QStringLiteral("消息标题")), titles);
    QCOMPARE(dialog.footerCount->text(), QString::number(titles.size()));
}

void TestMsgDialogs::historyError()
{
    // Without the procedure the call fails: the default error box shows it, the grid is empty.
    TestDatabase test(DbBackend::Sqlite);
    addMessage(test.db(), User, at(0, QTime(9, 0)), QStringLiteral("订单已排产"));
    FakeLauncher launcher(&test.db());
    launcher.loginContext.userId = User;
    TfrmMsgList dialog(launcher);
    dialog.show();
    QTRY_COMPARE(dialog.footerCount->text(), QStringLiteral("1"));
    // Dropping the table makes the next query fail. The test expects exactly one message box, with
    // the footer and grid reset to empty rather than keeping the row from the first query.
    DbQuery::execute(test.db(), QStringLiteral("drop table sy_msg"));
    MessageRecorder boxes;
    QTest::mouseClick(dialog.Tsave, Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(dialog.footerCount->text(), QStringLiteral("0"));
    QCOMPARE(dialog.cxGrid1->model()->rowCount(), 0);
}

// The reply dialog has a fixed 539 by 254 size (minimum equals maximum), no title and only a close
// button in its frame, and the reply memo takes the focus once shown.
void TestMsgDialogs::confirmationLayout()
{
    FakeLauncher launcher;
    TfrmMsgQr dialog(launcher);
    QCOMPARE(dialog.size(), QSize(539, 254));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.windowTitle(), QString());
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog.cxGroupBox1->title(), QStringLiteral("回复留言"));
    QCOMPARE(dialog.cxButton2->text(), QStringLiteral("回复确认"));
    QCOMPARE(dialog.cxButton1->text(), QStringLiteral("放弃回复"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.cxMemo1));
}

void TestMsgDialogs::confirmationAnswers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::newRow("confirm reply") << QStringLiteral("cxButton2") << int(QDialog::Accepted);
    QTest::newRow("give up reply") << QStringLiteral("cxButton1") << int(QDialog::Rejected);
    QTest::newRow("close box") << QStringLiteral("close") << int(QDialog::Rejected);
    QTest::newRow("escape") << QStringLiteral("escape") << int(QDialog::Rejected);
}

// The single-shot timer fires inside exec()'s event loop, so the typing and the chosen action
// happen while the dialog is modal. exec() returns Accepted only for cxButton2; every other way
// out rejects. The reply text is still there after the dialog closes.
void TestMsgDialogs::confirmationAnswers()
{
    QFETCH(QString, action);
    QFETCH(int, result);
    FakeLauncher launcher;
    TfrmMsgQr dialog(launcher);
    QTimer::singleShot(0, &dialog, [&] {
        dialog.cxMemo1->insertPlainText(QStringLiteral("已知悉"));
        if (action == u"close")
            dialog.close();
        else if (action == u"escape")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(action), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(dialog.cxMemo1->toPlainText(), QStringLiteral("已知悉"));
}

// The tab count picks the button. One Tab from the memo reaches cxButton2 (accept), and two reach
// cxButton1 (reject).
void TestMsgDialogs::confirmationKeyboard_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("result");
    QTest::newRow("confirm reply") << 1 << int(QDialog::Accepted);
    QTest::newRow("give up reply") << 2 << int(QDialog::Rejected);
}

// Enter in the reply starts a new line; Tab leaves the reply for "回复确认", then
// "放弃回复", and Enter presses the focused button.
void TestMsgDialogs::confirmationKeyboard()
{
    QFETCH(int, tabs);
    QFETCH(int, result);
    FakeLauncher launcher;
    TfrmMsgQr dialog(launcher);
    bool openAfterEnter = false;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.cxMemo1->setFocus();
        // Return inside the memo has to insert a line break and leave the dialog open.
        // openAfterEnter records that, and the memo text ends up as a single newline.
        QTest::keyClick(dialog.cxMemo1, Qt::Key_Return);
        openAfterEnter = dialog.isVisible();
        for (int n = 0; n < tabs; ++n)
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(dialog.exec(), result);
    QVERIFY(openAfterEnter);
    QCOMPARE(dialog.cxMemo1->toPlainText(), QStringLiteral("\n"));
}

// Confirms one of two messages and checks that only that row changes. The status becomes handled,
// the user id and name are stored trimmed, and the time lies inside a bracket read from the
// database clock before and after the call.
void TestMsgDialogs::confirm()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();
    if (backend == DbBackend::Postgres) {
        // The server's clock, hours away from the workstation's: only a time taken from
        // the server lands inside the server's before/after bracket.
        DbQuery::execute(db, QStringLiteral("set time zone 'Pacific/Kiritimati'"));
    }
    const qint64 id = addMessage(db, User, at(0, QTime(9, 0)), QStringLiteral("订单已排产"));
    const qint64 other = addMessage(db, User, at(0, QTime(9, 5)), QStringLiteral("其他消息"));
    // The dialect's current-time expression is read through a select, so before and after are in
    // the database's clock and zone, not the workstation's.
    const QString now = db.dialect().currentDateTime();
    const QDateTime before = DbQuery::scalar(db, QStringLiteral("select ") + now).toDateTime();
    QVERIFY(MessageQueries::confirm(db, id, QStringLiteral(" LIXM "), QStringLiteral("李晓梅 ")));
    const QDateTime after = DbQuery::scalar(db, QStringLiteral("select ") + now).toDateTime();

    QSqlQuery row = DbQuery::run(db, QStringLiteral("select dealstatus, qruserid, qruserName, qrtime from sy_msg where id = :id"),
                                 {{QStringLiteral("id"), id}});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("已处理"));
    QCOMPARE(row.value(1).toString(), QStringLiteral("LIXM"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("李晓梅"));
    const QDateTime confirmed = row.value(3).toDateTime();
    // One second of slack on each side allows for stored times cut to whole seconds.
    QVERIFY2(confirmed >= before.addSecs(-1) && confirmed <= after.addSecs(1), qPrintable(confirmed.toString(TimeFormat)));
    if (backend == DbBackend::Postgres)
        QVERIFY(qAbs(confirmed.secsTo(QDateTime::currentDateTime())) > 3600);
    QSqlQuery untouched = DbQuery::run(db, QStringLiteral("select dealstatus from sy_msg where id = :id"),
                                       {{QStringLiteral("id"), other}});
    QCOMPARE(ResultRows::rows(untouched), (QList<QStringList>{{QStringLiteral("待处理")}}));
}

// Confirming an id that no longer exists reports false and does not create a row, so the table
// stays empty.
void TestMsgDialogs::confirmWithoutRow()
{
    QFETCH(DbBackend, backend);
    TestDatabase test(backend);
    Database &db = test.db();
    const qint64 id = addMessage(db, User, at(0, QTime(9, 0)), QStringLiteral("订单已排产"));
    DbQuery::execute(db, QStringLiteral("delete from sy_msg where id = :id"), {{QStringLiteral("id"), id}});
    QVERIFY(!MessageQueries::confirm(db, id, User, QStringLiteral("李晓梅")));
    QCOMPARE(DbQuery::scalar(db, QStringLiteral("select count(*) from sy_msg")).toInt(), 0);
}

QTEST_MAIN(TestMsgDialogs)
#include "tst_msgdialogs.moc"
