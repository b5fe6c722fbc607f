/*
 * Checks that ApplyLookAndFeel keeps the desktop's palette, except that a light desktop's window
 * colour becomes ShellColors::Window. It also checks that a line edit is still painted on the
 * desktop's base colour.
 */
#include "shell/LookAndFeel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

class TestLookAndFeel : public QObject
{
    Q_OBJECT

private slots:
    void followsTheDesktopPalette_data();
    void followsTheDesktopPalette();
};

void TestLookAndFeel::followsTheDesktopPalette_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("shownWindow");

    QTest::newRow("light desktop: the design's window colour")
        << QColor(239, 239, 239) << QColor(Qt::white) << QColor(Qt::black) << QColor(ShellColors::Window);
    QTest::newRow("dark desktop keeps its colours")
        << QColor(48, 47, 46) << QColor(61, 61, 61) << QColor(Qt::white) << QColor(48, 47, 46);
}

void TestLookAndFeel::followsTheDesktopPalette()
{
    QFETCH(QColor, window);
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    QFETCH(QColor, shownWindow);

    QPalette desktop;
    desktop.setColor(QPalette::Window, window);
    desktop.setColor(QPalette::Button, window);
    desktop.setColor(QPalette::Base, base);
    desktop.setColor(QPalette::Text, text);
    desktop.setColor(QPalette::WindowText, text);
    QColor placeholder = text;
    // A half-transparent placeholder colour, checked to pass through unchanged.
    placeholder.setAlpha(128);
    desktop.setColor(QPalette::PlaceholderText, placeholder);
    // The desktop palette is set on the application first, and the look is applied on top of it.
    qApp->setPalette(desktop);
    ApplyLookAndFeel(*qApp);

    const QPalette shown = qApp->palette();
    QCOMPARE(shown.color(QPalette::Window), shownWindow);
    QCOMPARE(shown.color(QPalette::Text), text);
    QCOMPARE(shown.color(QPalette::PlaceholderText), placeholder);

    // A box is drawn on the desktop's base colour, so that its text and placeholder, in the
    // desktop's colours, stay readable.
    QLineEdit box;
    box.setPlaceholderText(QStringLiteral("请输入密码"));
    box.resize(200, 30);
    const QImage drawn = box.grab().toImage();
    // Sampled near the right edge at mid height, away from the left-aligned placeholder text,
    // where only the fill shows.
    QCOMPARE(drawn.pixelColor(drawn.width() - 8, drawn.height() / 2), base);
}

QTEST_MAIN(TestLookAndFeel)
#include "tst_lookandfeel.moc"
