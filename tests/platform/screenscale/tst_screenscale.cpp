/*
 * Checks ScreenScale::scaleFor against pairs of logical DPI and device pixel ratio, and checks
 * that GetScreenScale reports 1.5 when the process runs at 144 DPI. Every row's expected value
 * equals logicalDpi × pixelRatio / 96; for example, 120 × 1 / 96 = 1.25, and 96 × 1.5 / 96 = 1.5.
 * The last two "Qt 6" rows reach the same factors through the pixel ratio with the logical DPI
 * left at 96. main sets the DPI before the application object exists.
 */
#include "platform/ScreenScale.h"

#include <QApplication>
#include <QTest>

class TestScreenScale : public QObject
{
    Q_OBJECT

private slots:
    void scaleFor_data();
    void scaleFor();
    void screenAt144Dpi();
};

void TestScreenScale::scaleFor_data()
{
    QTest::addColumn<qreal>("logicalDpi");
    QTest::addColumn<qreal>("pixelRatio");
    QTest::addColumn<float>("expected");

    QTest::newRow("96 DPI") << qreal(96) << qreal(1) << 1.0f;
    QTest::newRow("120 DPI") << qreal(120) << qreal(1) << 1.25f;
    QTest::newRow("144 DPI") << qreal(144) << qreal(1) << 1.5f;
    // The 144 DPI case expressed through the device pixel ratio must give the same 1.5 as the 144
    // DPI row above it.
    QTest::newRow("144 DPI as Qt 6 scales it") << qreal(96) << qreal(1.5) << 1.5f;
    QTest::newRow("192 DPI as Qt 6 scales it") << qreal(96) << qreal(2) << 2.0f;
    QTest::newRow("72 DPI") << qreal(72) << qreal(1) << 0.75f;
}

void TestScreenScale::scaleFor()
{
    QFETCH(qreal, logicalDpi);
    QFETCH(qreal, pixelRatio);
    QFETCH(float, expected);
    // Compared as floats; the expected values are exact binary fractions, so QCOMPARE's fuzzy
    // float comparison has no rounding to absorb.
    QCOMPARE(ScreenScale::scaleFor(logicalDpi, pixelRatio), expected);
}

// main() sets the desktop to 144 DPI before the application object exists.
void TestScreenScale::screenAt144Dpi()
{
    QCOMPARE(GetScreenScale(), 1.5f);
}

int main(int argc, char **argv)
{
    // The variable is set before QApplication is constructed, so the screens the application
    // creates already run at 144 DPI when GetScreenScale asks.
    qputenv("QT_FONT_DPI", "144");
    // A QApplication, not a QCoreApplication, because GetScreenScale needs screens.
    QApplication app(argc, argv);
    TestScreenScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenscale.moc"
