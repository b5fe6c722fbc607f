/*
 * Drives the flow-chart designer library through the flow desk's design button, on each database
 * backend. DesignSite seeds the modules, rights, two chart groups and the library, and opens a
 * desk on one group. Each test arms onModal before the click that opens the modal designer, since
 * its steps must run inside that window's event loop. The test then checks the stored rows, the
 * messages and the redrawn desk. chartRowsAsTheDeskReads reads rows through the desk's own query;
 * chart reads every column of every row.
 */
#include "FlowDeskSite.h"
#include "LogRecorder.h"
#include "MessageRecorder.h"
#include "TestPictures.h"
#include "data/DbQuery.h"
#include "widgets/FlowChart.h"
#include "desks/FlowDeskQueries.h"
#include "desks/U_FlowDeskMain.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// A program folder holding the real designer library, a database with two sales modules
// and two charted flow groups, and the flow desk's launch seam for the administrator.
class DesignSite : public FlowDeskSite
{
public:
    // The seed gives ADMIN a right on every sub-module, logs ADMIN in with the final flag set, and
    // charts flow_bit_1 in both groups. Editing fg001 can then be checked against an fg002 row of
    // the same name.
    explicit DesignSite(DbBackend backend)
        : FlowDeskSite(backend)
    {
        exec(QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M01', '销售管理', 1)"));
        exec(QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                            " values ('M01', 'S01', '销售订单', 'Demomods.dll', 1, 0, 1, 1),"
                            " ('M01', 'S02', '销售报表', 'Demomods.dll', 2, 0, 2, 1)"));
        // The select copies whatever SY_ModuleSub holds, so both sub-modules inserted just above
        // get a right row.
        exec(QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID)"
                            " select 'ADMIN', ModuleID, ModuleSubID from SY_ModuleSub"));
        for (const QString &group : {QStringLiteral("fg001"), QStringLiteral("fg002")})
            addGroup(group, QStringLiteral("销售流程 ") + group, 1);
        // Only the fg001 row links to M01S02; the saved row must keep that link after the item is
        // moved and renamed.
        addChartItem({.groupId = QStringLiteral("fg001"), .name = QStringLiteral("flow_bit_1"),
                      .caption = QStringLiteral("旧标题"), .link = QStringLiteral("M01S02")});
        addChartItem({.groupId = QStringLiteral("fg002"), .name = QStringLiteral("flow_bit_1"), .caption = QStringLiteral("另一组")});
        logIn(QStringLiteral("ADMIN"), QStringLiteral("管理员"), true);
        installShippedPlugin(folder, QStringLiteral("Vennick"), QStringLiteral("Vennick.so"));
    }

    // The desk with the group chosen.
    std::unique_ptr<TfrmFlowDeskMain> openDesk(const QString &groupId)
    {
        // If the group cannot be chosen, this only warns and still returns the desk, so a missing
        // group shows up in the later checks.
        std::unique_ptr<TfrmFlowDeskMain> desk = FlowDeskSite::openDesk();
        if (!chooseGroup(*desk, groupId))
            qWarning("The desk has no group %s.", qPrintable(groupId));
        return desk;
    }

    // Every stored column of both groups' charts, one line a row, in a fixed order.
    QStringList chart()
    {
        // Ordering by groupId and then itemName makes the list comparable across backends and
        // across saves, whatever order the rows were inserted in.
        QSqlQuery query = DbQuery::run(test.db(), QStringLiteral("select * from sy_flowGroup_ctrls order by groupId, itemName"));
        QStringList rows;
        while (query.next()) {
            QStringList values;
            // Every column of the record is taken, so a change to any stored field, not only
            // geometry or caption, makes two snapshots differ.
            for (int c = 0; c < query.record().count(); ++c)
                values.append(query.value(c).toString().trimmed());
            rows.append(values.join(u'|'));
        }
        return rows;
    }
};

