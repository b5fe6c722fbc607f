/*
 * Tests ModuleTabBar by rendering it into an image and counting pixels by exact colour or by grey
 * level, and by driving it with mouse clicks watched by signal spies. Every test fills the bar
 * through setUp, which adds the captions in order and sizes the bar before any tab rectangle is
 * read or any image is rendered. The checks cover how the active and inactive tabs are painted and
 * which active tabs carry a close mark. They also check that a click on the mark only requests a
 * close, that caption lookup is exact, and that over-long captions are shortened for display but
 * keep their full text.
 */
#include "shell/LookAndFeel.h"
#include "shell/ModuleTabBar.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

class tst_ModuleTabBar : public QObject
{
    Q_OBJECT

private slots:
    void drawsActiveAndOtherTabs();
    void closeMarkOnlyOnActiveTab_data();
    void closeMarkOnlyOnActiveTab();
    void clickOnCloseMarkRequestsClose_data();
    void clickOnCloseMarkRequestsClose();
    void findsTabsByExactCaption();
    void longCaptionsAreCut_data();
    void longCaptionsAreCut();
};

namespace {

// Fills the image with black first, so pixels the bar leaves unpainted cannot pass for the window
// or tab colours; the image has the bar's size, so tab rectangles index it directly.
QImage render(ModuleTabBar &bar)
{
    QImage image(bar.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    bar.render(&image);
    return image;
}

// Counts the pixels in area that satisfy matches, with both edges included, since QRect's right()
// and bottom() name the last column and row; area must lie inside the image.
template<typename Predicate>
int countPixels(const QImage &image, const QRect &area, Predicate matches)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += matches(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

int countPixels(const QImage &image, const QRect &area, QRgb colour)
{
    // Compares only the RGB bits, because the alpha byte of a pixel read back and that of the
    // colour constant need not agree.
    return countPixels(image, area, [colour](QRgb pixel) { return (pixel & 0xFFFFFF) == (colour & 0xFFFFFF); });
}

// Text pixels: white text on the orange tab is lighter than 215 grey, black text on the
// window colour darker than 100 (antialiasing leaves few pixels of the exact colour).
int countLight(const QImage &image, const QRect &area)
{
    return countPixels(image, area, [](QRgb pixel) { return qGray(pixel) > 215; });
}

int countDark(const QImage &image, const QRect &area)
{
    return countPixels(image, area, [](QRgb pixel) { return qGray(pixel) < 100; });
}

void setUp(ModuleTabBar &bar, const QStringList &captions)
{
    for (const QString &caption : captions)
        bar.addTab(caption);
    // Resizes to 20 pixels more than the hinted width, so every tab has at least its hinted room
    // when tabRect is read.
    bar.resize(bar.sizeHint().width() + 20, bar.sizeHint().height());
}

} // namespace

void tst_ModuleTabBar::drawsActiveAndOtherTabs()
{
    ModuleTabBar bar;
    setUp(bar, {QStringLiteral("我的首页"), QStringLiteral("销售订单")});
    // Makes the second tab current, so the active tab is not the first one.
    bar.setCurrentIndex(1);
    const QImage image = render(bar);

    const QRect active = bar.tabRect(1);
    const QRect other = bar.tabRect(0);
    // The active tab is orange inside a grey border, with white text; the other has the
    // window colour and black text, and no orange at all.
    QVERIFY(countPixels(image, active.adjusted(1, 1, -1, -1), ShellColors::ActiveTab) > active.width() * active.height() / 2);
    // The corners lie on the one-pixel border that the inset of 1 in the check above leaves out.
    QCOMPARE(image.pixel(active.topLeft()) & 0xFFFFFF, ShellColors::ActiveTabBorder & 0xFFFFFF);
    QCOMPARE(image.pixel(active.bottomRight()) & 0xFFFFFF, ShellColors::ActiveTabBorder & 0xFFFFFF);
    QVERIFY(countLight(image, active.adjusted(1, 1, -1, -1)) > 0);
    QCOMPARE(countPixels(image, other, ShellColors::ActiveTab), 0);
    QVERIFY(countPixels(image, other, ShellColors::Window) > other.width() * other.height() / 2);
    QVERIFY(countDark(image, other) > 0);
    // The close mark is drawn in the last 25 pixels of the active tab only.
    const QRect closeArea(active.right() - 24, active.top() + 1, 20, active.height() - 2);
    // The strip starts 24 pixels left of the right edge and is 20 wide; for a tab whose right() is
    // 199 it spans x 175 to 194 and skips the top and bottom border rows.
    QVERIFY(countLight(image, closeArea) > 0);
}

void tst_ModuleTabBar::closeMarkOnlyOnActiveTab_data()
{
    QTest::addColumn<QString>("activeCaption");
    QTest::addColumn<bool>("hasMark");
    QTest::newRow("module") << QStringLiteral("销售订单") << true;
    QTest::newRow("home page") << QStringLiteral("我的首页") << true;
    // The suite's own caption gets no mark even while it is the current tab.
    QTest::newRow("the suite's own tab") << QStringLiteral("Palvenor软件") << false;
}

void tst_ModuleTabBar::closeMarkOnlyOnActiveTab()
{
    QFETCH(QString, activeCaption);
    QFETCH(bool, hasMark);

    ModuleTabBar bar;
    setUp(bar, {QStringLiteral("客户资料"), activeCaption});
    bar.setCurrentIndex(1);
    // Index 0 is not current, so it must report an empty mark rectangle.
    QVERIFY(bar.closeMarkRect(0).isEmpty());
    QCOMPARE(!bar.closeMarkRect(1).isEmpty(), hasMark);
    // right() + 1 is the first column after the tab, so the mark starts CloseMarkOffset pixels
    // before the tab's end.
    if (hasMark)
        QCOMPARE(bar.closeMarkRect(1).left(), bar.tabRect(1).right() + 1 - ModuleTabBar::CloseMarkOffset);

    // Without a mark the last pixels of the tab hold no white text.
    const QImage image = render(bar);
    const QRect tab = bar.tabRect(1);
    const QRect markArea(tab.right() - 24, tab.top() + 1, 20, tab.height() - 2);
    // With no mark, this strip must hold no pixel lighter than grey 215.
    QCOMPARE(countLight(image, markArea) > 0, hasMark);
}

void tst_ModuleTabBar::clickOnCloseMarkRequestsClose_data()
{
    QTest::addColumn<bool>("onMark");
    QTest::newRow("on the close mark") << true;
    QTest::newRow("on the caption") << false;
}

void tst_ModuleTabBar::clickOnCloseMarkRequestsClose()
{
    QFETCH(bool, onMark);

    ModuleTabBar bar;
    setUp(bar, {QStringLiteral("我的首页"), QStringLiteral("销售订单")});
    bar.setCurrentIndex(1);
    bar.show();
    // Waits until the window is exposed, so the synthesized clicks reach a shown, laid-out widget.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy closeRequests(&bar, &QTabBar::tabCloseRequested);
    QSignalSpy changes(&bar, &QTabBar::currentChanged);

    // Off the mark, the click lands 8 pixels right of and 5 pixels below the active tab's corner,
    // on its caption.
    const QPoint target = onMark ? bar.closeMarkRect(1).center() : bar.tabRect(1).topLeft() + QPoint(8, 5);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, target);
    QCOMPARE(closeRequests.count(), onMark ? 1 : 0);
    if (onMark)
        QCOMPARE(closeRequests.first().first().toInt(), 1);
    // A close request alone removes no tab and changes no current index.
    QCOMPARE(bar.count(), 2);
    QCOMPARE(changes.count(), 0);

    // A click on the other tab's last pixels selects it; it showed no mark.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.tabRect(0).right() - 10, bar.tabRect(0).center().y()));
    QCOMPARE(bar.currentIndex(), 0);
    QCOMPARE(closeRequests.count(), onMark ? 1 : 0);
}

void tst_ModuleTabBar::findsTabsByExactCaption()
{
    ModuleTabBar bar;
    // The second caption differs only by a trailing blank, so each lookup below must compare whole
    // captions exactly, neither trimmed nor by prefix.
    setUp(bar, {QStringLiteral("订单"), QStringLiteral("订单 ")});
    QCOMPARE(bar.indexOfCaption(QStringLiteral("订单")), 0);
    QCOMPARE(bar.indexOfCaption(QStringLiteral("订单 ")), 1);
    QCOMPARE(bar.indexOfCaption(QStringLiteral("订")), -1);
}

void tst_ModuleTabBar::longCaptionsAreCut_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << QStringLiteral("销售订单") << false;
    // Exactly MaxCaptionCharacters wide characters is the longest caption expected to be shown
    // whole.
    QTest::newRow("as wide as allowed") << QStringLiteral("模").repeated(ModuleTabBar::MaxCaptionCharacters) << false;
    QTest::newRow("500 characters") << QStringLiteral("长").repeated(500) << true;
    // Narrow Latin letters are cut as well once there are enough of them to pass the width limit.
    QTest::newRow("500 Latin letters") << QStringLiteral("W").repeated(500) << true;
}

