/*
 * Widget tests of the flow desk, run once for each database backend that TestDatabase lists.
 * DeskSite fills a database with modules, rights, flow groups, chart rows and report links for one
 * user and logs that user in; openDesk then builds the desk. The tests choose groups, click, type
 * and resize, and check the widgets, the picture files written to the site's folder, the
 * launcher's record and the log. Data must be in place before openDesk. Rows changed afterwards
 * show only once a group is chosen again, which is why many tests leave a group and return to it.
 * The designer tests also install a fixture library and read back what it was called with.
 */
#include "FlowDeskSite.h"
#include "LogRecorder.h"
#include "MessageRecorder.h"
#include "TestPictures.h"
#include "widgets/FlowChart.h"
#include "desks/FlowGroupBar.h"
#include "desks/FlatPictureButton.h"
#include "desks/U_CommUseDesk.h"
#include "desks/U_FlowDeskMain.h"
#include "desks/U_MyModuleList.h"
#include "desks/U_RptList.h"
#include "shell/PluginHost.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLibrary>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <optional>
#include <tuple>

namespace {

// Renders the item's icon at 48x48 and converts it to one pixel format, so two icons compare by
// their pixels and a single pixel can be read as a colour.
QImage iconImage(const QListWidgetItem *item)
{
    return item->icon().pixmap(48, 48).toImage().convertToFormat(QImage::Format_RGB32);
}

// One SY_ModuleSub row to seed; all four rows name the form file Demomods.dll and are valid.
struct Module
{
    const char *moduleId;
    const char *subId;
    const char *formName;
    // Written to FormType; reportOpensModule expects a launch from type 0 to open a tab and a
    // launch from type 1 to open none.
    int formType;
};

// Sales and purchase modules; M02/S01 shares its sub-module id with M01/S01.
const Module Modules[] = {
    {"M01", "S01", "销售订单", 0}, {"M01", "S02", "销售报表", 0}, {"M01", "S03", "月报", 1},
    {"M02", "S01", "采购报表", 0},
};

// Modules, rights, flow groups and charts for one user.
class DeskSite : public FlowDeskSite
{
public:
    // The user's display name is the id with "名" appended, so u01 logs in as "u01名"; superAdmin
    // decides whether report rights are bypassed, as reportStrip shows.
    DeskSite(DbBackend backend, const QString &userId, bool superAdmin)
        : FlowDeskSite(backend)
    {
        // Modules and rights go into the database before the login, so the logged-in user already
        // has them.
        seedModules(userId);
        logIn(userId, userId + QStringLiteral("名"), superAdmin);
    }

