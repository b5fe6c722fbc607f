/*
 * Tests NavBarContent filtering and NavBar layout, mouse, keyboard and accessibility behaviour,
 * together with NavBarFilterBox, a line edit that drives the bar's filter and keyboard highlight.
 * Content-only cases fill a NavBarContent with sampleGroups and read the visible flags; widget
 * cases build a NavWindow, with the box above the bar in one window, and show it before reading
 * row rectangles. Each sample item's tag is its 1-based position, so item index i carries tag i +
 * 1. rowsLaidOut counts layouts: a batch under UpdateLocker and one FilterNavBar call must each
 * produce exactly one.
 */
#include "shell/NavBar.h"
#include "shell/NavBarContent.h"
#include "shell/NavBarFilterBox.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

struct SampleGroup
{
    QString caption;
    QStringList items;
};

// Captions chosen for the filter: Latin in both cases, single and double blanks.
const QList<SampleGroup> sampleGroups = {
    {QStringLiteral("系统管理"), {QStringLiteral("用户管理"), QStringLiteral("ERP 设置")}},
    {QStringLiteral("销售管理"), {QStringLiteral("销售订单 SO"), QStringLiteral("客户资料")}},
    {QStringLiteral("采购管理"), {QStringLiteral("采购订单 PO"), QStringLiteral("供应商  资料")}},
    {QStringLiteral("报表"), {QStringLiteral("abc report")}},
};

// Works on NavBar and NavBarContent alike, since both take addGroup returning the group index and
// addItem(group, caption, tag); tags count up from 1 across groups, giving 1 to 7 for
// sampleGroups.
template<typename Target>
void fill(Target &target, const QList<SampleGroup> &groups)
{
    int tag = 1;
    for (const SampleGroup &sample : groups) {
        const int group = target.addGroup(sample.caption, true);
        for (const QString &caption : sample.items)
            target.addItem(group, caption, tag++);
    }
}

// The bar below its filter box, filled with the sample groups.
struct NavWindow
{
    // The box is given the bar, so text typed into it filters that bar.
    NavWindow()
        : navBar(new NavBar(&window))
        , box(new NavBarFilterBox(navBar, &window))
    {
        window.resize(240, 600);
        box->setGeometry(0, 0, 224, 30);
        // The bar starts 40 pixels down, below the 30-pixel-high box.
        navBar->setGeometry(0, 40, 240, 560);
        fill(*navBar, sampleGroups);
    }
    // Returns whether the window got exposed; callers verify it before clicking or reading
    // rectangles.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QWidget window;
    NavBar *navBar;
    NavBarFilterBox *box;
};

QStringList visibleItems(const NavBarContent &content)
{
    QStringList captions;
    for (int i = 0; i < content.itemCount(); ++i) {
        if (content.item(i).visible)
            captions << content.item(i).caption;
    }
    return captions;
}

QStringList visibleGroups(const NavBarContent &content)
{
    QStringList captions;
    for (int g = 0; g < content.groupCount(); ++g) {
        if (content.group(g).visible)
            captions << content.group(g).caption;
    }
    return captions;
}