template <typename T>
T *child(QWidget *parent, const QString &name)
{
    // A missing child gives a warning naming its type and name and returns null, so the caller's
    // next check fails with a hint in the log.
    T *found = parent->findChild<T *>(name);
    if (!found)
        qWarning("No %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

// Runs steps on the modal window that the next action opens, once it is shown; the window
// is closed afterwards if the steps left it open, so that a failing check cannot hang the test.
void onModal(std::function<void(QWidget &)> steps, bool *seen = nullptr)
{
    // A zero timer fires once the next event loop runs, which is the loop the modal window starts.
    // The action that opens the window must therefore follow this call.
    QTimer::singleShot(0, [steps, seen] {
        QWidget *modal = QApplication::activeModalWidget();
        // When nothing is modal at that point, the flag is left false and the steps are skipped;
        // callers verify the flag after the action.
        if (seen)
            *seen = modal != nullptr;
        if (!modal)
            return;
        // The guard turns null if the steps destroy the window. The close below then does nothing
        // instead of touching a deleted widget.
        QPointer<QWidget> guard(modal);
        steps(*modal);
        // The window is rejected only while it is still shown and still the active modal one. A
        // nested dialog left open by the steps is therefore not pushed aside by closing its
        // parent.
        if (auto *dialog = qobject_cast<QDialog *>(guard.data()); dialog && dialog->isVisible()
            && QApplication::activeModalWidget() == dialog)
            dialog->reject();
    });
}

void openDesigner(TfrmFlowDeskMain &desk)
{
    QTest::mouseClick(desk.findChild<QPushButton *>(QStringLiteral("cxLabel_set")), Qt::LeftButton);
}

QToolButton *canvasButton(QWidget &designer, const QString &name)
{
    // Only direct children of the canvas are searched. Another widget in the designer with the
    // same name is not picked up.
    return child<QWidget>(&designer, QStringLiteral("canvas"))->findChild<QToolButton *>(name, Qt::FindDirectChildrenOnly);
}

// Picks the first sub-module of the first module in the module picker and confirms.
void pickFirstModule(QWidget &picker)
{
    auto *subModules = child<QTableView>(&picker, QStringLiteral("Tv2"));
    // QVERIFY in a void helper only returns from the helper on failure. The failure is still
    // recorded, and onModal then rejects the picker.
    QVERIFY(subModules && subModules->model()->rowCount() > 0);
    // The row moves to 0 while the current column is kept, so the Return key acts on a valid
    // index.
    subModules->setCurrentIndex(subModules->model()->index(0, subModules->currentIndex().column()));
    subModules->setFocus();
    QTest::keyClick(subModules, Qt::Key_Return);
    // The button is found by its caption. If Return has already closed the picker, clicking a
    // hidden button should leave the result unchanged.
    for (QPushButton *button : picker.findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("确定"))
            button->click();
}

// Accepts the file dialog that the button opens with the file chosen.
void chooseFile(QPushButton *button, const QString &file)
{
    bool seen = false;
    onModal(
        [file](QWidget &modal) {
            auto *files = qobject_cast<QFileDialog *>(&modal);
            QVERIFY(files);
            files->selectFile(file);
            // The dialog's accept is invoked through the meta-object, which queues nothing and
            // runs it at once.
            QMetaObject::invokeMethod(files, "accept");
        },
        &seen);
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked after the click returns: a false flag means the button opened no modal window.
    QVERIFY(seen);
}

// Moves flow_bit_1 by mouse and keys, widens it, adds flow_bit_2, links it to the first
// module and gives it a bitmap, and adds a picture from a PNG file.
void designChart(QWidget &designer, const QString &bitmapFile, const QString &pngFile)
{
    QWidget *canvas = child<QWidget>(&designer, QStringLiteral("canvas"));
    QToolButton *bit1 = canvasButton(designer, QStringLiteral("flow_bit_1"));
    QVERIFY(canvas && bit1);
    // Drawn as the desk draws the row.
    QVERIFY(bit1->isVisible());
    QCOMPARE(bit1->text(), QStringLiteral("旧标题"));
    // The seeded geometry is expected unchanged: left 200, top 40, and a 73 by 65 size.
    QCOMPARE(bit1->geometry(), QRect(200, 40, 73, 65));

    // Pressing at (30,30) and releasing at (80,60) drags by (50,30), so the button moves from
    // (200,40) to (250,70) with its size kept.
    QTest::mousePress(bit1, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseMove(bit1, QPoint(80, 60));
    QTest::mouseRelease(bit1, Qt::LeftButton, {}, QPoint(80, 60));
    QCOMPARE(bit1->geometry(), QRect(250, 70, 73, 65));
    // Right nudges the selected item by one pixel (250 to 251); Shift+Down grows its height by one
    // (65 to 66) instead of moving it.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(bit1->geometry(), QRect(251, 70, 73, 66));
    child<QSpinBox>(&designer, QStringLiteral("width"))->setValue(90);
    QCOMPARE(bit1->width(), 90);
    auto *caption = child<QLineEdit>(&designer, QStringLiteral("caption"));
    // Selecting all first makes the typed text replace the old caption rather than add to it.
    caption->selectAll();
    QTest::keyClicks(caption, QStringLiteral("Customers"));
    QCOMPARE(bit1->text(), QStringLiteral("Customers"));

    // A new button takes the next pool name, flow_bit_2, and becomes the selected item shown in
    // itemName.
    QTest::mouseClick(child<QPushButton>(&designer, QStringLiteral("addButton")), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&designer, QStringLiteral("itemName"))->text(), QStringLiteral("flow_bit_2"));
    bool pickerSeen = false;
    onModal(pickFirstModule, &pickerSeen);
    QTest::mouseClick(child<QPushButton>(&designer, QStringLiteral("chooseModule")), Qt::LeftButton);
    QVERIFY(pickerSeen);
    QToolButton *bit2 = canvasButton(designer, QStringLiteral("flow_bit_2"));
    // Linking to the first sub-module, S01, also sets the button's caption to that module's form
    // name.
    QCOMPARE(bit2->text(), QStringLiteral("销售订单"));
    chooseFile(child<QPushButton>(&designer, QStringLiteral("choosePicture")), bitmapFile);
    QVERIFY(!bit2->icon().isNull());

    // Tab goes from item to item, round to the first.
    canvas->setFocus();
    // From flow_bit_2, the last item, Tab wraps round to flow_bit_1.
    QTest::keyClick(canvas, Qt::Key_Tab);
    QCOMPARE(child<QLabel>(&designer, QStringLiteral("itemName"))->text(), QStringLiteral("flow_bit_1"));

    chooseFile(child<QPushButton>(&designer, QStringLiteral("addPicture")), pngFile);
    QCOMPARE(child<QLabel>(&designer, QStringLiteral("itemName"))->text(), QStringLiteral("flow_pic_1"));
    auto *picture = canvas->findChild<QLabel *>(QStringLiteral("flow_pic_1"), Qt::FindDirectChildrenOnly);
    QVERIFY(picture && picture->isVisible());
    // A new picture is placed at (20,20) and sized to the image, which is 40 by 30.
    QCOMPARE(picture->geometry(), QRect(20, 20, 40, 30));
    // Beneath the buttons, as on the desk.
    QVERIFY(canvas->children().indexOf(picture) < canvas->children().indexOf(canvasButton(designer, QStringLiteral("flow_bit_1"))));
}

QStringList chartRowsAsTheDeskReads(DesignSite &site, const QString &groupId)
{
    QStringList rows;
    // The rows come through the desk's own query with its row limit, so the check sees what the
    // desk would draw. It also covers the column names that query returns.
    for (const QSqlRecord &row : FlowDeskQueries::chartRows(site.test.db(), groupId, FlowChart::MaxChartRows))
        rows.append(QStringList{row.value(QStringLiteral("itemName")).toString().trimmed(),
                                row.value(QStringLiteral("itemCaption")).toString().trimmed(),
                                QStringLiteral("%1,%2,%3,%4")
                                    .arg(row.value(QStringLiteral("leftPos")).toInt())
                                    .arg(row.value(QStringLiteral("topPos")).toInt())
                                    .arg(row.value(QStringLiteral("width")).toInt())
                                    .arg(row.value(QStringLiteral("Height")).toInt()),
                                row.value(QStringLiteral("LinkmoduleSubId")).toString().trimmed(),
                                row.value(QStringLiteral("Pic1FileName")).toString().trimmed()}
                        .join(u'|'));
    // Sorting makes the comparison independent of the order in which the query returns rows.
    rows.sort();
    return rows;
}

} // namespace

class tst_vennick : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot adds the backend column, so every test runs once per backend and fetches it
    // with QFETCH.
    void designsAndSaves_data() { TestDatabase::addBackendColumn(); }
    void designsAndSaves();
    void savesTheChartFittedToItsCanvas_data() { TestDatabase::addBackendColumn(); }
    void savesTheChartFittedToItsCanvas();
    void escapeLeavesRowsUnchanged_data() { TestDatabase::addBackendColumn(); }
    void escapeLeavesRowsUnchanged();
    void failingSaveRollsBack_data() { TestDatabase::addBackendColumn(); }
    void failingSaveRollsBack();
    void refusesUserWhoIsNoSuperAdministrator_data() { TestDatabase::addBackendColumn(); }
    void refusesUserWhoIsNoSuperAdministrator();
};