    // Only the first group has a highlighted picture.
    void addGroups(int count)
    {
        // Ids are zero-padded to three digits (n = 1 gives fg001, n = 20 gives fg020) and the
        // order index is n. The captions carry spaces on both sides, which groupBar shows the bar
        // trims ("流程1"). Only fg001 gets the picture hot1.bmp, red.
        for (int n = 1; n <= count; ++n)
            addGroup(QStringLiteral("fg%1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral(" 流程%1 ").arg(n), n,
                     n == 1 ? QStringLiteral("hot1.bmp") : QString(), n == 1 ? bitmapOfColour(Qt::red) : QByteArray());
    }

    // Defaults: no picture, tag 9, no link. The left position grows with the name's length, so
    // "flow_bit_1" (10 characters) lands at 200 + 10 * 10 = 300, which is the x that
    // chartFollowsGroup expects.
    void addCtrl(const QString &groupId, const QString &name, const QString &type, const QString &caption,
                 const QString &picName = {}, const QByteArray &pic = {}, int tag = 9, const QString &link = {})
    {
        addChartItem({groupId, name, type, caption, 200 + 10 * int(name.size()), picName, pic, tag, link});
    }

    // Two charted groups: fg001 with a picture button linked to the sales order, a picture
    // and a row beyond the pool; fg002 with the same button, without picture.
    void addCharts()
    {
        // The groups must exist before their chart rows and report links refer to them.
        addGroups(2);
        // The caption is padded with spaces and the picture is written to image/flow/b1.bmp when
        // the group is shown; the link M01S01 is the sales order, on which the user has a right.
        addCtrl(QStringLiteral("fg001"), QStringLiteral("flow_bit_1"), QStringLiteral("TFlatSpeedButton"),
                QStringLiteral(" 销售订单 "), QStringLiteral("image/flow/b1.bmp"), bitmapOfColour(Qt::blue), 9,
                QStringLiteral("M01S01"));
        // A TImage row becomes a QLabel on the canvas; with the default tag 9 it is taken down
        // when the group is left (chartFollowsGroup).
        addCtrl(QStringLiteral("fg001"), QStringLiteral("pic_arrow"), QStringLiteral("TImage"), QString(),
                QStringLiteral("image/flow/arrow.bmp"), bitmapOfColour(Qt::green));
        // The desk has flow_bit_1 to flow_bit_15 only, so this row has no button to reach and no
        // widget is made for it.
        addCtrl(QStringLiteral("fg001"), QStringLiteral("flow_bit_16"), QStringLiteral("TFlatSpeedButton"),
                QStringLiteral("越界"));
        // Same object name as fg001's first button, with neither picture nor link, so switching
        // groups must replace the caption and clear the icon.
        addCtrl(QStringLiteral("fg002"), QStringLiteral("flow_bit_1"), QStringLiteral("TFlatSpeedButton"),
                QStringLiteral("第二组"));
        // order_idx sets the strip's order: 销售报表, 采购报表, 月报. An ordinary user loses the middle one,
        // since the right on M01/S01 does not cover M02/S01.
        for (const auto &[order, moduleId, subId] : {std::tuple{1, "M01", "S02"}, {2, "M02", "S01"}, {3, "M01", "S03"}})
            exec(QStringLiteral("insert into SY_flowGroup_report_module (groupId, module_id, sub_module_id, order_idx)"
                                " values ('fg001', :m, :s, :o)"),
                 {{QStringLiteral("m"), QString::fromLatin1(moduleId)}, {QStringLiteral("s"), QString::fromLatin1(subId)},
                  {QStringLiteral("o"), order}});
    }

private:
    // Inserts both main modules and every row of Modules, then grants rights by copying each M01
    // sub-module into SY_Purview for the user: M01/S01, S02 and S03, but not M02/S01.
    void seedModules(const QString &userId)
    {
        exec(QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M01', '销售管理', 1)"));
        exec(QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('M02', '采购管理', 2)"));
        for (const Module &m : Modules) {
            exec(QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                                " values (:m, :s, :n, 'Demomods.dll', 1, :t, 1, 1)"),
                 {{QStringLiteral("m"), QString::fromLatin1(m.moduleId)}, {QStringLiteral("s"), QString::fromLatin1(m.subId)},
                  {QStringLiteral("n"), QString::fromUtf8(m.formName)}, {QStringLiteral("t"), m.formType}});
        }
        // Every right but the purchase report's.
        exec(QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID)"
                            " select :u, ModuleID, ModuleSubID from SY_ModuleSub where ModuleID = 'M01'"),
             {{QStringLiteral("u"), userId}});
    }
};

// Fails the check with the group id as its message when the group cannot be chosen.
void choose(TfrmFlowDeskMain &desk, const QString &groupId)
{
    QVERIFY2(FlowDeskSite::chooseGroup(desk, groupId), qPrintable(groupId));
}

// Searches all descendants of the desk by object name and returns null when none matches, so
// callers that need the button check it first.
QToolButton *button(TfrmFlowDeskMain &desk, const QString &name)
{
    return desk.findChild<QToolButton *>(name);
}

// Collects the captions, leading spaces kept, of the report buttons in number order, skipping
// numbers with no button and buttons that are hidden.
QStringList shownReports(TfrmFlowDeskMain &desk)
{
    QStringList captions;
    for (int b = 1; b <= TfrmFlowDeskMain::ReportButtonCount; ++b)
        if (QToolButton *report = button(desk, QStringLiteral("BottomFlatSpeed%1").arg(b)); report && !report->isHidden())
            captions.append(report->text());
    return captions;
}

// What the modal editor that a link opens was given; the editor is closed at once.
struct OpenedEditor
{
    // Left empty when no editor opened or the modal was of another type.
    QString kind; // "favourites" or "reports"
    QString title;
    // The editor's fPermitMaxCount; 15 for both favourites editors and 12 for the reports editor
    // in linksOpenTheEditors.
    int permitMaxCount = 0;
    // The favourites editor's fModuletype ("业务" or "报表") or the reports editor's fGroupId.
    QString moduleTypeOrGroup;
};

// Clicks a link and, if a modal editor opens, records what it was given and closes it. The click
// blocks inside the dialog's own event loop, and that loop runs the zero timer.
std::optional<OpenedEditor> editorOpenedBy(QPushButton *link)
{
    std::optional<OpenedEditor> opened;
    // Goes with this function, so that it cannot fire later when no editor opened.
    QTimer closer;
    closer.setSingleShot(true);
    // Capturing opened by reference holds because closer is declared after opened and is therefore
    // destroyed before it.
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *favourites = qobject_cast<TfrmMyModuleList *>(modal))
            opened = OpenedEditor{QStringLiteral("favourites"), favourites->windowTitle(), favourites->fPermitMaxCount,
                                  favourites->fModuletype};
        else if (auto *reports = qobject_cast<TfrmRptList *>(modal))
            opened = OpenedEditor{QStringLiteral("reports"), reports->windowTitle(), reports->fPermitMaxCount,
                                  reports->fGroupId};
        // Any modal QDialog is rejected, including one of neither type, so the click always
        // returns; opened then stays empty.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    // Started before the click, because mouseClick does not return while a modal dialog is open.
    closer.start(0);
    QTest::mouseClick(link, Qt::LeftButton);
    return opened;
}

} // namespace

// Each test has a data function; most only add the backend column, while the others add backend
// rows with their own columns.
class tst_flowdesk : public QObject
{
    Q_OBJECT

private slots:
    void groupBar_data();
    void groupBar();
    void groupPictures_data() { TestDatabase::addBackendColumn(); }
    void groupPictures();
    void keyboardChoosesGroup_data() { TestDatabase::addBackendColumn(); }
    void keyboardChoosesGroup();
    void chartFollowsGroup_data() { TestDatabase::addBackendColumn(); }
    void chartFollowsGroup();
    void pictureWrittenOnlyWhenChanged_data() { TestDatabase::addBackendColumn(); }
    void pictureWrittenOnlyWhenChanged();
    void pictureNameInUse_data() { TestDatabase::addBackendColumn(); }
    void pictureNameInUse();
    void canvasButtonOpensModule_data() { TestDatabase::addBackendColumn(); }
    void canvasButtonOpensModule();
    void chartRowsReachOnlyChartButtons_data();
    void chartRowsReachOnlyChartButtons();
    void absurdChartFitsTheCanvas_data() { TestDatabase::addBackendColumn(); }
    void absurdChartFitsTheCanvas();
    void reportStrip_data();
    void reportStrip();
    void favouriteReports_data() { TestDatabase::addBackendColumn(); }
    void favouriteReports();
    void reportOpensModule_data();
    void reportOpensModule();
    void designerReloadsChart_data() { TestDatabase::addBackendColumn(); }
    void designerReloadsChart();
    void designerThatCannotBeUsed_data();
    void designerThatCannotBeUsed();
    void nonAdministratorOpensNoDesigner_data() { TestDatabase::addBackendColumn(); }
    void nonAdministratorOpensNoDesigner();
    void linksOpenTheEditors_data();
    void linksOpenTheEditors();
    void favouritesFrameOnlyForMyFavourites_data() { TestDatabase::addBackendColumn(); }
    void favouritesFrameOnlyForMyFavourites();
    void tabWalksCanvasThenReports_data() { TestDatabase::addBackendColumn(); }
    void tabWalksCanvasThenReports();
};

