/*
 * Builds and places the widgets of a flow chart canvas: a white background, a gradient strip, pool
 * buttons, the design button and pictures taken from rows. FlowChartItem::fromRecord turns a row
 * into an item. showButton and createPicture put an item on the canvas, and resetButtons lays tool
 * buttons out on a default grid. Widgets are marked through an integer dynamic property.
 * configuredButtons uses it to collect the direct child tool buttons tagged ConfiguredTag.
 */
#include "FlowChart.h"

#include <QLabel>
#include <QLinearGradient>
#include <QSqlRecord>
#include <QToolButton>

#include <algorithm>

namespace {

// Dynamic property name. A widget that never got it reads as tag 0.
const char *const TagProperty = "tag";

// A missing column gives an empty string.
QString trimmedText(const QSqlRecord &row, const QString &column)
{
    return row.value(column).toString().trimmed();
}

} // namespace

bool FlowChartItem::isPicture() const
{
    return itemType == FlowChart::PictureType;
}

// Columns are read by the names as spelled here, such as "Height" and "LinkmoduleSubId". A missing
// column gives 0, false or empty. visible and valid are true for any non-zero value.
FlowChartItem FlowChartItem::fromRecord(const QSqlRecord &row)
{
    FlowChartItem item;
    item.itemType = trimmedText(row, QStringLiteral("itemType"));
    item.itemName = trimmedText(row, QStringLiteral("itemName"));
    item.itemCaption = trimmedText(row, QStringLiteral("itemCaption"));
    item.geometry = QRect(row.value(QStringLiteral("leftPos")).toInt(), row.value(QStringLiteral("topPos")).toInt(),
                          row.value(QStringLiteral("width")).toInt(), row.value(QStringLiteral("Height")).toInt());
    item.visible = row.value(QStringLiteral("visible")).toInt() != 0;
    item.valid = row.value(QStringLiteral("valid")).toInt() != 0;
    item.pic1FileName = trimmedText(row, QStringLiteral("Pic1FileName"));
    item.pic1 = row.value(QStringLiteral("Pic1")).toByteArray();
    item.tag = row.value(QStringLiteral("tag")).toInt();
    item.linkModuleSubId = trimmedText(row, QStringLiteral("LinkmoduleSubId"));
    return item;
}