void tst_vennick::designsAndSaves()
{
    QFETCH(DbBackend, backend);
    DesignSite site(backend);
    // The bitmap has a non-ASCII file name; the saved row must keep that name in its image path.
    const QString bitmapFile = site.folder.filePath(QStringLiteral("客户.bmp"));
    QFile picture(bitmapFile);
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(bitmapOfColour(Qt::darkCyan));
    picture.close();
    const QString pngFile = site.folder.filePath(QStringLiteral("arrow.png"));
    QImage arrow(40, 30, QImage::Format_RGB32);
    arrow.fill(Qt::red);
    QVERIFY(arrow.save(pngFile));
    auto desk = site.openDesk(QStringLiteral("fg001"));
    // Taken before designing, so the check after saving shows that the fg002 row of the same name
    // was not touched.
    const QStringList otherGroup = chartRowsAsTheDeskReads(site, QStringLiteral("fg002"));

    MessageRecorder messages;
    bool seen = false;
    onModal(
        [&](QWidget &designer) {
            QCOMPARE(designer.windowTitle(), QStringLiteral("流程设计 - 销售流程 fg001"));
            designChart(designer, bitmapFile, pngFile);
            designer.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&designer));
            // Ctrl+S needs the designer to be the active window; it saves and then closes the
            // window.
            QTest::keyClick(&designer, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(!designer.isVisible());
        },
        &seen);
    openDesigner(*desk);
    QVERIFY(seen);
    QCOMPARE(messages.texts(), QStringList());

    // flow_bit_1 keeps its seeded link and gets no picture path. flow_bit_2 gets the default place
    // 32,32 and size 73 by 65. The PNG's stored name ends in .jpg.
    QCOMPARE(chartRowsAsTheDeskReads(site, QStringLiteral("fg001")),
             (QStringList{QStringLiteral("flow_bit_1|Customers|251,70,90,66|M01S02|"),
                          QStringLiteral("flow_bit_2|销售订单|32,32,73,65|M01S01|image\\flow\\客户.bmp"),
                          QStringLiteral("flow_pic_1||20,20,40,30||image\\flow\\arrow.jpg")}));
    QCOMPARE(chartRowsAsTheDeskReads(site, QStringLiteral("fg002")), otherGroup);
    QSqlQuery stored = DbQuery::run(site.test.db(), QStringLiteral("select Pic1 from sy_flowGroup_ctrls"
                                                                   " where groupId = 'fg001' and itemName = 'flow_bit_2'"));
    QVERIFY(stored.next());
    // The stored bitmap is byte for byte the file written above.
    QCOMPARE(stored.value(0).toByteArray(), bitmapOfColour(Qt::darkCyan));
    // A PNG picture is stored as the JPEG picture its name says.
    stored = DbQuery::run(site.test.db(), QStringLiteral("select Pic1, itemType from sy_flowGroup_ctrls"
                                                         " where groupId = 'fg001' and itemName = 'flow_pic_1'"));
    QVERIFY(stored.next());
    // Decoding with the JPG format forced shows that the bytes are really JPEG data and not the
    // PNG file copied as is.
    QVERIFY(!QImage::fromData(stored.value(0).toByteArray(), "JPG").isNull());
    QCOMPARE(stored.value(1).toString().trimmed(), QStringLiteral("TImage"));

    // The desk read the chart again: the new button shows its picture and opens its module.
    auto *bit2 = desk->findChild<QToolButton *>(QStringLiteral("flow_bit_2"));
    QVERIFY(bit2 && !bit2->isHidden());
    QCOMPARE(bit2->text(), QStringLiteral("销售订单"));
    QCOMPARE(bit2->geometry(), QRect(32, 32, 73, 65));
    QVERIFY(!bit2->icon().isNull());
    QCOMPARE(desk->findChild<QToolButton *>(QStringLiteral("flow_bit_1"))->geometry(), QRect(251, 70, 90, 66));
    auto *deskPicture = desk->canvas()->findChild<QLabel *>(QStringLiteral("flow_pic_1"));
    QVERIFY(deskPicture && !deskPicture->isHidden());
    QCOMPARE(deskPicture->geometry(), QRect(20, 20, 40, 30));
    QVERIFY(!deskPicture->pixmap().isNull());
    // Clicking the redrawn button goes through the desk's launch seam. Exactly one launch with the
    // linked form name shows that the saved link reached the desk.
    QTest::mouseClick(bit2, Qt::LeftButton);
    QCOMPARE(site.launcher.launches.size(), 1);
    QCOMPARE(site.launcher.launches.at(0).values.formName, QStringLiteral("销售订单"));
}