// Rows give the number of groups and the expected item count of each bar section. The favourites
// item takes one place and a section holds 20 items. So 19 groups fill one section (20), 20 groups
// give 20 and 1, 25 give 20 and 6, and no group leaves the favourites item alone.
void tst_flowdesk::groupBar_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<int>("groups");
    QTest::addColumn<QList<int>>("itemsPerGroup");
    // backends() yields a name, used as the row prefix through %s, and the backend.
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s 25 groups", name) << backend << 25 << QList<int>{20, 6};
        QTest::addRow("%s 19 groups", name) << backend << 19 << QList<int>{20};
        QTest::addRow("%s 20 groups", name) << backend << 20 << QList<int>{20, 1};
        QTest::addRow("%s no group", name) << backend << 0 << QList<int>{1};
    }
}

void tst_flowdesk::groupBar()
{
    QFETCH(DbBackend, backend);
    QFETCH(int, groups);
    QFETCH(QList<int>, itemsPerGroup);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.addGroups(groups);
    auto desk = site.openDesk();

    FlowGroupBar *bar = desk->groupBar();
    // The bar keeps a fixed width of 257 whatever the number of groups.
    QCOMPARE(bar->width(), 257);
    QList<int> counts;
    for (int g = 0; g < bar->groupCount(); ++g)
        counts.append(bar->group(g)->count());
    QCOMPARE(counts, itemsPerGroup);
    QListWidgetItem *favourites = bar->group(0)->item(0);
    QCOMPARE(favourites->text(), QStringLiteral(" 我的常用"));
    // curBh gives the favourites item the id my00, which is also the group selected when the desk
    // opens.
    QCOMPARE(FlowGroupBar::curBh(favourites), QStringLiteral("my00"));
    QCOMPARE(bar->selectedItem(), favourites);
    QCOMPARE(desk->selectedGroupId(), QStringLiteral("my00"));
    QCOMPARE(favourites->sizeHint().height(), 60);
    if (groups > 0) {
        QCOMPARE(bar->group(0)->item(1)->text(), QStringLiteral("流程1"));
        QCOMPARE(FlowGroupBar::curBh(bar->group(0)->item(1)), QStringLiteral("fg001"));
    } else {
        // With no flow group there is no first group picture for the favourites item to borrow, so
        // it has no icon.
        QVERIFY(favourites->icon().isNull());
    }
    // With 20 or more groups, the 20th group opens the second section.
    if (groups > 19)
        QCOMPARE(bar->group(1)->item(0)->text(), QStringLiteral("流程20"));
    // Every group is as high as its items: no group scrolls, the bar as a whole may.
    for (int g = 0; g < bar->groupCount(); ++g) {
        QListWidget *group = bar->group(g);
        // A section is as tall as its rows plus the frame on both edges: with n rows of height h
        // and frame width f, n * h + 2 * f.
        QCOMPARE(group->height(), group->count() * group->sizeHintForRow(group->count() - 1) + 2 * group->frameWidth());
        QVERIFY(!group->verticalScrollBar()->isVisible());
    }
}

// Only fg001 has a highlighted picture; the desk writes it to the folder when the bar is built,
// and every item without one reuses it.
void tst_flowdesk::groupPictures()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.addGroups(3);
    auto desk = site.openDesk();

    QCOMPARE(site.folder.readFile(QStringLiteral("image/flow/hot1.bmp")), bitmapOfColour(Qt::red));
    QListWidget *first = desk->groupBar()->group(0);
    // Item 1 of the first section is fg001; item 0 is the favourites item.
    const QImage red = iconImage(first->item(1));
    QCOMPARE(red.pixelColor(10, 10), QColor(Qt::red));
    // Without a highlighted picture a group shows the first group's, as " 我的常用" does.
    QCOMPARE(iconImage(first->item(2)), red);
    QCOMPARE(iconImage(first->item(3)), red);
    QCOMPARE(iconImage(first->item(0)), red);
}

// 21 groups give a first section of favourites plus fg001 to fg019 and a second section of fg020
// and fg021.
void tst_flowdesk::keyboardChoosesGroup()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.addGroups(21);
    auto desk = site.openDesk();
    QListWidget *first = desk->groupBar()->group(0);
    // The focus reaches the first section only after events are processed, hence the retrying
    // check.
    QTRY_VERIFY(first->hasFocus());

    // Moving the selection with Down also chooses the group, without Enter or Space.
    QTest::keyClick(first, Qt::Key_Down);
    QCOMPARE(desk->selectedGroupId(), QStringLiteral("fg001"));
    // The first of these 19 presses is the second Down: 18 presses move from fg001 to fg019, the
    // last item of the first section, and the 19th crosses into the second section.
    for (int n = 0; n < 19; ++n)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // From the last item of the first group into the second group.
    QCOMPARE(desk->selectedGroupId(), QStringLiteral("fg020"));
    QCOMPARE(QApplication::focusWidget(), desk->groupBar()->group(1));
    // Up from the first item of the second section returns to the last item of the first section,
    // item 19.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(desk->selectedGroupId(), QStringLiteral("fg019"));
    QCOMPARE(desk->groupBar()->selectedItem(), first->item(19));

    // Tab into the second group only moves the focus there; Space chooses its first group.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), desk->groupBar()->group(1));
    QCOMPARE(desk->selectedGroupId(), QStringLiteral("fg019"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(desk->selectedGroupId(), QStringLiteral("fg020"));
}

// The desk opens on my00, where every chart button exists but is hidden.
void tst_flowdesk::chartFollowsGroup()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.addCharts();
    auto desk = site.openDesk();
    QToolButton *bit1 = button(*desk, QStringLiteral("flow_bit_1"));
    QVERIFY(bit1 && bit1->isHidden());
    // The regular expression matches every descendant whose name starts with flow_bit_, so exactly
    // 15 such buttons exist, whatever the chart holds.
    QCOMPARE(desk->findChildren<QToolButton *>(QRegularExpression(QStringLiteral("^flow_bit_"))).size(), 15);

    choose(*desk, QStringLiteral("fg001"));
    QVERIFY(!bit1->isHidden());
    // The row's caption " 销售订单 " is shown trimmed.
    QCOMPARE(bit1->text(), QStringLiteral("销售订单"));
    // x is 300 as addCtrl derived it from the 10-character name.
    QCOMPARE(bit1->geometry(), QRect(200 + 10 * 10, 40, 73, 65));
    QVERIFY(!bit1->icon().isNull());
    // The row's picture bytes are written under the row's picture name in the site's folder.
    QCOMPARE(site.folder.readFile(QStringLiteral("image/flow/b1.bmp")), bitmapOfColour(Qt::blue));
    auto *arrow = desk->canvas()->findChild<QLabel *>(QStringLiteral("pic_arrow"));
    QVERIFY(arrow && !arrow->isHidden());
    QVERIFY(!arrow->pixmap().isNull());
    // The row beyond the 15 buttons creates no widget at all.
    QVERIFY(!desk->findChild<QWidget *>(QStringLiteral("flow_bit_16")));

    // The next group's row has no picture: the button shows none, not the last group's.
    choose(*desk, QStringLiteral("fg002"));
    QCOMPARE(bit1->text(), QStringLiteral("第二组"));
    QVERIFY(bit1->icon().isNull());
    // The tag-9 picture of fg001 is removed when fg002 is chosen.
    QVERIFY(!desk->canvas()->findChild<QLabel *>(QStringLiteral("pic_arrow")));

    // Back on the favourites group the button is hidden and its caption reverts to its object
    // name.
    choose(*desk, QStringLiteral("my00"));
    QVERIFY(bit1->isHidden());
    QCOMPARE(bit1->text(), QStringLiteral("flow_bit_1"));
}

