/*
 * Builds the scrolling column of task tiles and the tiles themselves. Each tile is a QFrame
 * holding three labels and a drawn badge. The column keeps its tiles in m_tiles, lays them out
 * above a trailing stretch and forwards each tile's clicked signal as tileActivated. Keyboard
 * focus stays on the column, which tracks a current index, highlights that tile through its
 * "current" property and scrolls it into view. clear() empties the column and resets the index to
 * -1, so that focus or the next added tile picks the first tile again.
 */
#include "TaskTileColumn.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int TileGap = 5;
constexpr int ImageSize = 48;

// The hover and current borders share one rule; the [current="true"] selector matches the dynamic
// property that TaskTile::setCurrent sets before it reapplies this sheet.
const char *const TileStyle =
    "TaskTile { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 #e8f1fa);"
    " border: 2px solid white; }"
    "TaskTile:hover, TaskTile[current=\"true\"] { border: 2px solid #4a90d9; }";

// font() and palette() return copies, so the size and colour are set on those copies and then
// assigned back to the label.
QLabel *tileLabel(QWidget *parent, const QString &text, int pointSize, const QColor &colour, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(alignment);
    return label;
}

// A screen reader meets the column as a list and its tiles as the list's items.
QAccessibleInterface *tileAccessibility(const QString &className, QObject *object)
{
    // Only widgets get an interface; a null return lets Qt try its other factories and its
    // default.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TaskTileColumn"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::List);
    if (className == QLatin1String("TaskTile"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::ListItem);
    return nullptr;
}

void installTileAccessibility()
{
    // A function-local static runs the lambda once, so the factory is installed once however many
    // columns are built.
    static const bool installed = [] {
        QAccessible::installFactory(tileAccessibility);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

TaskTile::TaskTile(const QString &moduleSubId, const QString &caption, const QPixmap &glyph, QWidget *parent)
    : QFrame(parent)
{
    // As wide as the column leaves beside its scroll bar; the module's name is what a user
    // reads, the id stays small.
    setFixedHeight(Height);
    // Ignored horizontally: the tile takes the width the layout offers rather than its labels'
    // hint, so a caption's length does not set the column's width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // WA_Hover makes the :hover rule of TileStyle react to the mouse.
    setAttribute(Qt::WA_Hover);
    // Lets the style sheet's gradient background paint on this QFrame subclass.
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    setToolTip(caption);
    setAccessibleName(caption);
    auto *glyphLabel = new QLabel(this);
    glyphLabel->setPixmap(glyph);
    glyphLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    glyphLabel->setFixedWidth(ImageSize + 4);
    m_subId = tileLabel(this, moduleSubId, 8, QColor(160, 160, 164), Qt::AlignRight | Qt::AlignBottom);
    m_count = tileLabel(this, QString(), 12, Qt::red, Qt::AlignHCenter | Qt::AlignTop);
    // Black on the tile's own light colours, whatever the desktop's palette.
    m_caption = tileLabel(this, caption, 11, Qt::black, Qt::AlignLeft | Qt::AlignBottom);
    m_caption->setObjectName(QStringLiteral("tileCaption"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    // The glyph spans both rows of column 0 and the count spans columns 1 and 2 of the top row.
    // The caption and sub-id share the bottom row, and column 1 stretches so that the sub-id sits
    // at the right edge.
    layout->addWidget(glyphLabel, 0, 0, 2, 1);
    layout->addWidget(m_count, 0, 1, 1, 2);
    layout->addWidget(m_caption, 1, 1);
    layout->addWidget(m_subId, 1, 2);
    layout->setColumnStretch(1, 1);
    // Applies the style sheet from the start with current=false, so the border rules hold before
    // any selection.
    setCurrent(false);
}

QString TaskTile::firstText() const { return m_subId->text(); }
QString TaskTile::secondText() const { return m_count->text(); }
QString TaskTile::thirdText() const { return m_caption->text(); }

void TaskTile::setCount(const QString &count)
{
    m_count->setText(count);
    // What a screen reader says of the tile: the module and its open tasks.
    setAccessibleName(count.isEmpty() ? m_caption->text() : m_caption->text() + u' ' + count);
}

void TaskTile::setCurrent(bool current)
{
    // The sheet is reapplied after the property changes because Qt does not re-evaluate property
    // selectors by itself.
    setProperty("current", current);
    setStyleSheet(QString::fromLatin1(TileStyle));
}

void TaskTile::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Fires only for a left-button release inside the tile, so pressing and then dragging off the
    // tile cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit clicked(this);
    }
}

TaskTileColumn::TaskTileColumn(QWidget *parent)
    : QFrame(parent)
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content))
    , m_scroll(new QScrollArea(this))
{
    installTileAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    m_layout->setSpacing(TileGap);
    m_layout->setContentsMargins(TileGap, TileGap, TileGap, TileGap);
    // The trailing stretch keeps the tiles packed at the top; addTile inserts each tile before it.
    m_layout->addStretch();
    // The scroll area takes ownership of m_content, which was created without a parent.
    m_scroll->setWidget(m_content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The tiles ignore their width hint, so the content follows the viewport's width and a
    // horizontal bar would never be needed.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Focus stays on the column itself, which handles the arrow keys, instead of on the scroll
    // area.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
}

void TaskTileColumn::clear()
{
    // Freed later: the click of a tile can rebuild the column (the module it opens shows the
    // desk again on its way up) while that tile is still in its mouse handler.
    for (TaskTile *tile : std::as_const(m_tiles)) {
        m_layout->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
    // No tile is current until focus or addTile picks one again.
    m_current = -1;
}

TaskTile *TaskTileColumn::addTile(const QString &moduleSubId, const QString &caption)
{
    // The badge follows the tile's position: the n-th tile added gets taskImage(n), and from the
    // 13th on the pixmap is empty.
    auto *tile = new TaskTile(moduleSubId, caption, taskImage(static_cast<int>(m_tiles.size())), m_content);
    // Tiles never take focus, so Tab does not walk through them one by one.
    tile->setFocusPolicy(Qt::NoFocus);
    // count() - 1 is the stretch's index, so each new tile lands just above it; with two tiles
    // count() is 3 and the third tile goes in at 2.
    m_layout->insertWidget(m_layout->count() - 1, tile);
    m_tiles.append(tile);
    connect(tile, &TaskTile::clicked, this, &TaskTileColumn::tileActivated);
    // A column that already has focus but had no tiles selects the first tile as it arrives, just
    // as focusInEvent would.
    if (hasFocus() && m_current < 0)
        setCurrent(0);
    return tile;
}

void TaskTileColumn::setCurrent(int index)
{
    // Unhighlights the previous tile before m_current changes; the range check skips an index that
    // names no tile.
    if (m_current >= 0 && m_current < m_tiles.size())
        m_tiles.at(m_current)->setCurrent(false);
    m_current = index;
    // An out-of-range index is still stored but highlights nothing: Up on an empty column gives
    // max(-2, 0) = 0, which names no tile.
    if (index < 0 || index >= m_tiles.size()) {
        setAccessibleDescription(QString());
        return;
    }
    m_tiles.at(index)->setCurrent(true);
    // The column has the focus, not its tiles: it names the tile that Enter opens.
    setAccessibleDescription(m_tiles.at(index)->accessibleName());
    m_scroll->ensureWidgetVisible(m_tiles.at(index));
}

void TaskTileColumn::keyPressEvent(QKeyEvent *event)
{
    // last is -1 when the column is empty; Down from -1 then gives min(0, -1) = -1, and Up from 0
    // stays at 0, so the index stops at either end.
    const int last = static_cast<int>(m_tiles.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Down:
        setCurrent(std::min(m_current + 1, last));
        return;
    case Qt::Key_Up:
        setCurrent(std::max(m_current - 1, 0));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Activates only an index that names a tile, so Enter on an empty column does nothing.
        if (m_current >= 0 && m_current <= last)
            emit tileActivated(m_tiles.at(m_current));
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

void TaskTileColumn::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    // Entering the column with no current tile selects the first, so the tile that Enter would
    // open is highlighted as soon as the column has focus.
    if (m_current < 0 && !m_tiles.isEmpty())
        setCurrent(0);
}

QPixmap TaskTileColumn::taskImage(int index)
{
    // Indices outside 0 to 11 get a null pixmap, which leaves the tile's glyph label empty.
    if (index < 0 || index >= ImageCount)
        return {};
    // Twelve distinct badges: a hue per tile and a simple mark, drawn once per call.
    QPixmap pixmap(ImageSize, ImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hue steps 30 degrees per index, from 0 for index 0 to 330 for index 11, so the twelve
    // badges go once round the colour wheel.
    painter.setBrush(QColor::fromHsv(index * 30, 150, 220));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, ImageSize - 4, ImageSize - 4), 10, 10);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    // bars runs from 1 to 3 by index % 3, and each group of three shortens the bars by 3 pixels;
    // index 7 gives 2 bars ending at x 28.
    const int bars = 1 + index % 3;
    for (int i = 0; i < bars; ++i)
        painter.drawLine(14, 16 + i * 8, 34 - (index / 3) * 3, 16 + i * 8);
    return pixmap;
}