// A row off the canvas is drawn fitted to it and saved so; rows beyond those the desk
// draws are not drawn but saved again, and their names are not given to new items.
void tst_vennick::savesTheChartFittedToItsCanvas()
{
    QFETCH(DbBackend, backend);
    DesignSite site(backend);
    // A negative left and the largest int width put the row outside any canvas; the designer has
    // to fit it back in.
    site.exec(QStringLiteral("update sy_flowGroup_ctrls set leftPos = -5, width = 2147483647 where groupId = 'fg001'"));
    // After flow_bit_1 both by name and by insertion, so that every backend cuts the same rows.
    QStringList names;
    // Three-digit names keep the text order equal to the numeric order. Together with flow_bit_1
    // and the design button's name, this gives more rows than the desk draws.
    for (int n = 1; n <= FlowChart::MaxChartRows; ++n)
        names.append(QStringLiteral("fm_%1").arg(n, 3, 10, QLatin1Char('0')));
    names.append(FlowChart::DesignButtonName);
    for (const QString &name : std::as_const(names))
        site.exec(QStringLiteral("insert into sy_flowGroup_ctrls (groupId, itemName, itemType, itemCaption, leftPos, topPos,"
                                 " width, Height, visible, valid, Pic1FileName, tag, LinkmoduleSubId)"
                                 " values ('fg001', :n, 'TImage', '', 10, 10, 20, 20, 1, 1, '', 9, '')"),
                  {{QStringLiteral("n"), name}});
    auto desk = site.openDesk(QStringLiteral("fg001"));
    const QStringList before = site.chart();
    // The designer draws on a canvas of the desk's size, not on one of its own (1024 wide).
    const QSize deskCanvas = child<QWidget>(desk.get(), QStringLiteral("canvas"))->size();
    // Guards the size check below, which could not tell the desk's canvas from the designer's own
    // if both were 1024 wide.
    QVERIFY(deskCanvas.width() != 1024);

    MessageRecorder messages;
    bool seen = false;
    onModal(
        [deskCanvas](QWidget &designer) {
            QCOMPARE(child<QWidget>(&designer, QStringLiteral("canvas"))->size(), deskCanvas);
            // Fitting clamps left from -5 to 0 and the width to the whole canvas width, while top
            // and height stay 40 and 65.
            QCOMPARE(canvasButton(designer, QStringLiteral("flow_bit_1"))->geometry(), QRect(0, 40, deskCanvas.width(), 65));
            QWidget *canvas = child<QWidget>(&designer, QStringLiteral("canvas"));
            // flow_bit_1 takes one of the drawn places, so fm_099 is the last row drawn and fm_100
            // the first one left out.
            QVERIFY(canvas->findChild<QLabel *>(QStringLiteral("fm_099")));
            QVERIFY(!canvas->findChild<QLabel *>(QStringLiteral("fm_100")));
            QVERIFY(canvasButton(designer, FlowChart::DesignButtonName)->isHidden());
            // The fourteen pool buttons left; the design button's name is taken by a row not drawn.
            for (int n = 0; n < FlowChart::ButtonCount; ++n)
                QTest::mouseClick(child<QPushButton>(&designer, QStringLiteral("addButton")), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(&designer, QStringLiteral("save")), Qt::LeftButton);
            QVERIFY(!designer.isVisible());
        },
        &seen);
    openDesigner(*desk);
    QVERIFY(seen);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("流程按钮已全部用完，请先删除不用的按钮。")});

    // Every row as it was, the fitted one fitted, and the fourteen new buttons.
    QStringList expected = before;
    // The pattern is leftPos|topPos|width|Height as chart joins them; only the fitted row matches
    // it. The next check proves the replacement hit something.
    expected.replaceInStrings(QStringLiteral("|-5|40|2147483647|65|"), QStringLiteral("|0|40|%1|65|").arg(deskCanvas.width()));
    QVERIFY(expected != before);
    QStringList after = site.chart();
    // Fourteen new rows are added to the old ones: one fewer than the clicks.
    QCOMPARE(after.size(), expected.size() + FlowChart::ButtonCount - 1);
    // The trailing bar in the kept prefix stops flow_bit_10 and up from being taken for
    // flow_bit_1.
    after.removeIf([](const QString &row) {
        return row.startsWith(QLatin1String("fg001|flow_bit_")) && !row.startsWith(QLatin1String("fg001|flow_bit_1|"));
    });
    QCOMPARE(after, expected);
}