// A picture whose bytes have not changed is not rewritten: the file's time set three days back
// survives a revisit, while a new picture in the database reaches the file.
void tst_flowdesk::pictureWrittenOnlyWhenChanged()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.addCharts();
    auto desk = site.openDesk();
    choose(*desk, QStringLiteral("fg001"));
    const QString path = site.folder.filePath(QStringLiteral("image/flow/b1.bmp"));
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    // Leaving and returning makes the desk read fg001's chart again.
    choose(*desk, QStringLiteral("fg002"));
    choose(*desk, QStringLiteral("fg001"));
    // Compared in whole seconds, since a file system may not keep milliseconds.
    QCOMPARE(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    // Changes only the stored picture, not its name, so only a comparison of the bytes can show
    // that the file is stale.
    site.exec(QStringLiteral("update sy_flowGroup_ctrls set Pic1 = :p where itemName = 'flow_bit_1' and groupId = 'fg001'"),
              {{QStringLiteral("p"), bitmapOfColour(Qt::yellow)}});
    choose(*desk, QStringLiteral("fg002"));
    choose(*desk, QStringLiteral("fg001"));
    QCOMPARE(site.folder.readFile(QStringLiteral("image/flow/b1.bmp")), bitmapOfColour(Qt::yellow));
}

// A tag-0 picture stays on the canvas after its group is left. Reading the chart again, by a
// revisit or by LoadFlowCtrls, must neither duplicate it nor stop at it, so the button row that
// follows is still shown.
void tst_flowdesk::pictureNameInUse()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.addCharts();
    // A picture that leaving the group does not remove (tag 0), and a button after it.
    site.addCtrl(QStringLiteral("fg001"), QStringLiteral("a_kept"), QStringLiteral("TImage"), QString(),
                 QStringLiteral("image/flow/kept.bmp"), bitmapOfColour(Qt::gray), 0);
    site.addCtrl(QStringLiteral("fg001"), QStringLiteral("flow_bit_2"), QStringLiteral("TFlatSpeedButton"),
                 QStringLiteral("后续"));
    auto desk = site.openDesk();
    choose(*desk, QStringLiteral("fg001"));
    choose(*desk, QStringLiteral("fg002"));
    QCOMPARE(desk->canvas()->findChildren<QLabel *>(QStringLiteral("a_kept")).size(), 1);
    choose(*desk, QStringLiteral("fg001"));

    QCOMPARE(desk->canvas()->findChildren<QLabel *>(QStringLiteral("a_kept")).size(), 1);
    // Reads the current group's chart again directly; true is expected.
    QVERIFY(desk->LoadFlowCtrls());
    QCOMPARE(desk->canvas()->findChildren<QLabel *>(QStringLiteral("a_kept")).size(), 1);
    QToolButton *bit2 = button(*desk, QStringLiteral("flow_bit_2"));
    QVERIFY(!bit2->isHidden());
    QCOMPARE(bit2->text(), QStringLiteral("后续"));
}

// A click on a charted button launches its linked module and opens a tab keyed by the link with
// the form's name.
void tst_flowdesk::canvasButtonOpensModule()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.addCharts();
    auto desk = site.openDesk();
    choose(*desk, QStringLiteral("fg001"));

    QTest::mouseClick(button(*desk, QStringLiteral("flow_bit_1")), Qt::LeftButton);
    QCOMPARE(site.launcher.launches.size(), 1);
    QCOMPARE(site.launcher.launches.at(0).values.formName, QStringLiteral("销售订单"));
    QCOMPARE(site.launcher.tabs, (QList<FakeLauncher::Tab>{{QStringLiteral("M01S01"), QStringLiteral("销售订单")}}));

    // Linked to a module the user may not open: nothing happens.
    site.exec(QStringLiteral("update sy_flowGroup_ctrls set LinkmoduleSubId = 'M02S01' where groupId = 'fg002'"));
    choose(*desk, QStringLiteral("fg002"));
    QTest::mouseClick(button(*desk, QStringLiteral("flow_bit_1")), Qt::LeftButton);
    // The count stays at the first launch: the click launched nothing.
    QCOMPARE(site.launcher.launches.size(), 1);
}

