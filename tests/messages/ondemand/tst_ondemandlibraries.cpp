/*
 * Tests the chart view and sound player factories, whose code comes from libraries loaded on first
 * use, and the failure paths of OnDemandLibrary::resolve. The factory tests check that each object
 * is parented to the widget or object passed in. The chart test also checks that drawing twice
 * replaces the first drawing. The resolve tests expect exactly one warning for a missing library,
 * even across repeated calls, and one warning for a missing symbol.
 */
#include "messages/ChartView.h"
#include "messages/SoundPlayer.h"
#include "platform/OnDemandLibrary.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QRegularExpression>
#include <QTest>

#include <memory>

// The libraries of the shell loaded on first use, from the build tree's bin folder as a
// site's program loads them from its own folder.
class tst_OnDemandLibraries : public QObject
{
    Q_OBJECT

private slots:
    void chartViewDrawsBarsPerCategory();
    void soundPlayerComesFromItsLibrary();
    void missingLibraryIsLoggedOnceAndGivesNothing();
    void missingSymbolGivesNothing();
};

void tst_OnDemandLibraries::chartViewDrawsBarsPerCategory()
{
    QWidget parent;
    // The factory hands back a ChartView whose widget() must be a real QChartView already
    // reparented under the parent given.
    ChartView *view = createChartView(&parent);
    auto *chartView = qobject_cast<QChartView *>(view->widget());
    QVERIFY(chartView);
    QCOMPARE(chartView->parentWidget(), &parent);

    view->showBars({QStringLiteral("王五"), QStringLiteral("赵六")},
                   {{QStringLiteral("订单数量"), {1500, 700}}, {QStringLiteral("排单数量"), {1000, 300}}});
    // The second draw has one category and one set; the checks below prove that only this data
    // survives.
    view->showBars({QStringLiteral("一月")}, {{QStringLiteral("销售订单"), {2200}}});
    // Drawn again, not added to: one series with the last sets.
    QCOMPARE(chartView->chart()->series().size(), 1);
    auto *bars = qobject_cast<QBarSeries *>(chartView->chart()->series().at(0));
    QVERIFY(bars);
    QCOMPARE(bars->count(), 1);
    QCOMPARE(bars->barSets().at(0)->label(), QStringLiteral("销售订单"));
    QCOMPARE(bars->barSets().at(0)->at(0), 2200.0);
    auto *categories = qobject_cast<QBarCategoryAxis *>(chartView->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(categories);
    QCOMPARE(categories->categories(), QStringList{QStringLiteral("一月")});
}

void tst_OnDemandLibraries::soundPlayerComesFromItsLibrary()
{
    QObject parent;
    SoundPlayer *player = createSoundPlayer(&parent);
    QVERIFY(player);
    // The player is cast across to QObject to read its parent, which must be the object passed to
    // the factory.
    QCOMPARE(dynamic_cast<QObject *>(player)->parent(), &parent);
}

void tst_OnDemandLibraries::missingLibraryIsLoggedOnceAndGivesNothing()
{
    // ignoreMessage both swallows the expected warning and fails the test if that warning never
    // arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("pv_no_such_library cannot be loaded")));
    QVERIFY(!OnDemandLibrary::resolve(QStringLiteral("pv_no_such_library"), "anything"));
    // From here any warning at all fails the test, so the second resolve of the same missing
    // library must fail silently: the load failure is reported only once.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    QVERIFY(!OnDemandLibrary::resolve(QStringLiteral("pv_no_such_library"), "anything"));
}

void tst_OnDemandLibraries::missingSymbolGivesNothing()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("pv_charts has no pvNoSuchFunction")));
    // An unknown symbol in a library that does exist gives null with its own warning.
    QVERIFY(!OnDemandLibrary::resolve(QStringLiteral("pv_charts"), "pvNoSuchFunction"));
    // The same library still resolves a real symbol, so the failure above was the symbol's alone.
    QVERIFY(OnDemandLibrary::resolve(QStringLiteral("pv_charts"), CreateChartViewSymbol));
}

QTEST_MAIN(tst_OnDemandLibraries)
#include "tst_ondemandlibraries.moc"