// The button that the line edit shows for the action; null when it shows none.
QWidget *buttonWidget(QAction *action)
{
    // A line edit action is associated with the edit itself and with the button it shows, so the
    // edit is skipped and only a visible button counts.
    for (QObject *object : action->associatedObjects()) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (widget && !qobject_cast<QLineEdit *>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

class TestNavBar : public QObject
{
    Q_OBJECT

private slots:
    void filter_data();
    void filter();
    void clearingTheFilterShowsEverything();
    void firstGroupKeepsItsVisibilityWhenEmptied();
    void toggleExpandAll_data();
    void toggleExpandAll();
    void toggleExpandAllWithoutGroups();
    void firstVisibleItemFollowsGroupOrder();

    void fillingWhileSuspendedLaysOutOnce();
    void filterLaysOutOnce();
    void hiddenAndCollapsedRowsHaveNoRectangle();
    void clickOnItemSendsItsIndex();
    void clickOnHeaderTogglesTheGroup();
    void mouseOverItemMakesItHot();

    void filterBoxFiltersAndShowsClearButton_data();
    void filterBoxFiltersAndShowsClearButton();
    void clearButtonEmptiesTheBox();
    void searchButtonDoesNothing();
    void keysMoveTheHighlightAndEnterOpensIt_data();
    void keysMoveTheHighlightAndEnterOpensIt();
    void highlightIsDrawnWhileTheKeyboardWorksOnTheBar();
    void accessibleRowsNameAndOpenTheirModules();
    void enterWithoutVisibleItemOpensNothing();
};

void TestNavBar::filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("groups");

    const QString system = QStringLiteral("系统管理");
    const QString sales = QStringLiteral("销售管理");
    const QString purchase = QStringLiteral("采购管理");
    const QString reports = QStringLiteral("报表");

    // Latin text matches regardless of letter case; a group shows when one of its items matches,
    // and the first group shows in every case.
    QTest::newRow("lower-case latin matches upper-case caption")
        << QStringLiteral("so") << QStringList{QStringLiteral("销售订单 SO")} << QStringList{system, sales};
    QTest::newRow("upper-case text matches lower-case caption")
        << QStringLiteral("ABC") << QStringList{QStringLiteral("abc report")} << QStringList{system, reports};
    QTest::newRow("chinese in two groups")
        << QStringLiteral("订单") << QStringList{QStringLiteral("销售订单 SO"), QStringLiteral("采购订单 PO")}
        << QStringList{system, sales, purchase};
    QTest::newRow("match in first group only")
        << QStringLiteral("erp") << QStringList{QStringLiteral("ERP 设置")} << QStringList{system};
    QTest::newRow("no match keeps first group only") << QStringLiteral("zzz") << QStringList{} << QStringList{system};
    // Blanks belong to the text and are not trimmed: one blank matches every caption that holds a
    // blank.
    QTest::newRow("one blank matches captions with a blank")
        << QStringLiteral(" ")
        << QStringList{QStringLiteral("ERP 设置"), QStringLiteral("销售订单 SO"), QStringLiteral("采购订单 PO"),
                       QStringLiteral("供应商  资料"), QStringLiteral("abc report")}
        << QStringList{system, sales, purchase, reports};
    // Two blanks match only the caption with a double blank.
    QTest::newRow("two blanks match only a run of two")
        << QStringLiteral("  ") << QStringList{QStringLiteral("供应商  资料")} << QStringList{system, purchase};
    QTest::newRow("leading blank is kept")
        << QStringLiteral(" so") << QStringList{QStringLiteral("销售订单 SO")} << QStringList{system, sales};
    // The trailing blank is kept, and no caption has a blank after SO, so nothing matches.
    QTest::newRow("trailing blank is kept") << QStringLiteral("so ") << QStringList{} << QStringList{system};
    QTest::newRow("empty shows all")
        << QString() << QStringList{QStringLiteral("用户管理"), QStringLiteral("ERP 设置"), QStringLiteral("销售订单 SO"),
                                    QStringLiteral("客户资料"), QStringLiteral("采购订单 PO"),
                                    QStringLiteral("供应商  资料"), QStringLiteral("abc report")}
        << QStringList{system, sales, purchase, reports};
}

void TestNavBar::filter()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QFETCH(QStringList, groups);

    NavBarContent content;
    fill(content, sampleGroups);
    // Filtering first by a text that hides everything shows that each filter starts from all
    // items, not from the last result.
    content.filter(QStringLiteral("zzz")); // start from a filtered state
    content.filter(text);
    QCOMPARE(visibleItems(content), items);
    QCOMPARE(visibleGroups(content), groups);
}

void TestNavBar::clearingTheFilterShowsEverything()
{
    NavBarContent content;
    fill(content, sampleGroups);
    content.filter(QStringLiteral("报"));
    content.filter(QString());
    QCOMPARE(visibleItems(content).size(), content.itemCount());
    QCOMPARE(visibleGroups(content).size(), content.groupCount());
}