// Names of the first favourites button and the first report button, which the fg001 chart row
// borrows.
void tst_flowdesk::chartRowsReachOnlyChartButtons_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("name");
    for (const auto &[b, backend] : TestDatabase::backends()) {
        QTest::addRow("%s favourites button", b) << backend << QStringLiteral("my_speed_bt1");
        QTest::addRow("%s report button", b) << backend << QStringLiteral("BottomFlatSpeed1");
    }
}

// A chart row named like another button of the desk leaves that button alone.
void tst_flowdesk::chartRowsReachOnlyChartButtons()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, name);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.addCharts();
    // Gives the user one favourite, so my_speed_bt1 exists and has a caption to compare.
    site.exec(QStringLiteral("insert into sy_user_common_module (user_Id, module_id, sub_module_id, module_group, order_idx)"
                             " values ('u01', 'M01', 'S01', '业务', 1)"));
    // Same object name as a non-chart button of the desk, a caption to detect, and the default tag
    // 9.
    site.addCtrl(QStringLiteral("fg001"), name, QStringLiteral("TFlatSpeedButton"), QStringLiteral("冒名"));
    auto desk = site.openDesk();
    QToolButton *favourite = button(*desk, QStringLiteral("my_speed_bt1"));
    QVERIFY(favourite);
    // Place and caption are taken on the favourites group, before any chart is read.
    const QRect favouritePlace = favourite->geometry();
    const QString favouriteCaption = favourite->text();

    // The second visit to fg001 reads its chart while the report buttons exist.
    for (const QString &group : {QStringLiteral("fg001"), QStringLiteral("fg002"), QStringLiteral("fg001")})
        choose(*desk, group);
    QCOMPARE(button(*desk, QStringLiteral("flow_bit_1"))->text(), QStringLiteral("销售订单"));
    QToolButton *namesake = button(*desk, name);
    QVERIFY(namesake);
    // The namesake keeps tag 8, not the chart row's 9, and never shows the row's caption.
    QCOMPARE(FlowChart::tagOf(namesake), 8);
    QVERIFY(!namesake->text().contains(QStringLiteral("冒名")));

    choose(*desk, QStringLiteral("my00"));
    QCOMPARE(favourite->geometry(), favouritePlace);
    QCOMPARE(favourite->text(), favouriteCaption);
    QCOMPARE(FlowChart::tagOf(favourite), 8);
}

// Places and sizes as large or as negative as the columns allow, a large picture and more
// rows than are drawn: everything lies on the canvas, pictures no larger than their items.
void tst_flowdesk::absurdChartFitsTheCanvas()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.addGroups(1);
    const QByteArray large = bitmapOfColour(Qt::blue, QSize(1200, 900));
    site.addCtrl(QStringLiteral("fg001"), QStringLiteral("flow_bit_1"), QStringLiteral("TFlatSpeedButton"),
                 QStringLiteral("巨大"), QStringLiteral("image/flow/large.bmp"), large);
    site.addCtrl(QStringLiteral("fg001"), QStringLiteral("a_far"), QStringLiteral("TImage"), QString(),
                 QStringLiteral("image/flow/far.bmp"), large);
    site.exec(QStringLiteral("update sy_flowGroup_ctrls set leftPos = -50, topPos = -2147483647, width = 2147483647,"
                             " Height = 2147483647 where itemName = 'flow_bit_1'"));
    site.exec(QStringLiteral("update sy_flowGroup_ctrls set leftPos = 2147483647, topPos = 2147483647, width = 300,"
                             " Height = 200 where itemName = 'a_far'"));
    // Rows pic_003 to pic_(MaxChartRows + 3) join a_far and flow_bit_1, so the group has
    // MaxChartRows + 3 rows. Sorted by name, a_far and flow_bit_1 come first, so the last row
    // drawn is pic_(MaxChartRows). Three-digit names keep number order up to 999.
    const int extra = FlowChart::MaxChartRows + 3;
    for (int n = 3; n <= extra; ++n)
        site.addCtrl(QStringLiteral("fg001"), QStringLiteral("pic_%1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("TImage"),
                     QString());
    auto desk = site.openDesk();
    LogRecorder log;

    choose(*desk, QStringLiteral("fg001"));
    const QSize canvas = desk->canvas()->size();
    QToolButton *bit1 = button(*desk, QStringLiteral("flow_bit_1"));
    QVERIFY(!bit1->isHidden());
    // The place and size are clamped to the canvas: left -50 becomes 0, the huge top becomes 0,
    // and the size becomes the canvas's.
    QCOMPARE(bit1->geometry(), QRect(QPoint(0, 0), canvas));
    // value(0) yields an invalid size when the icon has none, which fails the check that follows.
    const QSize icon = bit1->icon().availableSizes().value(0);
    QVERIFY2(icon.isValid() && icon.width() <= canvas.width() && icon.height() <= canvas.height() - 20,
             qPrintable(QStringLiteral("%1x%2").arg(icon.width()).arg(icon.height())));
    auto *far = desk->canvas()->findChild<QLabel *>(QStringLiteral("a_far"));
    QVERIFY(far && !far->isHidden());
    // A place beyond the canvas is pulled back so the item ends at its bottom right: a canvas
    // 1000x700 wide and high would put a_far at (700, 500).
    QCOMPARE(far->geometry(), QRect(canvas.width() - 300, canvas.height() - 200, 300, 200));
    // The 1200x900 picture is scaled to the item's 300x200.
    QCOMPARE(far->pixmap().size(), QSize(300, 200));
    // The rows come by name, as the table's key orders them.
    QVERIFY(desk->canvas()->findChild<QLabel *>(QStringLiteral("pic_%1").arg(FlowChart::MaxChartRows, 3, 10, QLatin1Char('0'))));
    QVERIFY(!desk->canvas()->findChild<QLabel *>(QStringLiteral("pic_%1").arg(FlowChart::MaxChartRows + 1, 3, 10, QLatin1Char('0'))));

    // One report must name the group, both out-of-range items and the three rows beyond the limit.
    const QString logged = log.textOf(QStringLiteral("palvenor.desks"));
    QVERIFY2(logged.contains(QStringLiteral("fg001")) && logged.contains(QStringLiteral("a_far"))
                 && logged.contains(QStringLiteral("flow_bit_1"))
                 && logged.contains(QStringLiteral("has 3 rows beyond the first %1").arg(FlowChart::MaxChartRows)),
             qPrintable(logged));
    // Once: the next visit logs nothing.
    choose(*desk, QStringLiteral("my00"));
    choose(*desk, QStringLiteral("fg001"));
    QCOMPARE(log.textOf(QStringLiteral("palvenor.desks")), logged);
}