void tst_vennick::escapeLeavesRowsUnchanged()
{
    QFETCH(DbBackend, backend);
    DesignSite site(backend);
    auto desk = site.openDesk(QStringLiteral("fg001"));
    const QStringList before = site.chart();

    bool seen = false;
    onModal(
        [](QWidget &designer) {
            QWidget *canvas = child<QWidget>(&designer, QStringLiteral("canvas"));
            // Ctrl+Right moves the item by ten pixels, 200 to 210.
            QTest::keyClick(canvas, Qt::Key_Right, Qt::ControlModifier);
            QCOMPARE(canvasButton(designer, QStringLiteral("flow_bit_1"))->x(), 210);
            QTest::mouseClick(child<QPushButton>(&designer, QStringLiteral("addButton")), Qt::LeftButton);
            // Escape closes the designer without saving, so neither the move nor the added button
            // reaches the database or the desk.
            QTest::keyClick(canvas, Qt::Key_Escape);
            QVERIFY(!designer.isVisible());
        },
        &seen);
    openDesigner(*desk);
    QVERIFY(seen);
    QCOMPARE(site.chart(), before);
    QCOMPARE(desk->findChild<QToolButton *>(QStringLiteral("flow_bit_1"))->x(), 200);
    QVERIFY(desk->findChild<QToolButton *>(QStringLiteral("flow_bit_2"))->isHidden());
}

