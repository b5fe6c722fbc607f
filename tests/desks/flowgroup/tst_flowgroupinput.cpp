/*
 * Drives the flow-group input dialog against a real database on each backend the fixture offers.
 * Each test builds a fresh FlowGroupFixture and starts a MessageRecorder before the dialog exists,
 * so any message raised while it loads is captured. It then wraps the dialog in the local Dialog
 * helper, fills or clicks controls, and reads the resulting rows back through the fixture. Picture
 * choices are answered from the helper's queue, so a test must enqueue a path before clicking a
 * browse button or picture name field. Data functions give one row per backend, plus a
 * PostgreSQL-only row for counter overflow.
 */
#include "FlowGroupFixture.h"
#include "MessageRecorder.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "desks/U_FlowGroupInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQueue>
#include <QTest>

// The flow-group dialog on a real database: a new group with a number from Get_SY_MaxBH,
// changes to a group with its pictures, and what the user is told when something fails.
class tst_FlowGroupInput : public QObject
{
    Q_OBJECT

private slots:
    void newGroupTakesTheNextNumber_data();
    void newGroupTakesTheNextNumber();
    // These data functions add only the backend column, so each test runs once per backend with
    // nothing else varied.
    void emptyNameIsRefused_data() { TestDatabase::addBackendColumn(); }
    void emptyNameIsRefused();
    void modifyShowsAndKeepsPictures_data();
    void modifyShowsAndKeepsPictures();
    void unreadablePictureFileIsReported_data() { TestDatabase::addBackendColumn(); }
    void unreadablePictureFileIsReported();
    void serialNumberFailureWritesNothing_data();
    void serialNumberFailureWritesNothing();
    void failedInsertGivesTheNumberBack_data() { TestDatabase::addBackendColumn(); }
    void failedInsertGivesTheNumberBack();
    // keyboard has no data function; it runs once, on SQLite only.
    void keyboard();
};

namespace {

// A dialog shown over the fixture, answering each picture choice from a queue.
struct Dialog
{
    // An empty groupId opens the dialog for a new group; a non-empty one opens an existing group.
    // The id is set before show because the tests read the loaded fields as soon as construction
    // returns.
    explicit Dialog(FlowGroupFixture &fixture, const QString &groupId = QString())
        : form(fixture.launcher())
    {
        form.fGroupId = groupId;
        // The lambda captures this, so a Dialog must stay where it was built. An empty queue
        // answers with an empty string.
        form.setPictureChooser([this](QWidget *) { return chosen.isEmpty() ? QString() : chosen.dequeue(); });
        form.show();
    }

    template<typename T>
    T *child(const char *name)
    {
        // Widgets are looked up by object name. A renamed control stops the test with a message
        // instead of dereferencing null.
        T *widget = form.findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("The dialog has no %s", name);
        return widget;
    }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(name); }
    void click(const char *button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    // A label whose pixmap is set counts as a shown preview.
    bool previewShown(const char *label) { return !child<QLabel>(label)->pixmap().isNull(); }

    TfrmFlowGroupInput form;
    QQueue<QString> chosen;
};

} // namespace

// pictures holds the normal and hot file names in that order, with "" meaning none chosen.
// storedCaption and storedOrder are the values expected back in the row.
void tst_FlowGroupInput::newGroupTakesTheNextNumber_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QStringList>("pictures"); // normal, hot; empty for none
    QTest::addColumn<QString>("storedCaption");
    QTest::addColumn<int>("storedOrder");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s name only", name) << backend << "新流程" << "8" << "全部" << true << QStringList{"", ""} << "新流程" << 8;
        // Caption and order carry spaces here, yet "外贸流程" and 4 are expected back. The dialog is
        // therefore expected to trim both before saving.
        QTest::addRow("%s both pictures", name)
            << backend << " 外贸流程 " << " 4 " << "纺织外贸" << false << QStringList{"wm_n.bmp", "wm_h.bmp"} << "外贸流程" << 4;
        // An empty order is expected to be stored as 0. Only the hot picture is chosen, so the
        // normal side must stay NULL.
        QTest::addRow("%s highlighted picture only", name)
            << backend << "仓储" << "" << "全部" << true << QStringList{"", "ck_h.bmp"} << "仓储" << 0;
        QTest::addRow("%s name of blanks", name) << backend << "   " << "1" << "全部" << true << QStringList{"", ""} << "" << 1;
        // An order that is not a number, "abc", is also expected as 0.
        QTest::addRow("%s order not a number", name) << backend << "财务" << "abc" << "全部" << true << QStringList{"", ""} << "财务" << 0;
    }
}