void TestNavBar::firstGroupKeepsItsVisibilityWhenEmptied()
{
    NavBarContent content;
    // The first group has no items at all, yet stays visible under every filter.
    content.addGroup(QStringLiteral("首组"), true);
    const int second = content.addGroup(QStringLiteral("次组"), true);
    const int emptyGroup = content.addGroup(QStringLiteral("空组"), true);
    content.addItem(second, QStringLiteral("销售订单"), 1);

    content.filter(QStringLiteral("销售"));
    QVERIFY(content.group(0).visible);
    QVERIFY(content.group(second).visible);
    // A group other than the first needs a visible item, even when the text is empty.
    QVERIFY(!content.group(emptyGroup).visible);
    // Even after the filter is cleared, the empty group other than the first stays hidden.
    content.filter(QString());
    QVERIFY(content.group(0).visible);
    QVERIFY(!content.group(emptyGroup).visible);
}

void TestNavBar::toggleExpandAll_data()
{
    QTest::addColumn<QList<bool>>("before");
    QTest::addColumn<bool>("after");

    // Only the first group decides: if it is expanded every group collapses, otherwise every group
    // expands, and a second toggle reverses that.
    QTest::newRow("all expanded collapse") << QList<bool>{true, true, true} << false;
    QTest::newRow("all collapsed expand") << QList<bool>{false, false, false} << true;
    QTest::newRow("first expanded, rest collapsed") << QList<bool>{true, false, false} << false;
    QTest::newRow("first collapsed, rest expanded") << QList<bool>{false, true, true} << true;
}

void TestNavBar::toggleExpandAll()
{
    QFETCH(QList<bool>, before);
    QFETCH(bool, after);

    NavBar navBar;
    for (int g = 0; g < before.size(); ++g)
        navBar.addGroup(QString::number(g), before.at(g));
    navBar.toggleExpandAll();
    for (int g = 0; g < before.size(); ++g)
        QCOMPARE(navBar.content().group(g).expanded, after);
    navBar.toggleExpandAll();
    for (int g = 0; g < before.size(); ++g)
        QCOMPARE(navBar.content().group(g).expanded, !after);
}

void TestNavBar::toggleExpandAllWithoutGroups()
{
    NavBar navBar;
    QSignalSpy laidOut(&navBar, &NavBar::rowsLaidOut);
    // With no groups the toggle changes nothing and triggers no layout.
    navBar.toggleExpandAll();
    QCOMPARE(laidOut.count(), 0);
    QCOMPARE(navBar.content().groupCount(), 0);
}

void TestNavBar::firstVisibleItemFollowsGroupOrder()
{
    NavBarContent content;
    fill(content, sampleGroups);
    content.filter(QStringLiteral("订单"));
    // firstVisibleItem follows group order, so the sales item comes before the purchase one; it is
    // -1 when no item is visible.
    QCOMPARE(content.item(content.firstVisibleItem()).caption, QStringLiteral("销售订单 SO"));
    content.filter(QStringLiteral("zzz"));
    QCOMPARE(content.firstVisibleItem(), -1);
}

void TestNavBar::fillingWhileSuspendedLaysOutOnce()
{
    NavBar navBar;
    QSignalSpy laidOut(&navBar, &NavBar::rowsLaidOut);
    {
        // While the locker lives, the adds trigger no layout; its destruction lays the rows out
        // once.
        const NavBar::UpdateLocker locker(navBar);
        for (int g = 0; g < 30; ++g) {
            const int group = navBar.addGroup(QStringLiteral("组%1").arg(g), true);
            for (int i = 0; i < 10; ++i)
                navBar.addItem(group, QStringLiteral("模块%1-%2").arg(g).arg(i), g * 10 + i);
        }
        QVERIFY(navBar.updatesSuspended());
        QCOMPARE(laidOut.count(), 0);
    }
    // One layout for 300 items across 30 groups.
    QCOMPARE(laidOut.count(), 1);
    QVERIFY(!navBar.updatesSuspended());
    QCOMPARE(navBar.content().itemCount(), 300);
}

