/*
 * Helpers for the flow-chart desk. FlowChartItem::fromRecord turns a database row into an item
 * whose geometry is clamped onto the canvas. The read functions decode pictures no larger than
 * their target area. The FlowChart functions create, find, lay out, reset and show the canvas's
 * buttons, picture labels and bottom strip. Widgets drawn from configuration carry the "tag"
 * property set to ConfiguredTag, and configuredButtons uses it to find the buttons again among the
 * canvas's direct children.
 */
#include "FlowChart.h"

#include "platform/LogCategories.h"

#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QSqlRecord>
#include <QToolButton>

#include <algorithm>

namespace {

const char *const TagProperty = "tag";

QString trimmedText(const QSqlRecord &row, const QString &column)
{
    return row.value(column).toString().trimmed();
}

// Where a button shows its picture: above its caption.
QSize iconArea(QSize button)
{
    // 20 pixels are kept for the caption, but the icon area is never lower than 16: a 73x65 button
    // gives 73x45, and a 73x30 button gives 73x16.
    return {button.width(), std::max(button.height() - 20, 16)};
}

// Scaled while it is decoded where the format allows, so that a huge picture never
// lies in memory at full size.
QPixmap readScaledDown(QImageReader &reader, QSize largest, Qt::AspectRatioMode mode)
{
    // With KeepAspectRatio the size is scaled to fit while keeping its proportions (400x200 into
    // 57x45 gives 57x28). Otherwise each side is cut down on its own. expandedTo keeps both sides
    // at least 1 pixel.
    const auto fitted = [&](QSize size) {
        return (mode == Qt::KeepAspectRatio ? size.scaled(largest, mode) : size.boundedTo(largest)).expandedTo({1, 1});
    };
    const auto tooLarge = [&](QSize size) { return size.width() > largest.width() || size.height() > largest.height(); };
    const QSize stored = reader.size();
    // reader.size() is invalid when the format cannot tell the size before decoding; in that case
    // only the pass after read() can shrink the picture.
    if (stored.isValid() && tooLarge(stored))
        reader.setScaledSize(fitted(stored));
    QImage image = reader.read();
    if (!image.isNull() && tooLarge(image.size()))
        image = image.scaled(fitted(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(std::move(image));
}

} // namespace

bool FlowChartItem::isPicture() const
{
    return itemType == FlowChart::PictureType;
}

FlowChartItem FlowChartItem::fromRecord(const QSqlRecord &row, QSize canvas)
{
    FlowChartItem item;
    item.itemType = trimmedText(row, QStringLiteral("itemType"));
    item.itemName = trimmedText(row, QStringLiteral("itemName"));
    item.itemCaption = trimmedText(row, QStringLiteral("itemCaption"));
    const qint64 left = row.value(QStringLiteral("leftPos")).toLongLong();
    const qint64 top = row.value(QStringLiteral("topPos")).toLongLong();
    const qint64 width = row.value(QStringLiteral("width")).toLongLong();
    const qint64 height = row.value(QStringLiteral("Height")).toLongLong();
    item.geometry = FlowChart::fitToCanvas(left, top, width, height, canvas);
    // fitted is true when fitToCanvas moved or resized the row at all; for example, a row at left
    // -5 comes back at x 0 and counts as fitted.
    item.fitted = item.geometry.x() != left || item.geometry.y() != top || item.geometry.width() != width
                  || item.geometry.height() != height;
    // Any nonzero integer counts as true for visible and valid.
    item.visible = row.value(QStringLiteral("visible")).toInt() != 0;
    item.valid = row.value(QStringLiteral("valid")).toInt() != 0;
    item.pic1FileName = trimmedText(row, QStringLiteral("Pic1FileName"));
    item.pic1 = row.value(QStringLiteral("Pic1")).toByteArray();
    item.tag = row.value(QStringLiteral("tag")).toInt();
    item.linkModuleSubId = trimmedText(row, QStringLiteral("LinkmoduleSubId"));
    return item;
}

namespace FlowChart {

QString buttonName(int n)
{
    return QStringLiteral("flow_bit_") + QString::number(n);
}

QToolButton *chartButton(const QWidget *canvas, const QString &name)
{
    // Only the design button and flow_bit_1 up to flow_bit_ButtonCount can be looked up. Any other
    // name gives null, even one that belongs to another direct child of the canvas.
    bool ownName = name == DesignButtonName;
    for (int n = 1; n <= ButtonCount && !ownName; ++n)
        ownName = name == buttonName(n);
    return ownName ? canvas->findChild<QToolButton *>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

QRect fitToCanvas(qint64 left, qint64 top, qint64 width, qint64 height, QSize canvas)
{
    // A canvas side below MinimumSide is raised to MinimumSide, so each std::clamp below gets a
    // lower bound no greater than its upper bound.
    const qint64 canvasWidth = std::max(canvas.width(), MinimumSide);
    const qint64 canvasHeight = std::max(canvas.height(), MinimumSide);
    const qint64 w = std::clamp<qint64>(width, MinimumSide, canvasWidth);
    const qint64 h = std::clamp<qint64>(height, MinimumSide, canvasHeight);
    // The size is clamped first and the position second, which keeps the whole item inside the
    // canvas: with a canvas width of 800, left 750 and width 100 give x 700.
    const qint64 x = std::clamp<qint64>(left, 0, canvasWidth - w);
    const qint64 y = std::clamp<qint64>(top, 0, canvasHeight - h);
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

QPixmap readButtonPicture(QImageReader &reader, QSize button)
{
    // Button pictures keep their proportions inside the area above the caption.
    return readScaledDown(reader, iconArea(button), Qt::KeepAspectRatio);
}

QPixmap readItemPicture(QImageReader &reader, QSize largest)
{
    // Item pictures are only capped side by side, because their label stretches them to the item's
    // geometry anyway.
    return readScaledDown(reader, largest, Qt::IgnoreAspectRatio);
}

void logUnfitRows(const QString &groupId, const QStringList &fittedNames, qsizetype leftOut)
{
    if (!fittedNames.isEmpty())
        qCWarning(lcDesks).noquote() << "The chart of flow group" << groupId << "has rows off the canvas, drawn moved"
                                     << "or cut to fit it:" << fittedNames.join(QStringLiteral(", "));
    if (leftOut > 0)
        qCWarning(lcDesks).noquote() << "The chart of flow group" << groupId << "has" << leftOut
                                     << "rows beyond the first" << MaxChartRows << "that are not drawn";
}

QColor buttonShadow()
{
    return {227, 232, 238};
}

int tagOf(const QObject *object)
{
    // An object without the property reads as tag 0.
    return object->property(TagProperty).toInt();
}

void setTag(QObject *object, int tag)
{
    object->setProperty(TagProperty, tag);
}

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

Layout layoutFor(QSize canvas)
{
    const int w = canvas.width();
    const int h = canvas.height();
    Layout layout;
    // Every area follows the canvas size: a 1000x700 canvas gives the reference area at 164,6
    // sized 828x694, the settings link at 940,20, and a strip StripHeight pixels high along the
    // bottom edge.
    layout.reference = QRect(164, 6, w - 172, h - 6);
    layout.settingsLink = QPoint(w - 60, 20);
    layout.strip = QRect(0, h - StripHeight, w, StripHeight);
    // The favourites area is derived from the reference height, so the reference area must be set
    // first.
    layout.favourites = QRect(20, 2, w - 192, layout.reference.height() - StripHeight - 40);
    return layout;
}

void paintCanvas(QWidget *canvas)
{
    // Without autoFillBackground the white Window colour would not be painted behind the children.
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
    // The gradient runs from the strip's top to StripHeight, in the strip's own coordinates.
    QLinearGradient gradient(0, 0, 0, StripHeight);
    gradient.setColorAt(0, QColor(0xee, 0xf3, 0xf9));
    gradient.setColorAt(1, QColor(0xd6, 0xe2, 0xf0));
    QPalette palette = strip->palette();
    palette.setBrush(QPalette::Window, gradient);
    strip->setPalette(palette);
    return strip;
}

QToolButton *createPoolButton(QWidget *canvas, const QString &name)
{
    auto *button = new QToolButton(canvas);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // Pool buttons start hidden at a placeholder geometry and carry no tag, so configuredButtons
    // ignores them until showButton tags them.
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
    // The design button is tagged from the start, so configuredButtons returns it alongside the
    // pool buttons that have been shown.
    setTag(button, ConfiguredTag);
    button->hide();
    return button;
}

QList<QToolButton *> configuredButtons(const QWidget *canvas)
{
    QList<QToolButton *> buttons;
    // Only direct children are scanned, in the order children() gives them, and that order decides
    // the slots resetButtons assigns.
    for (QObject *child : canvas->children()) {
        auto *button = qobject_cast<QToolButton *>(child);
        if (button && tagOf(button) == ConfiguredTag)
            buttons.append(button);
    }
    return buttons;
}

void resetButtons(const QList<QToolButton *> &buttons)
{
    // Buttons 1 to 9 sit in a row at y 10, and every later button goes into a second row at y 80,
    // each 73 wide: the 3rd button is at x 357, and the 10th goes back to x 211.
    int n = 1;
    for (QToolButton *button : buttons) {
        button->hide();
        if (n <= 9)
            button->setGeometry(211 + 73 * (n - 1), 10, 73, 65);
        else
            button->setGeometry(211 + 73 * (n - 10), 80, 73, 65);
        // Until showButton sets a caption, the button's object name is its text, such as
        // flow_bit_3.
        button->setText(button->objectName());
        ++n;
    }
}

void showButton(QToolButton *button, const FlowChartItem &item, const QPixmap &picture)
{
    button->setText(item.itemCaption);
    button->setGeometry(item.geometry);
    setTag(button, ConfiguredTag);
    // A null picture clears the icon, so a button that is reused does not keep its old picture.
    button->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    // The icon size is bounded by the area above the caption, whatever size the pixmap has.
    if (!picture.isNull())
        button->setIconSize(picture.size().boundedTo(iconArea(button->size())));
    // The button is tagged even when it stays hidden, so configuredButtons and resetButtons reach
    // it again.
    button->setVisible(item.visible);
}

QLabel *createPicture(QWidget *canvas, const FlowChartItem &item, const QPixmap &picture)
{
    // A picture of the same name (one whose tag kept it on the canvas) is replaced.
    delete canvas->findChild<QLabel *>(item.itemName, Qt::FindDirectChildrenOnly);
    auto *label = new QLabel(canvas);
    label->setObjectName(item.itemName);
    label->setGeometry(item.geometry);
    // The translucent background lets the canvas show through the transparent parts of the
    // picture.
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setScaledContents(true);
    setTag(label, ConfiguredTag);
    if (!picture.isNull())
        label->setPixmap(picture);
    label->setVisible(item.visible);
    // Pictures lie under the buttons.
    if (auto *designButton = canvas->findChild<QToolButton *>(DesignButtonName, Qt::FindDirectChildrenOnly))
        label->stackUnder(designButton);
    return label;
}

} // namespace FlowChart