void tst_ModuleTabBar::longCaptionsAreCut()
{
    QFETCH(QString, caption);
    QFETCH(bool, cut);

    ModuleTabBar bar;
    setUp(bar, {QStringLiteral("我的首页"), caption});
    bar.setCurrentIndex(1);
    // The width limit is MaxCaptionCharacters times the advance of one wide character in the bar's
    // own font.
    const int widest = bar.fontMetrics().horizontalAdvance(QChar(u'模')) * ModuleTabBar::MaxCaptionCharacters;
    const QRect tab = bar.tabRect(1);
    // The tab may add the close-mark room and a 20-pixel margin to that limit; on failure the
    // actual width is printed.
    QVERIFY2(tab.width() <= widest + ModuleTabBar::CloseMarkOffset + 20, qPrintable(QString::number(tab.width())));
    // The tab keeps its full caption: the registry and the module windows are found by it.
    QCOMPARE(bar.tabText(1), caption);
    QCOMPARE(bar.indexOfCaption(caption), 1);
    // shownCaption is the displayed text; it differs from tabText only when cut, and only then is
    // the full caption also the tool tip.
    QCOMPARE(bar.shownCaption(1) != caption, cut);
    QCOMPARE(bar.tabToolTip(1), cut ? caption : QString());
    if (cut)
        QVERIFY(bar.shownCaption(1).endsWith(QChar(0x2026)));

    // The close mark stays inside the tab, at its place.
    QCOMPARE(bar.closeMarkRect(1).left(), tab.right() + 1 - ModuleTabBar::CloseMarkOffset);
    const QImage image = render(bar);
    // The mark's light pixels must still appear when the caption fills the tab.
    QVERIFY(countLight(image, QRect(tab.right() - 24, tab.top() + 1, 20, tab.height() - 2)) > 0);
}

QTEST_MAIN(tst_ModuleTabBar)
#include "tst_moduletabbar.moc"