void TestNavBar::filterLaysOutOnce()
{
    NavBar navBar;
    fill(navBar, sampleGroups);
    QSignalSpy laidOut(&navBar, &NavBar::rowsLaidOut);
    // One FilterNavBar call lays out once, however many rows change, and leaves updates resumed.
    navBar.FilterNavBar(QStringLiteral("订单"));
    QCOMPARE(laidOut.count(), 1);
    QVERIFY(!navBar.updatesSuspended());
}

void TestNavBar::hiddenAndCollapsedRowsHaveNoRectangle()
{
    NavWindow shown;
    QVERIFY(shown.show());
    NavBar &navBar = *shown.navBar;

    // Items 0 and 1 belong to group 0, 2 and 3 to group 1, 4 and 5 to group 2 and 6 to group 3;
    // item 2 has a rectangle while group 1 is expanded.
    QVERIFY(!navBar.itemRect(2).isEmpty());
    navBar.setGroupExpanded(1, false);
    // Collapsing group 1 empties its items' rectangles while its header keeps one.
    QVERIFY(navBar.itemRect(2).isEmpty());
    QVERIFY(!navBar.groupRect(1).isEmpty());
    QCOMPARE(navBar.itemRect(4).top(), navBar.groupRect(2).bottom() + 1); // rows close up behind a collapsed group

    // The filter hides group 2, which has no match, but not group 0, which is the first, nor the
    // matching item 6.
    navBar.FilterNavBar(QStringLiteral("report"));
    QVERIFY(navBar.groupRect(2).isEmpty());
    QVERIFY(!navBar.groupRect(0).isEmpty());
    QVERIFY(!navBar.itemRect(6).isEmpty());
}

void TestNavBar::clickOnItemSendsItsIndex()
{
    NavWindow shown;
    QVERIFY(shown.show());
    NavBar &navBar = *shown.navBar;

    QSignalSpy clicked(&navBar, &NavBar::itemClicked);
    // itemClicked carries the item index, not its tag: item 4 has tag 5.
    QTest::mouseClick(navBar.viewport(), Qt::LeftButton, {}, navBar.itemRect(4).center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 4);
    QCOMPARE(navBar.content().item(4).tag, 5);

    // Pressing one item and releasing over another is no click.
    QTest::mousePress(navBar.viewport(), Qt::LeftButton, {}, navBar.itemRect(0).center());
    // The press records the pressed item; releasing over another item clears it without a click.
    QCOMPARE(navBar.pressedItem(), 0);
    QTest::mouseRelease(navBar.viewport(), Qt::LeftButton, {}, navBar.itemRect(1).center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(navBar.pressedItem(), -1);
}

void TestNavBar::clickOnHeaderTogglesTheGroup()
{
    NavWindow shown;
    QVERIFY(shown.show());
    NavBar &navBar = *shown.navBar;

    QSignalSpy clicked(&navBar, &NavBar::itemClicked);
    // A header click toggles the group's expansion and emits no itemClicked.
    QTest::mouseClick(navBar.viewport(), Qt::LeftButton, {}, navBar.groupRect(1).center());
    QVERIFY(!navBar.content().group(1).expanded);
    QVERIFY(navBar.itemRect(2).isEmpty());
    QTest::mouseClick(navBar.viewport(), Qt::LeftButton, {}, navBar.groupRect(1).center());
    QVERIFY(navBar.content().group(1).expanded);
    QCOMPARE(clicked.count(), 0);
}

void TestNavBar::mouseOverItemMakesItHot()
{
    NavWindow shown;
    QVERIFY(shown.show());
    NavBar &navBar = *shown.navBar;

    QTest::mouseMove(navBar.viewport(), navBar.itemRect(3).center());
    // QTRY_COMPARE retries while the move events are processed; over a header no item is hot.
    QTRY_COMPARE(navBar.hotItem(), 3);
    QTest::mouseMove(navBar.viewport(), navBar.groupRect(0).center());
    QTRY_COMPARE(navBar.hotItem(), -1);
    // An item that the filter hides is no longer hot.
    QTest::mouseMove(navBar.viewport(), navBar.itemRect(3).center());
    QTRY_COMPARE(navBar.hotItem(), 3);
    navBar.FilterNavBar(QStringLiteral("zzz"));
    // Filtering clears the hot item at once, without another mouse move.
    QCOMPARE(navBar.hotItem(), -1);
}

void TestNavBar::filterBoxFiltersAndShowsClearButton_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("visibleItems");
    QTest::addColumn<bool>("clearShown");

    QTest::newRow("text") << QStringLiteral("so") << 1 << true;
    // Two blanks match one caption, so they do filter, yet the clear button stays hidden.
    QTest::newRow("blanks filter, clear hidden") << QStringLiteral("  ") << 1 << false;
    // The leading and trailing blanks are kept, so no caption matches.
    QTest::newRow("text with blanks") << QStringLiteral(" 订单 ") << 0 << true;
    // Empty text shows all seven items.
    QTest::newRow("empty") << QString() << 7 << false;
}