void tst_FlowGroupInput::newGroupTakesTheNextNumber()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, caption);
    QFETCH(QString, order);
    QFETCH(QString, system);
    QFETCH(bool, visible);
    QFETCH(QStringList, pictures);
    QFETCH(QString, storedCaption);
    QFETCH(int, storedOrder);
    FlowGroupFixture fixture(backend);
    MessageRecorder messages;
    Dialog dialog(fixture);
    // A new group is expected to start with System set to "全部", checked before the test changes
    // it.
    QCOMPARE(dialog.child<QComboBox>("System")->currentText(), QStringLiteral("全部"));
    dialog.edit("flowCaption")->setText(caption);
    dialog.edit("OrderIdx")->setText(order);
    dialog.child<QComboBox>("System")->setCurrentText(system);
    dialog.child<QCheckBox>("IsVisible")->setChecked(visible);
    const char *browse[] = {"normalPicBrowse", "hotPicBrowse"};
    const char *preview[] = {"Image1", "Image2"};
    // For each chosen side, the full path is enqueued and then the browse button is clicked. The
    // preview must appear immediately, before anything is saved.
    for (int i : {0, 1}) {
        if (pictures.at(i).isEmpty())
            continue;
        dialog.chosen.enqueue(FlowGroupFixture::picturePath(pictures.at(i)));
        dialog.click(browse[i]);
        QVERIFY(dialog.previewShown(preview[i]));
    }
    dialog.click("btnNewSys");

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(dialog.form.result(), int(QDialog::Accepted));
    // The fixture's counter is 3, so the expected new id is fg004.
    const QString id = QStringLiteral("fg004");
    QCOMPARE(fixture.value(id, QStringLiteral("flowName")).toString(), storedCaption);
    QCOMPARE(fixture.value(id, QStringLiteral("flowCaption")).toString(), storedCaption);
    QCOMPARE(fixture.value(id, QStringLiteral("System")).toString(), system);
    QCOMPARE(fixture.value(id, QStringLiteral("OrderIdx")).toInt(), storedOrder);
    QCOMPARE(fixture.value(id, QStringLiteral("Visible")).toInt(), visible ? 1 : 0);
    const char *names[] = {"normalPicName", "hotPicName"};
    const char *columns[] = {"normalPic", "hotPic"};
    for (int i : {0, 1}) {
        // The chooser returned a full path, but only the bare file name is expected in the name
        // column.
        QCOMPARE(fixture.value(id, QLatin1String(names[i])).toString(), pictures.at(i));
        const QVariant stored = fixture.value(id, QLatin1String(columns[i]));
        // A side with no chosen picture must store NULL, not an empty blob.
        if (pictures.at(i).isEmpty())
            QVERIFY2(stored.isNull(), columns[i]);
        else
            QCOMPARE(stored.toByteArray(), FlowGroupFixture::pictureBytes(pictures.at(i)));
    }
    // Three seeded rows plus exactly one new one.
    QCOMPARE(fixture.count(QStringLiteral("select count(*) from SY_flowGroup")), 4);
}

// Only the order is filled, so the caption stays empty.
void tst_FlowGroupInput::emptyNameIsRefused()
{
    QFETCH(DbBackend, backend);
    FlowGroupFixture fixture(backend);
    MessageRecorder messages;
    Dialog dialog(fixture);
    dialog.edit("OrderIdx")->setText(QStringLiteral("5"));
    dialog.click("btnNewSys");
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().text, QStringLiteral("请输入流程组名称!"));
    QCOMPARE(messages.last().caption, QStringLiteral("错误"));
    QCOMPARE(messages.last().icon, MessageIcon::Error);
    QVERIFY(dialog.form.isVisible());
    // The row count is unchanged, and the counter still reads 3. No number is used up when
    // validation refuses the save.
    QCOMPARE(fixture.count(QStringLiteral("select count(*) from SY_flowGroup")), 3);
    QCOMPARE(fixture.count(QStringLiteral("select MaxNo from SY_MaxBH")), 3);
}