// Rows pair super-administrator status with the expected captions. The super administrator sees
// all three linked reports, in order_idx order.
void tst_flowdesk::reportStrip_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<bool>("superAdmin");
    QTest::addColumn<QStringList>("reports");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        // The right on M01/S01 is no right on M02/S01.
        QTest::addRow("%s user", name) << backend << false << QStringList{QStringLiteral(" 销售报表"), QStringLiteral(" 月报")};
        QTest::addRow("%s super administrator", name)
            << backend << true
            << QStringList{QStringLiteral(" 销售报表"), QStringLiteral(" 采购报表"), QStringLiteral(" 月报")};
    }
}

// The strip fills the canvas's bottom 120 pixels, seven buttons per row. The pitch is
// round((canvas width - 172) / 7) - 10, and each button is as wide as the pitch but at most 155.
void tst_flowdesk::reportStrip()
{
    QFETCH(DbBackend, backend);
    QFETCH(bool, superAdmin);
    QFETCH(QStringList, reports);
    DeskSite site(backend, QStringLiteral("u01"), superAdmin);
    site.addCharts();
    auto desk = site.openDesk();
    choose(*desk, QStringLiteral("fg001"));

    QCOMPARE(shownReports(*desk), reports);
    const QWidget *strip = desk->canvas()->findChild<QWidget *>(QStringLiteral("bottomStrip"));
    QCOMPARE(strip->geometry(), QRect(0, desk->canvas()->height() - 120, desk->canvas()->width(), 120));
    // At 1200 pixels the pitch is below the buttons' 155: they narrow to it, never overlap.
    int pitch = qRound((desk->canvas()->width() - 172) / 7.0) - 10;
    QVERIFY(pitch < 155);
    QCOMPARE(button(*desk, QStringLiteral("BottomFlatSpeed1"))->geometry(), QRect(20, strip->y() + 20, pitch, 40));
    QCOMPARE(button(*desk, QStringLiteral("BottomFlatSpeed2"))->geometry(), QRect(20 + pitch, strip->y() + 20, pitch, 40));

    // The places follow the desk's size: wider, the buttons keep their 155 pixels.
    desk->resize(1900, 900);
    // The new layout comes only after the resize is processed, hence the retry.
    QTRY_COMPARE(strip->geometry(), QRect(0, desk->canvas()->height() - 120, desk->canvas()->width(), 120));
    pitch = qRound((desk->canvas()->width() - 172) / 7.0) - 10;
    QCOMPARE(button(*desk, QStringLiteral("BottomFlatSpeed2"))->geometry(), QRect(20 + pitch, strip->y() + 20, 155, 40));

    // fg002 has no report links, so every report button is hidden.
    choose(*desk, QStringLiteral("fg002"));
    QVERIFY(shownReports(*desk).isEmpty());
}

// The favourites group shows the user's favourite reports on the strip. Fifteen are stored in
// reverse, so the order shown must come from order_idx and not from the insertion; only 14 buttons
// exist, so 报表15 is left out.
void tst_flowdesk::favouriteReports()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.exec(QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values ('RP', '报表', 3)"));
    QStringList expected;
    // n = 15 gives sub-module R15, caption 报表15 and order 15.
    for (int n = 15; n >= 1; --n) {
        const QString sub = QStringLiteral("R%1").arg(n, 2, 10, QLatin1Char('0'));
        site.exec(QStringLiteral("insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, Idx, IsValid)"
                                 " values ('RP', :s, :n, 'Demomods.dll', 1, 0, 1, 1)"),
                  {{QStringLiteral("s"), sub}, {QStringLiteral("n"), QStringLiteral("报表%1").arg(n)}});
        site.exec(QStringLiteral("insert into sy_user_common_module (user_Id, module_id, sub_module_id, module_group, order_idx)"
                                 " values ('u01', 'RP', :s, '报表', :o)"),
                  {{QStringLiteral("s"), sub}, {QStringLiteral("o"), n}});
    }
    for (int n = 1; n <= 14; ++n)
        expected.append(QStringLiteral(" 报表%1").arg(n));
    auto desk = site.openDesk();

    QCOMPARE(shownReports(*desk), expected);
    // No fifteenth report button exists.
    QVERIFY(!button(*desk, QStringLiteral("BottomFlatSpeed15")));
    // The second row lies inside the 120-pixel strip, 10 pixels above its bottom, below
    // the first without touching it.
    const QWidget *strip = desk->canvas()->findChild<QWidget *>(QStringLiteral("bottomStrip"));
    const QRect first = button(*desk, QStringLiteral("BottomFlatSpeed1"))->geometry();
    const QRect second = button(*desk, QStringLiteral("BottomFlatSpeed8"))->geometry();
    // Seven per row puts button 8 first on the second row.
    QCOMPARE(second.bottom(), strip->geometry().bottom() - 10);
    QVERIFY(second.top() > first.bottom());
}

// For the ordinary user the strip shows 销售报表 (form type 0) and 月报 (form type 1), the purchase
// report being hidden, so button 2 is the type-1 report.
void tst_flowdesk::reportOpensModule_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("tab");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s form type 0", name) << backend << QStringLiteral("BottomFlatSpeed1") << true;
        QTest::addRow("%s form type 1", name) << backend << QStringLiteral("BottomFlatSpeed2") << false;
    }
}