namespace FlowChart {

// For example, 3 gives "flow_bit_3".
QString buttonName(int n)
{
    return QStringLiteral("flow_bit_") + QString::number(n);
}

QColor buttonShadow()
{
    return {227, 232, 238};
}

int tagOf(const QObject *object)
{
    return object->property(TagProperty).toInt();
}

void setTag(QObject *object, int tag)
{
    object->setProperty(TagProperty, tag);
}

// Light and Midlight colour one side of the frame, and Dark and Shadow the other. A transparent
// Button colour lets the canvas show through the panel.
void setFrameColours(QWidget *button, const QColor &light, const QColor &shadow)
{
    // Palette colours rather than a style sheet, which would be parsed and applied again
    // for every button.
    QPalette palette = button->palette();
    palette.setColor(QPalette::Light, light);
    palette.setColor(QPalette::Midlight, light);
    palette.setColor(QPalette::Dark, shadow);
    palette.setColor(QPalette::Shadow, shadow);
    palette.setColor(QPalette::Button, Qt::transparent);
    button->setPalette(palette);
}

// For an 800x600 canvas: reference is (164, 6, 628, 594) and settingsLink is (740, 20). The strip
// spans the full width at y = 600 - StripHeight. favourites is 608 wide and 594 - StripHeight - 40
// high.
Layout layoutFor(QSize canvas)
{
    const int w = canvas.width();
    const int h = canvas.height();
    Layout layout;
    layout.reference = QRect(164, 6, w - 172, h - 6);
    layout.settingsLink = QPoint(w - 60, 20);
    layout.strip = QRect(0, h - StripHeight, w, StripHeight);
    layout.favourites = QRect(20, 2, w - 192, layout.reference.height() - StripHeight - 40);
    return layout;
}

void paintCanvas(QWidget *canvas)
{
    // Without auto-fill, the white Window colour would not be painted.
    canvas->setAutoFillBackground(true);
    QPalette palette = canvas->palette();
    palette.setColor(QPalette::Window, Qt::white);
    canvas->setPalette(palette);
}

QLabel *createStrip(QWidget *canvas)
{
    auto *strip = new QLabel(canvas);
    strip->setObjectName(QStringLiteral("bottomStrip"));
    strip->setScaledContents(true);
    strip->setAutoFillBackground(true);
    // A vertical gradient in the strip's own coordinates, from its top to StripHeight.
    QLinearGradient gradient(0, 0, 0, StripHeight);
    gradient.setColorAt(0, QColor(0xee, 0xf3, 0xf9));
    gradient.setColorAt(1, QColor(0xd6, 0xe2, 0xf0));
    QPalette palette = strip->palette();
    palette.setBrush(QPalette::Window, gradient);
    strip->setPalette(palette);
    return strip;
}

// Starts hidden at a placeholder place until showButton gives it an item's geometry. The light
// frame colour is the Button colour read before setFrameColours makes it transparent.
QToolButton *createPoolButton(QWidget *canvas, const QString &name)
{
    auto *button = new QToolButton(canvas);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setGeometry(300, 80, 80, 60);
    setFrameColours(button, button->palette().color(QPalette::Button), buttonShadow());
    button->hide();
    return button;
}

QToolButton *createDesignButton(QWidget *canvas)
{
    auto *button = new QToolButton(canvas);
    button->setObjectName(DesignButtonName);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    setFrameColours(button, button->palette().color(QPalette::Button), buttonShadow());
    // Tagged as configured, so configuredButtons includes it along with the shown pool buttons.
    setTag(button, ConfiguredTag);
    button->hide();
    return button;
}

QList<QToolButton *> configuredButtons(const QWidget *canvas)
{
    QList<QToolButton *> buttons;
    for (QObject *child : canvas->children()) {
        auto *button = qobject_cast<QToolButton *>(child);
        if (button && tagOf(button) == ConfiguredTag)
            buttons.append(button);
    }
    return buttons;
}

// Nine buttons per row, 73 px apart. Button 1 goes to (211, 10), button 9 to (795, 10), and button
// 10 starts the second row at (211, 80). Buttons beyond 18 continue rightwards on that row.
void resetButtons(const QList<QToolButton *> &buttons)
{
    int n = 1;
    for (QToolButton *button : buttons) {
        button->hide();
        if (n <= 9)
            button->setGeometry(211 + 73 * (n - 1), 10, 73, 65);
        else
            button->setGeometry(211 + 73 * (n - 10), 80, 73, 65);
        button->setText(button->objectName());
        ++n;
    }
}

void showButton(QToolButton *button, const FlowChartItem &item, const QPixmap &picture)
{
    button->setText(item.itemCaption);
    button->setGeometry(item.geometry);
    setTag(button, ConfiguredTag);
    button->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    if (!picture.isNull())
        button->setIconSize(picture.size().boundedTo(QSize(button->width(), std::max(button->height() - 20, 16))));
    button->setVisible(item.visible);
}

QLabel *createPicture(QWidget *canvas, const FlowChartItem &item, const QPixmap &picture)
{
    // A picture of the same name (one whose tag kept it on the canvas) is replaced.
    delete canvas->findChild<QLabel *>(item.itemName, Qt::FindDirectChildrenOnly);
    auto *label = new QLabel(canvas);
    label->setObjectName(item.itemName);
    label->setGeometry(item.geometry);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setScaledContents(true);
    setTag(label, ConfiguredTag);
    // A null picture leaves the label empty but still placed and tagged.
    if (!picture.isNull())
        label->setPixmap(picture);
    label->setVisible(item.visible);
    // Pictures lie under the buttons.
    if (auto *designButton = canvas->findChild<QToolButton *>(DesignButtonName, Qt::FindDirectChildrenOnly))
        label->stackUnder(designButton);
    return label;
}

} // namespace FlowChart