void TestNavBar::filterBoxFiltersAndShowsClearButton()
{
    QFETCH(QString, text);
    QFETCH(int, visibleItems);
    QFETCH(bool, clearShown);

    NavWindow shown;
    QVERIFY(shown.show());
    NavBar *navBar = shown.navBar;
    NavBarFilterBox *box = shown.box;

    QCOMPARE(box->objectName(), QStringLiteral("edtNavBarFilterText"));
    QCOMPARE(box->placeholderText(), QStringLiteral("输入您要的模块"));
    // Setting another text first makes the second setText a real change, even for the empty row.
    box->setText(QStringLiteral("zzz"));
    box->setText(text);
    QCOMPARE(::visibleItems(navBar->content()).size(), visibleItems);
    // Button 1 is the clear button and button 0 the search button, which is visible in every case.
    QCOMPARE(buttonWidget(box->button(1)) != nullptr, clearShown);
    QWidget *search = buttonWidget(box->button(0));
    QVERIFY(search);
    QVERIFY(search->isVisible());
}

void TestNavBar::clearButtonEmptiesTheBox()
{
    NavWindow shown;
    QVERIFY(shown.show());
    NavBar *navBar = shown.navBar;
    NavBarFilterBox *box = shown.box;

    QTest::keyClicks(box, QStringLiteral("report"));
    QCOMPARE(::visibleItems(navBar->content()), QStringList{QStringLiteral("abc report")});
    QWidget *clear = buttonWidget(box->button(1));
    QVERIFY(clear);
    // Clicking the clear button empties the box, which drops the filter and hides the button
    // again; QTRY_VERIFY waits for the click to take effect.
    QTest::mouseClick(clear, Qt::LeftButton);
    QTRY_VERIFY(box->text().isEmpty());
    QCOMPARE(::visibleItems(navBar->content()).size(), navBar->content().itemCount());
    QCOMPARE(::visibleGroups(navBar->content()).size(), navBar->content().groupCount());
    QVERIFY(!buttonWidget(box->button(1)));
}

void TestNavBar::searchButtonDoesNothing()
{
    NavWindow unshown;
    NavBar &navBar = *unshown.navBar;
    NavBarFilterBox &box = *unshown.box;
    box.setText(QStringLiteral("so"));
    // Neither triggering the search action nor calling FilterButtonClick(0) changes the text or
    // the filter.
    box.button(0)->trigger();
    box.FilterButtonClick(0);
    QCOMPARE(box.text(), QStringLiteral("so"));
    QCOMPARE(::visibleItems(navBar.content()).size(), 1);
}