// shown lists caption, order, system, and the normal and hot picture names as the dialog should
// display them after loading.
void tst_FlowGroupInput::modifyShowsAndKeepsPictures_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("groupId");
    QTest::addColumn<QString>("newHotPicture");
    QTest::addColumn<QStringList>("shown"); // caption, order, system, names of both pictures
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("previews");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // The id is passed with surrounding spaces; the dialog is still expected to load fg001.
        QTest::addRow("%s pictures kept", name) << backend << " fg001 " << ""
                                                << QStringList{"销售流程", "2", "全部", "xs_n.bmp", "xs_h.bmp"} << true << true;
        QTest::addRow("%s highlighted picture replaced", name)
            << backend << "fg001" << "cg_h.bmp" << QStringList{"销售流程", "2", "全部", "xs_n.bmp", "xs_h.bmp"} << true << true;
        QTest::addRow("%s hidden group without pictures", name)
            << backend << "fg002" << "" << QStringList{"采购流程", "1", "纺织外贸", "", ""} << false << false;
        // The stored pictures are gone and no file is there: the group still saves, its
        // picture names and (null) pictures stay as they are.
        QTest::addRow("%s stored pictures missing", name)
            << backend << "fg003" << "" << QStringList{"生产流程", "3", "全部", "gone_n.bmp", "gone_h.bmp"} << false << false;
    }
}

void tst_FlowGroupInput::modifyShowsAndKeepsPictures()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, groupId);
    QFETCH(QString, newHotPicture);
    QFETCH(QStringList, shown);
    QFETCH(bool, visible);
    QFETCH(bool, previews);
    FlowGroupFixture fixture(backend);
    // The fixture queries use the trimmed id, while the dialog gets the raw groupId.
    const QString id = groupId.trimmed();
    // The stored bytes are captured before the dialog opens so that later comparisons prove the
    // save left them unchanged. For fg002 and fg003 these are null arrays.
    const QByteArray normalBefore = fixture.value(id, QStringLiteral("normalPic")).toByteArray();
    const QByteArray hotBefore = fixture.value(id, QStringLiteral("hotPic")).toByteArray();
    MessageRecorder messages;
    Dialog dialog(fixture, groupId);

    QCOMPARE(QStringList({dialog.edit("flowCaption")->text(), dialog.edit("OrderIdx")->text(),
                          dialog.child<QComboBox>("System")->currentText(), dialog.edit("normalPicName")->text(),
                          dialog.edit("hotPicName")->text()}),
             shown);
    QCOMPARE(dialog.child<QCheckBox>("IsVisible")->isChecked(), visible);
    QCOMPARE(dialog.previewShown("Image1"), previews);
    QCOMPARE(dialog.previewShown("Image2"), previews);
    // When previews show, each stored blob is expected to have been written to image/flow/<name>
    // in the program folder, byte for byte.
    if (previews) {
        // Written out for this workstation under the program folder.
        QCOMPARE(fixture.programFolder().readFile(QStringLiteral("image/flow/") + shown.at(3)), normalBefore);
        QCOMPARE(fixture.programFolder().readFile(QStringLiteral("image/flow/") + shown.at(4)), hotBefore);
    }

    dialog.edit("flowCaption")->setText(QStringLiteral("改名流程"));
    if (!newHotPicture.isEmpty()) {
        dialog.chosen.enqueue(FlowGroupFixture::picturePath(newHotPicture));
        // Clicking the hotPicName field itself, not a button, is expected to open the chooser and
        // replace the name.
        QTest::mouseClick(dialog.edit("hotPicName"), Qt::LeftButton);
        QCOMPARE(dialog.edit("hotPicName")->text(), newHotPicture);
    }
    dialog.click("btnNewSys");

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(dialog.form.result(), int(QDialog::Accepted));
    QCOMPARE(fixture.value(id, QStringLiteral("flowCaption")).toString(), QStringLiteral("改名流程"));
    QCOMPARE(fixture.value(id, QStringLiteral("flowName")).toString(), QStringLiteral("改名流程"));
    // The normal side is never touched, so both its name and its bytes must match what was loaded.
    QCOMPARE(fixture.value(id, QStringLiteral("normalPicName")).toString(), shown.at(3));
    QCOMPARE(fixture.value(id, QStringLiteral("normalPic")).toByteArray(), normalBefore);
    // Equal byte arrays do not distinguish NULL from empty, so nullness is compared separately.
    QCOMPARE(fixture.value(id, QStringLiteral("normalPic")).isNull(), normalBefore.isNull());
    if (newHotPicture.isEmpty()) {
        QCOMPARE(fixture.value(id, QStringLiteral("hotPicName")).toString(), shown.at(4));
        QCOMPARE(fixture.value(id, QStringLiteral("hotPic")).toByteArray(), hotBefore);
    } else {
        QCOMPARE(fixture.value(id, QStringLiteral("hotPicName")).toString(), newHotPicture);
        QCOMPARE(fixture.value(id, QStringLiteral("hotPic")).toByteArray(), FlowGroupFixture::pictureBytes(newHotPicture));
    }
    // Modifying a group adds no row and leaves the counter at 3.
    QCOMPARE(fixture.count(QStringLiteral("select count(*) from SY_flowGroup")), 3);
    QCOMPARE(fixture.count(QStringLiteral("select MaxNo from SY_MaxBH")), 3);
}