void tst_flowdesk::reportOpensModule()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, report);
    QFETCH(bool, tab);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.addCharts();
    auto desk = site.openDesk();
    choose(*desk, QStringLiteral("fg001"));

    QToolButton *reportButton = button(*desk, report);
    QTest::mouseClick(reportButton, Qt::LeftButton);
    QCOMPARE(site.launcher.launches.size(), 1);
    // The launched form name is the button's caption without its leading space.
    QCOMPARE(site.launcher.launches.at(0).values.formName, reportButton->text().trimmed());
    QCOMPARE(site.launcher.tabs.size(), tab ? 1 : 0);
}

// A super administrator's click on cxLabel_set calls the installed designer library. The test
// checks the arguments it received and that the chart is read again afterwards, showing a
// flow_bit_15 row the site never added.
void tst_flowdesk::designerReloadsChart()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend, QStringLiteral("ADMIN"), true);
    site.addCharts();
    installFixturePlugin(site.folder, QStringLiteral("PvTestVennick"), QStringLiteral("Vennick.dll"));
    auto desk = site.openDesk();
    choose(*desk, QStringLiteral("fg001"));
    QToolButton *bit15 = button(*desk, QStringLiteral("flow_bit_15"));
    QVERIFY(bit15->isHidden());

    MessageRecorder messages;
    QTest::mouseClick(desk->findChild<QPushButton *>(QStringLiteral("cxLabel_set")), Qt::LeftButton);

    // Loading the path that the desk loaded gives the same library, so its functions report the
    // call made from the desk.
    QLibrary designer(site.folder.filePath(QStringLiteral("Vennick.dll")));
    QVERIFY(designer.load());
    const auto callCount = reinterpret_cast<int32_t (*)()>(designer.resolve("VennickCallCount"));
    const auto integer = reinterpret_cast<int32_t (*)(int32_t)>(designer.resolve("VennickInteger"));
    const auto nullText = reinterpret_cast<int32_t (*)(int32_t)>(designer.resolve("VennickNullText"));
    const auto text = reinterpret_cast<const char *(*)(int32_t)>(designer.resolve("VennickText"));
    const auto host = reinterpret_cast<const void *(*)()>(designer.resolve("VennickHost"));
    const auto saved = reinterpret_cast<int32_t (*)()>(designer.resolve("VennickSaved"));
    QVERIFY(callCount && integer && nullText && text && host && saved);
    QCOMPARE(callCount(), 1);
    // The designer received the host's interface pointer.
    QCOMPARE(host(), static_cast<const void *>(site.host->hostInterface()));
    QCOMPARE(integer(2), 0);
    QCOMPARE(integer(3), 1);
    QCOMPARE(nullText(7), 1);
    QCOMPARE(nullText(9), 1);
    // Two text arguments carry the logged-in user's id and the chosen group.
    QCOMPARE(QString::fromUtf8(text(4)), QStringLiteral("ADMIN"));
    QCOMPARE(QString::fromUtf8(text(8)), QStringLiteral("fg001"));
    QCOMPARE(saved(), 1);
    // A successful run shows no message box.
    QCOMPARE(messages.count(), 0);

    // The button appears only because the chart was read again after the designer returned.
    QVERIFY(!bit15->isHidden());
    QCOMPARE(bit15->text(), QStringLiteral("设计按钮"));
    QCOMPARE(bit15->geometry(), QRect(600, 300, 73, 65));
    // The reload still shows fg001's own picture.
    QVERIFY(!desk->canvas()->findChild<QLabel *>(QStringLiteral("pic_arrow"))->isHidden());
}

void tst_flowdesk::designerThatCannotBeUsed_data()
{
    // Each row gives the fixture to install, or none, and the one message expected.
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("fixture"); // installed as Vennick.dll; empty: none
    QTest::addColumn<QString>("message");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s missing", name) << backend << QString() << QStringLiteral("找不到Vennick.dll");
        // Its GetDllForm takes a module's twenty arguments, not the designer's nine.
        QTest::addRow("%s a module plug-in", name) << backend << QStringLiteral("PvTestRecorder")
                                                   << QStringLiteral("找不到Vennick.dll\n该文件是模块插件，不是流程设计器。");
    }
}

// A missing designer or a library of the wrong kind produces one message box. The library is never
// called, and the chart is not read again.
void tst_flowdesk::designerThatCannotBeUsed()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    DeskSite site(backend, QStringLiteral("ADMIN"), true);
    site.addCharts();
    if (!fixture.isEmpty())
        installFixturePlugin(site.folder, fixture, QStringLiteral("Vennick.so"));
    auto desk = site.openDesk();
    choose(*desk, QStringLiteral("fg001"));
    // Changes the captions in the database after fg001 is shown, so any reload would display '改了'.
    site.exec(QStringLiteral("update sy_flowGroup_ctrls set itemCaption = '改了' where groupId = 'fg001'"));

    MessageRecorder messages;
    QTest::mouseClick(desk->findChild<QPushButton *>(QStringLiteral("cxLabel_set")), Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{message});
    if (!fixture.isEmpty())
        QCOMPARE(RecorderProbe(site.folder.filePath(QStringLiteral("Vennick.so"))).callCount(), 0);
    // The chart is not read again.
    QCOMPARE(button(*desk, QStringLiteral("flow_bit_1"))->text(), QStringLiteral("销售订单"));
}

// An ordinary user on a flow group sees neither link, the designer library is never loaded, and
// the two permitted reports are still shown; on my00 both links return.
void tst_flowdesk::nonAdministratorOpensNoDesigner()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.addCharts();
    auto desk = site.openDesk();
    choose(*desk, QStringLiteral("fg001"));

    // On a flow group both links would do nothing for this user: they are not shown.
    auto *chartLink = desk->findChild<QPushButton *>(QStringLiteral("cxLabel_set"));
    auto *reportLink = desk->findChild<QPushButton *>(QStringLiteral("rpt_set"));
    QVERIFY(chartLink->isHidden());
    QVERIFY(reportLink->isHidden());
    // No load of the designer library was attempted.
    QVERIFY(!site.host->loader().lastResult(PluginHost::DesignerLibrary));
    // The two reports are 销售报表 and 月报.
    QCOMPARE(shownReports(*desk).size(), 2);

    choose(*desk, QStringLiteral("my00"));
    QVERIFY(!chartLink->isHidden());
    QVERIFY(!reportLink->isHidden());
}