void TestNavBar::keysMoveTheHighlightAndEnterOpensIt_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("collapsedGroup"); // -1: every group expanded
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("opened");

    const QString salesOrder = QStringLiteral("销售订单 SO");
    const QString purchaseOrder = QStringLiteral("采购订单 PO");
    // With no keys, Enter opens the current item, which is the first visible match.
    QTest::newRow("Enter opens the first match") << QStringLiteral("订单") << -1 << QList<int>{} << salesOrder;
    QTest::newRow("Down reaches the second match in another group")
        << QStringLiteral("订单") << -1 << QList<int>{Qt::Key_Down} << purchaseOrder;
    QTest::newRow("Down stops at the last match")
        << QStringLiteral("订单") << -1 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << purchaseOrder;
    QTest::newRow("Up goes back") << QStringLiteral("订单") << -1 << QList<int>{Qt::Key_Down, Qt::Key_Up} << salesOrder;
    QTest::newRow("Up stops at the first match") << QStringLiteral("订单") << -1 << QList<int>{Qt::Key_Up} << salesOrder;
    // Empty filter: two Downs go from item 0 to item 1 and then over group 1's header straight to
    // item 2.
    QTest::newRow("headers are stepped over")
        << QString() << -1 << QList<int>{Qt::Key_Down, Qt::Key_Down} << salesOrder;
    // PageDown jumps to the last shown item.
    QTest::newRow("PageDown goes to the last shown item")
        << QString() << -1 << QList<int>{Qt::Key_PageDown} << QStringLiteral("abc report");
    // Group 1 is collapsed, so its match cannot be highlighted and the first highlighted match is
    // group 2's.
    QTest::newRow("a collapsed group's match is not highlighted")
        << QStringLiteral("订单") << 1 << QList<int>{} << purchaseOrder;
}

void TestNavBar::keysMoveTheHighlightAndEnterOpensIt()
{
    QFETCH(QString, filter);
    QFETCH(int, collapsedGroup);
    QFETCH(QList<int>, keys);
    QFETCH(QString, opened);

    NavWindow shown;
    QVERIFY(shown.show());
    NavBar &navBar = *shown.navBar;
    NavBarFilterBox &box = *shown.box;
    if (collapsedGroup >= 0)
        navBar.setGroupExpanded(collapsedGroup, false);
    QSignalSpy clicked(&navBar, &NavBar::itemClicked);
    box.setFocus();
    // A highlight moved under another text goes back to the first match of the new one.
    QTest::keyClicks(&box, QStringLiteral("ERP"));
    // Moves the highlight off the first match before the text changes.
    QTest::keyClick(&box, Qt::Key_Down);
    box.setText(filter);
    for (const int key : keys)
        QTest::keyClick(&box, static_cast<Qt::Key>(key));
    QCOMPARE(box.text(), filter);
    QCOMPARE(navBar.content().item(navBar.currentItem()).caption, opened);
    // The box's accessible description names the current item.
    QCOMPARE(box.accessibleDescription(), opened);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(navBar.content().item(clicked.at(0).at(0).toInt()).caption, opened);

    // The bar itself takes the same keys.
    navBar.setFocus();
    // Home moves to the first shown row holding an item and Enter opens it; shownRowItem is
    // negative for header rows, which the loop below skips.
    QTest::keyClick(&navBar, Qt::Key_Home);
    QTest::keyClick(&navBar, Qt::Key_Enter);
    QCOMPARE(clicked.count(), 2);
    int firstShown = 0;
    while (navBar.shownRowItem(firstShown) < 0)
        ++firstShown;
    QCOMPARE(clicked.at(1).at(0).toInt(), navBar.shownRowItem(firstShown));
}

