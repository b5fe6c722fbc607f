/*
 * Tests how FlowChart places stored chart items and loads their pictures. fitToCanvas takes a
 * left, top, width and height that may go beyond int and clamps them to a rectangle inside a 943
 * by 700 canvas. FlowChartItem::fromRecord reads a database row by field name, trims the item
 * name, fits the geometry and records whether fitting changed it. readButtonPicture and
 * readItemPicture decode a bitmap from a QImageReader and scale it down to the item, and
 * unreadable data gives a null pixmap.
 */
#include "TestPictures.h"
#include "widgets/FlowChart.h"

#include <QBuffer>
#include <QImageReader>
#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

#include <limits>

namespace {

// This is held as qint64 so that data rows can use the int limit and also values beyond it.
constexpr qint64 IntMax = std::numeric_limits<int>::max();
const QSize Canvas(943, 700);

// Each field takes the metatype of its variant, so the same helper can make an int column and a
// 64-bit one. The name has blanks around it so that trimming can be checked.
QSqlRecord chartRow(const QVariant &left, const QVariant &top, const QVariant &width, const QVariant &height)
{
    QSqlRecord row;
    const std::pair<const char *, QVariant> values[] = {{"itemName", QStringLiteral(" flow_bit_1 ")},
                                                        {"leftPos", left},
                                                        {"topPos", top},
                                                        {"width", width},
                                                        {"Height", height}};
    for (const auto &[name, value] : values) {
        QSqlField field(QString::fromLatin1(name), value.metaType());
        field.setValue(value);
        row.append(field);
    }
    return row;
}

} // namespace

class TestFlowChart : public QObject
{
    Q_OBJECT

private slots:
    void fitToCanvas_data();
    void fitToCanvas();
    void rowsAreFittedWhenRead();
    void picturesAreScaledDown_data();
    void picturesAreScaledDown();
    void unreadablePictureIsNull();
};

void TestFlowChart::fitToCanvas_data()
{
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("top");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("on the canvas") << qint64(200) << qint64(40) << qint64(73) << qint64(65) << QRect(200, 40, 73, 65);
    QTest::newRow("touching the corner") << qint64(870) << qint64(635) << qint64(73) << qint64(65) << QRect(870, 635, 73, 65);
    // A size larger than the canvas shrinks to the whole canvas, and the place moves to 0,0 so the
    // rectangle still fits: 100 plus 943 would pass the right edge.
    QTest::newRow("largest int sizes") << qint64(100) << qint64(50) << IntMax << IntMax << QRect(0, 0, 943, 700);
    // A far-off place is pulled back until the item touches the far corner: 943 minus 73 gives
    // 870, and 700 minus 65 gives 635.
    QTest::newRow("largest int places") << IntMax << IntMax << qint64(73) << qint64(65) << QRect(870, 635, 73, 65);
    QTest::newRow("negative places") << qint64(-500) << qint64(-1) << qint64(73) << qint64(65) << QRect(0, 0, 73, 65);
    // A width of 2^40 clamps to 943, which forces left from 1 back to 0. The negative height falls
    // to the 8-pixel minimum, and top 2 is kept.
    QTest::newRow("beyond int") << qint64(1) << qint64(2) << (qint64(1) << 40) << -(qint64(1) << 40) << QRect(0, 2, 943, 8);
    // A zero or negative side becomes 8 pixels, and the place is left alone.
    QTest::newRow("no size") << qint64(10) << qint64(10) << qint64(0) << qint64(-65) << QRect(10, 10, 8, 8);
    // 900 plus 73 passes 943, so left moves back to 870 while top 10 stays.
    QTest::newRow("partly off the right edge") << qint64(900) << qint64(10) << qint64(73) << qint64(65) << QRect(870, 10, 73, 65);
}

void TestFlowChart::fitToCanvas()
{
    QFETCH(qint64, left);
    QFETCH(qint64, top);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(QRect, placed);
    QCOMPARE(FlowChart::fitToCanvas(left, top, width, height, Canvas), placed);
}

void TestFlowChart::rowsAreFittedWhenRead()
{
    const FlowChartItem kept = FlowChartItem::fromRecord(chartRow(200, 40, 73, 65), Canvas);
    QCOMPARE(kept.itemName, QStringLiteral("flow_bit_1"));
    QCOMPARE(kept.geometry, QRect(200, 40, 73, 65));
    // A row that already fits is not marked as fitted.
    QVERIFY(!kept.fitted);

    // As a 32-bit column and as a wider one.
    const FlowChartItem absurd = FlowChartItem::fromRecord(chartRow(-20, 40, int(IntMax), qlonglong(IntMax) * 4), Canvas);
    // Left -20 and sizes beyond the canvas give the whole canvas, and fitted is set.
    QCOMPARE(absurd.geometry, QRect(0, 0, 943, 700));
    QVERIFY(absurd.fitted);
}

void TestFlowChart::picturesAreScaledDown_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QSize>("item");
    QTest::addColumn<QSize>("shown");
    // A button's picture sits above its 20-pixel caption with its proportions kept.
    QTest::newRow("button, wide picture") << QSize(4000, 1000) << true << QSize(73, 65) << QSize(73, 18);
    // Height is the bound here: 45 divided by 4 gives 11 for the width.
    QTest::newRow("button, tall picture") << QSize(1000, 4000) << true << QSize(73, 65) << QSize(11, 45);
    // A picture that already fits is not scaled up.
    QTest::newRow("button, small picture") << QSize(32, 32) << true << QSize(73, 65) << QSize(32, 32);
    // A picture item stretches its picture, so each side is bounded on its own.
    QTest::newRow("picture item, large") << QSize(3000, 2000) << false << QSize(300, 100) << QSize(300, 100);
    // Only the height is cut, from 2000 to 100, and the width of 40 is kept because it is already
    // inside 300.
    QTest::newRow("picture item, one side large") << QSize(40, 2000) << false << QSize(300, 100) << QSize(40, 100);
    QTest::newRow("picture item, small") << QSize(40, 30) << false << QSize(300, 100) << QSize(40, 30);
}

void TestFlowChart::picturesAreScaledDown()
{
    QFETCH(QSize, stored);
    QFETCH(bool, button);
    QFETCH(QSize, item);
    QFETCH(QSize, shown);
    QByteArray bytes = bitmapOfColour(Qt::blue, stored);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer);
    const QPixmap picture = button ? FlowChart::readButtonPicture(reader, item) : FlowChart::readItemPicture(reader, item);
    QCOMPARE(picture.size(), shown);
    // The centre pixel being blue shows that the bitmap's content was decoded, not just given a
    // size.
    QCOMPARE(picture.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::blue));
}

void TestFlowChart::unreadablePictureIsNull()
{
    // The bytes start with the BMP signature but are not a bitmap, so the reader fails and the
    // result must be a null pixmap.
    QByteArray bytes("BM not a bitmap");
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer);
    QVERIFY(FlowChart::readItemPicture(reader, QSize(73, 65)).isNull());
}

QTEST_MAIN(TestFlowChart)
#include "tst_flowchart.moc"