// Each row names who clicks which link on which group and what editor, title, limit and module
// type or group should open. On my00 both links open the favourites editor with limit 15, for
// modules (业务) or reports (报表). On fg001 the strip link opens the reports editor with limit 12 for
// the super administrator, and nothing for a user.
void tst_flowdesk::linksOpenTheEditors_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<bool>("superAdmin");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("moduleTypeOrGroup");
    for (const auto &[name, backend] : TestDatabase::backends()) {
        for (const bool superAdmin : {false, true}) {
            const char *who = superAdmin ? "super administrator" : "user";
            // Each favourites row is added for both the user and the super administrator.
            QTest::addRow("%s %s favourites canvas link", name, who)
                << backend << superAdmin << QStringLiteral("my00") << QStringLiteral("cxLabel_set")
                << QStringLiteral("favourites") << QStringLiteral("我的常用模块设置") << 15 << QStringLiteral("业务");
            QTest::addRow("%s %s favourites strip link", name, who)
                << backend << superAdmin << QStringLiteral("my00") << QStringLiteral("rpt_set")
                << QStringLiteral("favourites") << QStringLiteral("我的常用报表设置") << 15 << QStringLiteral("报表");
        }
        QTest::addRow("%s super administrator group strip link", name)
            << backend << true << QStringLiteral("fg001") << QStringLiteral("rpt_set") << QStringLiteral("reports")
            << QStringLiteral("报表模块") << 12 << QStringLiteral("fg001");
        QTest::addRow("%s user group strip link", name)
            << backend << false << QStringLiteral("fg001") << QStringLiteral("rpt_set") << QString() << QString() << 0
            << QString();
    }
}

void tst_flowdesk::linksOpenTheEditors()
{
    QFETCH(DbBackend, backend);
    QFETCH(bool, superAdmin);
    QFETCH(QString, group);
    QFETCH(QString, link);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(int, limit);
    QFETCH(QString, moduleTypeOrGroup);
    DeskSite site(backend, QStringLiteral("u01"), superAdmin);
    site.addCharts();
    auto desk = site.openDesk();
    choose(*desk, group);

    const std::optional<OpenedEditor> opened = editorOpenedBy(desk->findChild<QPushButton *>(link));
    // An empty kind means no modal editor may open.
    if (kind.isEmpty()) {
        QVERIFY(!opened);
        return;
    }
    QVERIFY(opened);
    QCOMPARE(opened->kind, kind);
    // The title is compared only for the favourites editors.
    if (kind == QStringLiteral("favourites"))
        QCOMPARE(opened->title, title);
    QCOMPARE(opened->permitMaxCount, limit);
    QCOMPARE(opened->moduleTypeOrGroup, moduleTypeOrGroup);
}

// The favourites frame is shown, with the user's one favourite, only while my00 is chosen.
void tst_flowdesk::favouritesFrameOnlyForMyFavourites()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.addCharts();
    site.exec(QStringLiteral("insert into sy_user_common_module (user_Id, module_id, sub_module_id, module_group, order_idx)"
                             " values ('u01', 'M01', 'S01', '业务', 1)"));
    auto desk = site.openDesk();
    TframeCommUseDesk *frame = desk->favouritesFrame();
    QVERIFY(!frame->isHidden());
    // The frame sits at (20, 2) and is 192 narrower and 166 shorter than the canvas: a canvas of
    // 1000x700 gives 808x534.
    QCOMPARE(frame->geometry(), QRect(20, 2, desk->canvas()->width() - 192, desk->canvas()->height() - 166));
    QVERIFY(frame->moduleButton(1) && !frame->moduleButton(1)->isHidden());

    choose(*desk, QStringLiteral("fg001"));
    QVERIFY(frame->isHidden());
    choose(*desk, QStringLiteral("my00"));
    QVERIFY(!frame->isHidden());
}

void tst_flowdesk::tabWalksCanvasThenReports()
{
    QFETCH(DbBackend, backend);
    DeskSite site(backend, QStringLiteral("u01"), false);
    site.addCharts();
    // A second button for fg001, whose left position is moved next.
    site.addCtrl(QStringLiteral("fg001"), QStringLiteral("flow_bit_3"), QStringLiteral("TFlatSpeedButton"),
                 QStringLiteral("左边"));
    // Moves flow_bit_3 to the left of flow_bit_1, which is at 300, so the tab order must follow
    // position rather than name or insertion.
    site.exec(QStringLiteral("update sy_flowGroup_ctrls set leftPos = 20 where itemName = 'flow_bit_3'"));
    auto desk = site.openDesk();
    QListWidget *first = desk->groupBar()->group(0);
    QTRY_VERIFY(first->hasFocus());
    // Down chooses fg001 before the walk.
    QTest::keyClick(first, Qt::Key_Down);

    QStringList walked;
    for (int n = 0; n < 5; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget()->objectName());
    }
    // The links, hidden from this user on a flow group, are left out: back to the group bar.
    QCOMPARE(walked, (QStringList{QStringLiteral("flow_bit_3"), QStringLiteral("flow_bit_1"),
                                  QStringLiteral("BottomFlatSpeed1"), QStringLiteral("BottomFlatSpeed2"),
                                  QStringLiteral("groupBarGroup1")}));
    // Enter presses the focused button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return launched exactly one module, the report with the focus.
    QCOMPARE(site.launcher.launches.size(), 1);
    QCOMPARE(site.launcher.launches.at(0).values.formName, QStringLiteral("月报"));
}

// Creates the application object that the widgets need and runs every slot with each of its data
// rows; the moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(tst_flowdesk)
#include "tst_flowdesk.moc"