void TestNavBar::highlightIsDrawnWhileTheKeyboardWorksOnTheBar()
{
    NavWindow shown;
    QVERIFY(shown.show());
    NavBar &navBar = *shown.navBar;
    // Activates the window so the palette's Active highlight colour is the one painted.
    shown.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    const QColor highlight = navBar.palette().color(QPalette::Active, QPalette::Highlight);
    // Right of the caption, which is drawn from the left.
    const auto colourOf = [&](int item) {
        const QRect row = navBar.itemRect(item);
        // Grabs the viewport afresh on each call, so every check sees the painting after the
        // latest focus change.
        return navBar.viewport()->grab().toImage().pixelColor(row.right() - 4, row.center().y());
    };
    const int first = navBar.currentItem();

    shown.box->setFocus();
    // The highlight is drawn once the box, which works the bar's keys, has focus.
    QTRY_COMPARE(colourOf(first), highlight);
    QTest::keyClick(shown.box, Qt::Key_Down);
    const int second = navBar.currentItem();
    QVERIFY(second != first);
    QVERIFY(colourOf(first) != highlight);
    QCOMPARE(colourOf(second), highlight);
    // Elsewhere the keyboard does not work on the bar: no highlight.
    shown.box->clearFocus();
    QTRY_VERIFY(colourOf(second) != highlight);
}

void TestNavBar::accessibleRowsNameAndOpenTheirModules()
{
    NavWindow shown;
    QVERIFY(shown.show());
    NavBar &navBar = *shown.navBar;
    // Collapses the last group, so its one item drops out of the accessible rows.
    navBar.setGroupExpanded(3, false);
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(&navBar);
    QVERIFY(tree);
    QCOMPARE(tree->role(), QAccessible::Tree);
    // One accessible child per shown row, headers included.
    QCOMPARE(tree->childCount(), navBar.shownRowCount());

    QStringList names;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface *row = tree->child(i);
        QCOMPARE(row->role(), QAccessible::TreeItem);
        QCOMPARE(tree->indexOfChild(row), i);
        names << row->text(QAccessible::Name);
    }
    // Headers and items in display order; the collapsed group contributes only its header.
    QCOMPARE(names, (QStringList{QStringLiteral("系统管理"), QStringLiteral("用户管理"), QStringLiteral("ERP 设置"),
                                 QStringLiteral("销售管理"), QStringLiteral("销售订单 SO"), QStringLiteral("客户资料"),
                                 QStringLiteral("采购管理"), QStringLiteral("采购订单 PO"),
                                 QStringLiteral("供应商  资料"), QStringLiteral("报表")}));
    QAccessibleInterface *reports = tree->child(9);
    QVERIFY(reports->state().collapsed);
    // Child 1, the first item, is the current one and reports itself as selected.
    QVERIFY(tree->child(1)->state().selected);
    // childAt maps a point inside a row's rectangle back to that row's interface.
    QCOMPARE(tree->childAt(reports->rect().center().x(), reports->rect().center().y()), reports);

    // The press action opens the item's module; on a header it expands the group.
    QSignalSpy clicked(&navBar, &NavBar::itemClicked);
    QAccessibleActionInterface *press = tree->child(5)->actionInterface();
    QVERIFY(press);
    // The press action's effect is awaited with QTRY_COMPARE below.
    press->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(clicked.count(), 1);
    QCOMPARE(navBar.content().item(clicked.at(0).at(0).toInt()).caption, QStringLiteral("客户资料"));
    reports->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(navBar.content().group(3).expanded);
    // Expanding group 3 adds its one item, giving 11 rows.
    QCOMPARE(tree->childCount(), 11);
}

void TestNavBar::enterWithoutVisibleItemOpensNothing()
{
    NavWindow unshown;
    NavBar &navBar = *unshown.navBar;
    NavBarFilterBox &box = *unshown.box;
    QSignalSpy clicked(&navBar, &NavBar::itemClicked);
    // Keys reach the box without a shown window; the filter leaves no visible item, so Enter emits
    // nothing.
    QTest::keyClicks(&box, QStringLiteral("zzz"));
    QTest::keyClick(&box, Qt::Key_Enter);
    QCOMPARE(clicked.count(), 0);
}

QTEST_MAIN(TestNavBar)
#include "tst_navbar.moc"