// A file of the picture's name that is no picture: the controls keep what was filled.
void tst_FlowGroupInput::unreadablePictureFileIsReported()
{
    QFETCH(DbBackend, backend);
    FlowGroupFixture fixture(backend);
    // Garbage is planted before the dialog is built, at the path where fg001's normal picture is
    // otherwise found written out.
    fixture.programFolder().writeFile(QStringLiteral("image/flow/xs_n.bmp"), QByteArray("not a bitmap"));
    MessageRecorder messages;
    Dialog dialog(fixture, QStringLiteral("fg001"));
    // Exactly one message is expected, raised while the dialog loads.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("初始化发生错误!")});
    QCOMPARE(messages.last().caption, QStringLiteral("提示信息"));
    QCOMPARE(dialog.edit("flowCaption")->text(), QStringLiteral("销售流程"));
    QCOMPARE(dialog.edit("hotPicName")->text(), QStringLiteral("xs_h.bmp"));
    // Only the normal preview, whose file is broken, is checked to be empty.
    QVERIFY(!dialog.previewShown("Image1"));
}

void tst_FlowGroupInput::serialNumberFailureWritesNothing_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("breakage");
    for (const auto &[name, backend] : TestDatabase::backends())
        QTest::addRow("%s counter table missing", name) << backend << "drop table SY_MaxBH";
    // PostgreSQL counts in a 32-bit integer: one more than its largest value fails.
    QTest::addRow("postgres counter at its limit") << DbBackend::Postgres << "update SY_MaxBH set MaxNo = 2147483647";
}

