#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QImageReader;
class QLabel;
class QObject;
class QSqlRecord;
class QToolButton;
class QWidget;

// One control of a flow group's chart, as a row of sy_flowGroup_ctrls holds it.
struct FlowChartItem
{
    QString itemType;
    QString itemName;
    QString itemCaption;
    QRect geometry;
    bool visible = true;
    bool valid = true;
    QString pic1FileName;
    QByteArray pic1; // null when the row has no picture
    int tag = 9;
    QString linkModuleSubId;
    bool fitted = false; // the stored place lay partly off the canvas and was moved or cut

    bool isPicture() const;
    // Texts trimmed, as the canvas uses them; the place fitted to the canvas.
    static FlowChartItem fromRecord(const QSqlRecord &row, QSize canvas);
};

// How a flow chart is drawn on its canvas: the pool of picture buttons, the run-time
// pictures, the bottom strip and the places computed from the canvas size. The flow desk
// and the flow designer draw with these, so that the designer shows what the desk will.
namespace FlowChart {

constexpr int ButtonCount = 15;
constexpr int ConfiguredTag = 9;
constexpr int StripHeight = 120;
// The smallest side of an item, so that it can still be seen and grabbed.
constexpr int MinimumSide = 8;
// Rows of one chart that are drawn; a canvas holds 16 buttons and a few pictures, and a
// group with hundreds of rows would stall the desk.
constexpr int MaxChartRows = 100;
inline const QString PictureType = QStringLiteral("TImage");
inline const QString DesignButtonName = QStringLiteral("ftSpeed_lct1");

// "flow_bit_" followed by n.
QString buttonName(int n);
// The canvas's own button of that name: a pool button or the design button; none for any
// other name, however a widget elsewhere on the desk is called.
QToolButton *chartButton(const QWidget *canvas, const QString &name);

// A stored place fitted to the canvas: each side between MinimumSide and the canvas's
// and the item wholly on the canvas. Stored values may be anything a column holds.
QRect fitToCanvas(qint64 left, qint64 top, qint64 width, qint64 height, QSize canvas);
// The picture of a button, read scaled down (never up) to fit above its caption with
// its proportions; null when unreadable.
QPixmap readButtonPicture(QImageReader &reader, QSize button);
// The picture of a picture item, read scaled down (never up) to at most the size given:
// the item stretches it to its own size anyway. Null when unreadable.
QPixmap readItemPicture(QImageReader &reader, QSize largest);
// Logs, for a chart whose rows did not fit, the names of the fitted rows and the number
// of rows beyond MaxChartRows that were left out; nothing when every row fitted.
void logUnfitRows(const QString &groupId, const QStringList &fittedNames, qsizetype leftOut);
// The shadow colour of the canvas buttons' frames.
QColor buttonShadow();

int tagOf(const QObject *object);
void setTag(QObject *object, int tag);
// A flat picture button's frame, shown when the pointer or the focus is on it.
void setFrameColours(QWidget *button, const QColor &light, const QColor &shadow);

// Places computed once from the canvas size.
struct Layout
{
    QRect reference;   // invisible frame whose width is the basis of the report columns
    QPoint settingsLink;
    QRect strip;       // bottom strip, full width
    QRect favourites;  // the favourites frame
};
Layout layoutFor(QSize canvas);

// The canvas's white background.
void paintCanvas(QWidget *canvas);
// The bottom strip, a gradient picture stretched to its size.
QLabel *createStrip(QWidget *canvas);
// A pool button: picture above the caption, flat, hidden at its first place.
QToolButton *createPoolButton(QWidget *canvas, const QString &name);
// The design-time button, hidden and configured from the start.
QToolButton *createDesignButton(QWidget *canvas);

// The canvas's flat picture buttons that carry the configured tag, in child order.
QList<QToolButton *> configuredButtons(const QWidget *canvas);
// Hides the buttons and puts them back in two rows, each captioned with its own name.
void resetButtons(const QList<QToolButton *> &buttons);
// Caption, place, size, picture (none when null) and visibility of an item.
void showButton(QToolButton *button, const FlowChartItem &item, const QPixmap &picture);
// A run-time picture for an item, replacing one of the same name, beneath the buttons.
QLabel *createPicture(QWidget *canvas, const FlowChartItem &item, const QPixmap &picture);

} // namespace FlowChart