void tst_vennick::failingSaveRollsBack()
{
    QFETCH(DbBackend, backend);
    DesignSite site(backend);
    // The trigger refuses only the flow_bit_2 insert, so the save fails after its other writes
    // have begun.
    if (backend == DbBackend::Sqlite) {
        site.exec(QStringLiteral("create trigger refuse_bit_2 before insert on sy_flowGroup_ctrls"
                                 " when new.itemName = 'flow_bit_2' begin select raise(abort, 'refused by the test'); end"));
    } else {
        site.exec(QStringLiteral("create function refuse_bit_2() returns trigger language plpgsql as $$ begin"
                                 " if new.itemName = 'flow_bit_2' then raise exception 'refused by the test'; end if;"
                                 " return new; end $$"));
        site.exec(QStringLiteral("create trigger refuse_bit_2 before insert on sy_flowGroup_ctrls"
                                 " for each row execute function refuse_bit_2()"));
    }
    auto desk = site.openDesk(QStringLiteral("fg001"));
    // Taken after the trigger exists and before the save, so an unchanged chart proves the
    // Down-key move of flow_bit_1 was rolled back too.
    const QStringList before = site.chart();

    MessageRecorder messages;
    LogRecorder log;
    bool seen = false;
    bool stayedOpen = false;
    onModal(
        [&](QWidget &designer) {
            QTest::keyClick(child<QWidget>(&designer, QStringLiteral("canvas")), Qt::Key_Down);
            QTest::mouseClick(child<QPushButton>(&designer, QStringLiteral("addButton")), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(&designer, QStringLiteral("save")), Qt::LeftButton);
            // Read before cancelling: a failed save must leave the designer open.
            stayedOpen = designer.isVisible();
            QTest::mouseClick(child<QPushButton>(&designer, QStringLiteral("cancel")), Qt::LeftButton);
        },
        &seen);
    openDesigner(*desk);
    QVERIFY(seen);
    QVERIFY(stayedOpen);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("流程图保存失败，数据库中的流程图没有改变。")});
    // The database's own error text must reach the log under the desks category; the whole log is
    // printed when it does not.
    QVERIFY2(log.textOf(QStringLiteral("palvenor.desks")).contains(QStringLiteral("refused by the test")),
             qPrintable(log.allText()));
    QCOMPARE(site.chart(), before);
}

void tst_vennick::refusesUserWhoIsNoSuperAdministrator()
{
    QFETCH(DbBackend, backend);
    DesignSite site(backend);
    // The desk was told otherwise; the library asks the database itself.
    site.exec(QStringLiteral("update SY_User set super_admin = 0 where UserID = 'ADMIN'"));
    auto desk = site.openDesk(QStringLiteral("fg001"));

    MessageRecorder messages;
    openDesigner(*desk);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("对不起，您没有此模块的权限!")});
    // No designer may be left open once the refusal message is shown.
    QVERIFY(!QApplication::activeModalWidget());
}

// QTEST_MAIN builds the QApplication that the widgets, timers and modal loops need.
QTEST_MAIN(tst_vennick)
#include "tst_vennick.moc"