void tst_FlowGroupInput::serialNumberFailureWritesNothing()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, breakage);
    FlowGroupFixture fixture(backend);
    // The breakage runs on the seeded database before the dialog opens, so the failure comes from
    // fetching the number at save time.
    DbQuery::execute(fixture.db(), breakage);
    MessageRecorder messages;
    Dialog dialog(fixture);
    dialog.edit("flowCaption")->setText(QStringLiteral("新流程"));
    // A normal picture is chosen so that the failed save has picture data pending. Still nothing
    // may be written.
    dialog.chosen.enqueue(FlowGroupFixture::picturePath(QStringLiteral("sc_n.bmp")));
    dialog.click("normalPicBrowse");
    dialog.click("btnNewSys");

    // Two messages in this order: the counter failure naming prefix fg, then the dialog's
    // numbering error. Only the last one's caption is checked.
    QCOMPARE(messages.texts(), QStringList({"无法生成自动编号(fg)", "获取编号发生错误!"}));
    QCOMPARE(messages.last().caption, QStringLiteral("提示信息"));
    QVERIFY(dialog.form.isVisible());
    // A depth of 0 shows the transaction opened for the save was ended after the failure.
    QCOMPARE(fixture.db().transactionDepth(), 0);
    QCOMPARE(fixture.count(QStringLiteral("select count(*) from SY_flowGroup")), 3);
    // The connection is usable again: the transaction was closed.
    DbQuery::execute(fixture.db(), QStringLiteral("delete from SY_flowGroup where groupId = 'fg002'"));
    // Dropping from 3 to 2 confirms the delete actually ran.
    QCOMPARE(fixture.count(QStringLiteral("select count(*) from SY_flowGroup")), 2);
}

// The counter hands out an id that is already taken: the insert fails, and the counter
// goes back with the rest of the transaction.
void tst_FlowGroupInput::failedInsertGivesTheNumberBack()
{
    QFETCH(DbBackend, backend);
    FlowGroupFixture fixture(backend);
    // With the counter at 0, the next number is 1. That gives fg001, which the fixture already
    // seeded, so the insert fails.
    DbQuery::execute(fixture.db(), QStringLiteral("update SY_MaxBH set MaxNo = 0"));
    MessageRecorder messages;
    Dialog dialog(fixture);
    dialog.edit("flowCaption")->setText(QStringLiteral("新流程"));
    dialog.click("btnNewSys");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存发生错误!")});
    QCOMPARE(messages.last().caption, QStringLiteral("提示信息"));
    QVERIFY(dialog.form.isVisible());
    // The counter is back at 0: its increment was rolled back together with the failed insert.
    QCOMPARE(fixture.count(QStringLiteral("select MaxNo from SY_MaxBH")), 0);
    // The existing fg001 row is left untouched by the failed insert.
    QCOMPARE(fixture.value(QStringLiteral("fg001"), QStringLiteral("flowCaption")).toString(), QStringLiteral("销售流程"));
}

// Tab walks the fields, the picture buttons and the buttons; Enter presses the focused
// button and Escape closes the dialog.
void tst_FlowGroupInput::keyboard()
{
    FlowGroupFixture fixture(DbBackend::Sqlite);
    MessageRecorder messages;
    Dialog dialog(fixture);
    // The window must be active for focusWidget to be non-null and for key clicks to reach it.
    QApplication::setActiveWindow(&dialog.form);
    QVERIFY(QTest::qWaitForWindowActive(&dialog.form));
    QStringList order{QApplication::focusWidget()->objectName()};
    // Seven Tabs from the first focused control collect eight names, starting at flowCaption.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // The picture name fields are not in the expected chain; Tab goes from IsVisible straight to
    // the browse buttons.
    QCOMPARE(order, QStringList({"flowCaption", "OrderIdx", "System", "IsVisible", "normalPicBrowse", "hotPicBrowse",
                                 "btnNewSys", "TClose"}));

    // Return on the focused browse button is expected to press it, which takes the queued
    // cw_h.bmp.
    dialog.child<QPushButton>("hotPicBrowse")->setFocus();
    dialog.chosen.enqueue(FlowGroupFixture::picturePath(QStringLiteral("cw_h.bmp")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.edit("hotPicName")->text(), QStringLiteral("cw_h.bmp"));

    // Escape rejects the dialog, so no row is added and no message is shown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!dialog.form.isVisible());
    QCOMPARE(dialog.form.result(), int(QDialog::Rejected));
    QCOMPARE(fixture.count(QStringLiteral("select count(*) from SY_flowGroup")), 3);
    QCOMPARE(messages.count(), 0);
}

// The moc include is needed because the Q_OBJECT test class is defined in this .cpp file.
QTEST_MAIN(tst_FlowGroupInput)
#include "tst_flowgroupinput.moc"
