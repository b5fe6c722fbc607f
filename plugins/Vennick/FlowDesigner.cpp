/*
 * A dialog that edits one flow group's chart: it loads the group's rows, draws the valid visible
 * ones on a fixed-size canvas through the FlowChart helpers, and lets the user select, move,
 * resize, caption, link and picture them by mouse, keys or the property panel. m_items is the
 * edited list and m_selected an index into it, -1 for none. Widgets are not stored per row but
 * found again from the row's name by widgetOf. Each edit ends in select, which moves the selection
 * frame and refreshes the panel. save writes the drawn and undrawn rows in one call.
 */
#include "FlowDesigner.h"

#include "ChartPicture.h"
#include "FlowDesignerQueries.h"
#include "data/DbError.h"
#include "widgets/U_RightFormHelp.h"
#include "platform/AppError.h"
#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Item type given to every button row made by addButton.
const QString ButtonType = QStringLiteral("TFlatSpeedButton");
// New picture rows are named with this prefix and the lowest free number from 1.
const QString PicturePrefix = QStringLiteral("flow_pic_");
// A press within 10 pixels of an item's bottom-right corner, on both axes, starts a resize instead
// of a move.
constexpr int GripSize = 10;
// boundedTo caps each side on its own, without keeping the aspect ratio: an 800×200 picture is
// placed as 400×200.
constexpr QSize LargestNewPicture{400, 300};

// The item's picture scaled down to the item, as the desk shows it.
QPixmap pictureOf(const FlowChartItem &item, bool button)
{
    // No pixmap when the row has no file name or no bytes, so the item is drawn without a picture.
    if (item.pic1FileName.isEmpty() || item.pic1.isNull())
        return {};
    // The stored bytes are read from memory, and the reader works out the format from their
    // content.
    QBuffer bytes;
    bytes.setData(item.pic1);
    bytes.open(QIODevice::ReadOnly);
    QImageReader reader(&bytes);
    return button ? FlowChart::readButtonPicture(reader, item.geometry.size())
                  : FlowChart::readItemPicture(reader, item.geometry.size());
}

// Item names are compared case-insensitively throughout: for duplicates, for names in use and for
// captions still equal to their name.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QSpinBox *spinBox(const QString &objectName, int minimum, int maximum, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(objectName);
    box->setRange(minimum, maximum);
    return box;
}

// The desk's canvas as the host names it, within what a screen can show; a canvas smaller
// than one item or larger than any desk is taken for a fault of the host.
QSize canvasSizeFrom(const HostClient &host)
{
    // For example, a host size of 20000×600 is rejected and DefaultCanvasSize is used instead.
    constexpr int Largest = 16384;
    const std::optional<QSize> canvas = host.designerCanvasSize();
    if (!canvas || canvas->width() < FlowChart::MinimumSide || canvas->height() < FlowChart::MinimumSide
        || canvas->width() > Largest || canvas->height() > Largest)
        return FlowDesigner::DefaultCanvasSize;
    return *canvas;
}

} // namespace

FlowDesigner::FlowDesigner(Database &db, const HostClient &host, const QString &groupId, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_host(host)
    , m_groupId(groupId)
    , m_canvasSize(canvasSizeFrom(host))
{
    setObjectName(QStringLiteral("frmFlowDesigner"));
    // Falls back to the group id both when no caption is found and when the stored caption is
    // empty.
    const QString caption = FlowDesignerQueries::groupCaption(db, groupId).value_or(groupId);
    setWindowTitle(QStringLiteral("流程设计 - %1").arg(caption.isEmpty() ? groupId : caption));

    m_addButton = new QPushButton(QStringLiteral("添加按钮"), this);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addPicture = new QPushButton(QStringLiteral("添加图片…"), this);
    m_addPicture->setObjectName(QStringLiteral("addPicture"));
    m_remove = new QPushButton(QStringLiteral("删除"), this);
    m_remove->setObjectName(QStringLiteral("remove"));
    m_save = new QPushButton(QStringLiteral("保存"), this);
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setToolTip(QStringLiteral("Ctrl+S"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    auto *toolbar = new QHBoxLayout;
    for (QPushButton *button : {m_addButton, m_addPicture, m_remove})
        toolbar->addWidget(button);
    toolbar->addSpacing(12);
    toolbar->addWidget(new QLabel(QStringLiteral("拖动移动，拖动右下角改变大小；方向键移动，Shift+方向键改变大小，"
                                                 "Tab 切换，Delete 删除，Ctrl+S 保存，Esc 取消"),
                                  this));
    toolbar->addStretch();
    toolbar->addWidget(m_save);
    toolbar->addWidget(m_cancel);

    auto *scroll = new QScrollArea(this);
    scroll->setWidget(buildCanvas());
    auto *body = new QHBoxLayout;
    body->addWidget(scroll, 1);
    body->addWidget(buildProperties());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(body, 1);
    resize(1320, 760);

    // The chain starts on the canvas, but canvasKey consumes Tab there while any item is shown.
    // Focus leaves the canvas by Tab only when nothing is shown or Ctrl or Alt is held.
    QWidget *chain[] = {m_canvas, m_caption, m_left, m_top, m_width, m_height, m_chooseModule,
                        m_choosePicture, m_addButton, m_addPicture, m_remove, m_save, m_cancel};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // Each toolbar handler runs inside m_host.guarded; the save lambdas do the same, while cancel
    // and the panel edits call their handlers directly.
    const auto guardedSlot = [this](void (FlowDesigner::*handler)()) {
        return [this, handler] { m_host.guarded([&] { (this->*handler)(); }); };
    };
    connect(m_addButton, &QPushButton::clicked, this, guardedSlot(&FlowDesigner::addButton));
    connect(m_addPicture, &QPushButton::clicked, this, guardedSlot(&FlowDesigner::addPictureFile));
    connect(m_remove, &QPushButton::clicked, this, guardedSlot(&FlowDesigner::removeSelected));
    connect(m_chooseModule, &QPushButton::clicked, this, guardedSlot(&FlowDesigner::linkSelected));
    connect(m_choosePicture, &QPushButton::clicked, this, guardedSlot(&FlowDesigner::choosePictureFile));
    connect(m_save, &QPushButton::clicked, this, [this] { m_host.guarded([this] { save(); }); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, [this] { m_host.guarded([this] { save(); }); });
    // textEdited fires only for typing, not for setText in showProperties, so showing a row never
    // writes back into it.
    connect(m_caption, &QLineEdit::textEdited, this, [this](const QString &text) { applyCaption(text); });
    for (QSpinBox *box : {m_left, m_top, m_width, m_height})
        connect(box, &QSpinBox::valueChanged, this, [this] { applySpinBoxes(); });

    load();
    // The first shown row, if any, starts selected; shownItems has already dropped earlier rows
    // that a later row of the same name hides.
    const QList<int> shown = shownItems();
    select(shown.isEmpty() ? -1 : shown.constFirst());
    m_canvas->setFocus();
}

QWidget *FlowDesigner::buildCanvas()
{
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("canvas"));
    // The canvas is made without a parent; setWidget on the scroll area takes it over.
    m_canvas->setFixedSize(m_canvasSize);
    // StrongFocus lets the canvas receive the key presses that the event filter routes to
    // canvasKey.
    m_canvas->setFocusPolicy(Qt::StrongFocus);
    FlowChart::paintCanvas(m_canvas);
    QLabel *strip = FlowChart::createStrip(m_canvas);
    strip->setGeometry(FlowChart::layoutFor(m_canvasSize).strip);
    strip->lower();
    // Made in the desk's order: pictures go beneath the design button, and so beneath the pool.
    QList<QToolButton *> buttons{FlowChart::createDesignButton(m_canvas)};
    for (int n = 1; n <= FlowChart::ButtonCount; ++n)
        buttons.append(FlowChart::createPoolButton(m_canvas, FlowChart::buttonName(n)));
    // Pool buttons take no focus, so keys stay on the canvas. Their mouse events go through the
    // filter to mouseOnItem, which consumes them, so a pool button is never clicked here.
    for (QToolButton *button : std::as_const(buttons)) {
        button->setFocusPolicy(Qt::NoFocus);
        button->installEventFilter(this);
    }
    m_selectionFrame = new QFrame(m_canvas);
    m_selectionFrame->setObjectName(QStringLiteral("selectionFrame"));
    m_selectionFrame->setFrameShape(QFrame::Box);
    m_selectionFrame->setLineWidth(2);
    QPalette palette = m_selectionFrame->palette();
    palette.setColor(QPalette::WindowText, QColor(0x1a, 0x5f, 0xb4));
    m_selectionFrame->setPalette(palette);
    // Mouse events pass through the frame to the item beneath it, so a selected item can still be
    // dragged.
    m_selectionFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_selectionFrame->hide();
    m_canvas->installEventFilter(this);
    return m_canvas;
}

QWidget *FlowDesigner::buildProperties()
{
    auto *panel = new QWidget(this);
    panel->setFixedWidth(260);
    m_itemName = new QLabel(panel);
    m_itemName->setObjectName(QStringLiteral("itemName"));
    m_caption = new QLineEdit(panel);
    m_caption->setObjectName(QStringLiteral("caption"));
    // Left and top stop at MinimumSide short of the canvas edge, so an item of minimum size still
    // fits. fitToCanvas does the final placing.
    m_left = spinBox(QStringLiteral("left"), 0, m_canvasSize.width() - FlowChart::MinimumSide, panel);
    m_top = spinBox(QStringLiteral("top"), 0, m_canvasSize.height() - FlowChart::MinimumSide, panel);
    m_width = spinBox(QStringLiteral("width"), FlowChart::MinimumSide, m_canvasSize.width(), panel);
    m_height = spinBox(QStringLiteral("height"), FlowChart::MinimumSide, m_canvasSize.height(), panel);
    m_link = new QLabel(panel);
    m_link->setObjectName(QStringLiteral("link"));
    m_link->setWordWrap(true);
    m_chooseModule = new QPushButton(QStringLiteral("选择模块…"), panel);
    m_chooseModule->setObjectName(QStringLiteral("chooseModule"));
    m_picture = new QLabel(panel);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setWordWrap(true);
    m_choosePicture = new QPushButton(QStringLiteral("选择图片…"), panel);
    m_choosePicture->setObjectName(QStringLiteral("choosePicture"));

    auto *form = new QFormLayout(panel);
    form->addRow(QStringLiteral("名称："), m_itemName);
    form->addRow(QStringLiteral("标题："), m_caption);
    form->addRow(QStringLiteral("左："), m_left);
    form->addRow(QStringLiteral("上："), m_top);
    form->addRow(QStringLiteral("宽："), m_width);
    form->addRow(QStringLiteral("高："), m_height);
    form->addRow(QStringLiteral("链接模块："), m_link);
    form->addRow(QString(), m_chooseModule);
    form->addRow(QStringLiteral("图片："), m_picture);
    form->addRow(QString(), m_choosePicture);
    return panel;
}

void FlowDesigner::load()
{
    // Rows beyond those the desk draws are not drawn here either, but kept and saved again.
    QStringList fittedNames;
    // Counts only the rows the desk reads. Once MaxChartRows of them are kept, every later valid
    // visible row goes to m_undrawnItems, while hidden or invalid rows always stay in m_items.
    // With a limit of 2, rows v, v, hidden, v keep the first three and set the last aside.
    int shown = 0;
    for (const FlowChartItem &item : FlowDesignerQueries::chartItems(m_db, m_groupId, m_canvasSize)) {
        const bool deskReads = item.valid && item.visible;
        if (deskReads && shown == FlowChart::MaxChartRows) {
            m_undrawnItems.append(item);
            continue;
        }
        shown += deskReads ? 1 : 0;
        // The names of rows flagged as fitted are passed to logUnfitRows together with the number
        // of rows set aside.
        if (item.fitted)
            fittedNames.append(item.itemName);
        m_items.append(item);
    }
    FlowChart::logUnfitRows(m_groupId, fittedNames, m_undrawnItems.size());
    // Link ids mapped to form captions, used by showProperties and extended by linkSelected.
    m_moduleCaptions = FlowDesignerQueries::moduleCaptions(m_db);
    for (int i = 0; i < m_items.size(); ++i)
        draw(i);
}

void FlowDesigner::draw(int index)
{
    const FlowChartItem &item = m_items.at(index);
    // The desk shows only valid, visible rows; the others are kept as they are.
    if (!item.valid || !item.visible || item.itemName.isEmpty())
        return;
    // A row whose name matches a pool button is shown on that button. Otherwise a picture row gets
    // a new label, and any other row draws nothing.
    if (QToolButton *button = FlowChart::chartButton(m_canvas, item.itemName)) {
        FlowChart::showButton(button, item, pictureOf(item, true));
    } else if (item.isPicture()) {
        QLabel *picture = FlowChart::createPicture(m_canvas, item, pictureOf(item, false));
        picture->installEventFilter(this);
    }
    // Raised after every draw so that a newly created label never covers the frame.
    m_selectionFrame->raise();
}

QWidget *FlowDesigner::widgetOf(const FlowChartItem &item) const
{
    if (!item.valid || !item.visible || item.itemName.isEmpty())
        return nullptr;
    if (QToolButton *button = FlowChart::chartButton(m_canvas, item.itemName))
        return button;
    if (item.isPicture())
        return m_canvas->findChild<QLabel *>(item.itemName, Qt::FindDirectChildrenOnly);
    return nullptr;
}

int FlowDesigner::indexOf(const QObject *widget) const
{
    const QList<int> shown = shownItems();
    // Searches the shown rows from the end and returns -1 for the frame, the strip or any widget
    // that no shown row maps to.
    const auto found = std::find_if(shown.crbegin(), shown.crend(),
                                    [&](int index) { return widgetOf(m_items.at(index)) == widget; });
    return found == shown.crend() ? -1 : *found;
}

QList<int> FlowDesigner::shownItems() const
{
    // A later row of the same name is the one the canvas shows.
    QList<int> shown;
    for (int i = 0; i < m_items.size(); ++i) {
        if (!widgetOf(m_items.at(i)))
            continue;
        // For example, drawable rows 0 "B1" and 2 "b1" leave only 2 in the list, because names
        // compare case-insensitively and both map to one widget.
        shown.removeIf([&](int earlier) { return sameName(m_items.at(earlier).itemName, m_items.at(i).itemName); });
        shown.append(i);
    }
    return shown;
}

void FlowDesigner::select(int index)
{
    // m_selected is set even when the row has no widget; then the frame is hidden but the panel
    // still shows the row.
    m_selected = index;
    QWidget *widget = index >= 0 ? widgetOf(m_items.at(index)) : nullptr;
    if (widget) {
        // The frame lies 3 pixels outside the widget on each side: an item at 10,10 of 73×65 gets
        // a frame at 7,7 of 79×71.
        m_selectionFrame->setGeometry(widget->geometry().adjusted(-3, -3, 3, 3));
        m_selectionFrame->show();
        m_selectionFrame->raise();
    } else {
        m_selectionFrame->hide();
    }
    showProperties();
}

void FlowDesigner::showProperties()
{
    const bool chosen = m_selected >= 0;
    // With no selection a default row fills the fields, which clears them.
    const FlowChartItem item = chosen ? m_items.at(m_selected) : FlowChartItem();
    const bool button = chosen && !item.isPicture();
    // Without these blockers, setting the spin boxes would call applySpinBoxes and write
    // half-updated geometry back into the selected row.
    const QSignalBlocker blockCaption(m_caption);
    const QSignalBlocker blockLeft(m_left);
    const QSignalBlocker blockTop(m_top);
    const QSignalBlocker blockWidth(m_width);
    const QSignalBlocker blockHeight(m_height);
    m_itemName->setText(item.itemName);
    m_caption->setText(item.itemCaption);
    m_left->setValue(item.geometry.x());
    m_top->setValue(item.geometry.y());
    m_width->setValue(item.geometry.width());
    m_height->setValue(item.geometry.height());
    const QString module = m_moduleCaptions.value(item.linkModuleSubId);
    // Shows nothing when unlinked, the bare id when no caption is known, otherwise the caption
    // with the id in brackets.
    m_link->setText(item.linkModuleSubId.isEmpty() ? QString()
                    : module.isEmpty()             ? item.linkModuleSubId
                                                   : QStringLiteral("%1（%2）").arg(module, item.linkModuleSubId));
    m_picture->setText(item.pic1FileName);
    for (QWidget *field : {static_cast<QWidget *>(m_left), static_cast<QWidget *>(m_top),
                           static_cast<QWidget *>(m_width), static_cast<QWidget *>(m_height),
                           static_cast<QWidget *>(m_choosePicture), static_cast<QWidget *>(m_remove)})
        field->setEnabled(chosen);
    // Caption and module link apply to buttons only; a picture can be chosen for any selected row,
    // including a button.
    m_caption->setEnabled(button);
    m_chooseModule->setEnabled(button);
}

void FlowDesigner::setGeometryOf(int index, const QRect &geometry)
{
    // The row keeps the fitted rectangle, and the select at the end puts these fitted values back
    // into the panel. A typed value that does not fit is therefore replaced at once, with no loop,
    // since the boxes are blocked while being filled.
    const QRect placed = FlowChart::fitToCanvas(geometry.x(), geometry.y(), geometry.width(), geometry.height(), m_canvasSize);
    // Compared before the row is overwritten, so a pure move leaves the label's pixmap alone.
    const bool resized = placed.size() != m_items.at(index).geometry.size();
    m_items[index].geometry = placed;
    QWidget *widget = widgetOf(m_items.at(index));
    if (qobject_cast<QToolButton *>(widget)) {
        draw(index); // the picture's size follows the button's
    } else if (auto *picture = qobject_cast<QLabel *>(widget)) {
        // The label stays, so that a drag on it goes on; its picture was read for the old size.
        picture->setGeometry(placed);
        if (resized)
            picture->setPixmap(pictureOf(m_items.at(index), false));
    }
    select(index);
}

void FlowDesigner::applyCaption(const QString &caption)
{
    if (m_selected < 0 || m_items.at(m_selected).isPicture())
        return;
    // The trimmed text is stored, but the line edit keeps what was typed.
    m_items[m_selected].itemCaption = caption.trimmed();
    draw(m_selected);
}

void FlowDesigner::applySpinBoxes()
{
    if (m_selected >= 0)
        setGeometryOf(m_selected, QRect(m_left->value(), m_top->value(), m_width->value(), m_height->value()));
}

bool FlowDesigner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_canvas) {
        // Every key press on the canvas goes to canvasKey, whose result decides whether it is
        // consumed.
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            return canvasKey(key->key(), key->modifiers());
        }
        // A press on bare canvas clears the selection; pool buttons and labels never reach here,
        // since their presses are filtered on their own widgets.
        if (event->type() == QEvent::MouseButtonPress) {
            select(-1);
            m_canvas->setFocus();
        }
        return QDialog::eventFilter(watched, event);
    }
    // Item widgets that map to a shown row have their mouse events handled and consumed here.
    if (mouseOnItem(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool FlowDesigner::mouseOnItem(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    // Widgets no shown row maps to, such as hidden pool buttons, keep their normal handling.
    const int index = indexOf(watched);
    if (index < 0)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    switch (type) {
    case QEvent::MouseButtonPress:
        // Presses with other mouse buttons are swallowed without selecting.
        if (mouse->button() != Qt::LeftButton)
            return true;
        select(index);
        m_canvas->setFocus();
        m_dragging = true;
        m_dragStart = global;
        m_dragGeometry = m_items.at(index).geometry;
        {
            // The position is relative to the item widget. For a 73×65 item, a press at 68,60
            // gives 5,5 and starts a resize; a press at 40,60 gives 33,5 and starts a move.
            const QPoint fromCorner = QPoint(m_dragGeometry.width(), m_dragGeometry.height()) - mouse->position().toPoint();
            m_resizing = fromCorner.x() <= GripSize && fromCorner.y() <= GripSize;
        }
        return true;
    case QEvent::MouseMove:
        if (m_dragging && index == m_selected) {
            // The offset is taken from the press in global coordinates and applied to the geometry
            // saved at the press, so clamping by fitToCanvas never builds up during a drag.
            const QPoint delta = global - m_dragStart;
            if (m_resizing)
                setGeometryOf(index, QRect(m_dragGeometry.topLeft(), m_dragGeometry.size() + QSize(delta.x(), delta.y())));
            else
                setGeometryOf(index, m_dragGeometry.translated(delta));
        }
        return true;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return true;
    // Double clicks are consumed too, so an item never reacts to one.
    default:
        return true;
    }
}

bool FlowDesigner::canvasKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const QList<int> shown = shownItems();
        if (shown.isEmpty())
            return false;
        const bool back = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        const qsizetype at = shown.indexOf(m_selected);
        const qsizetype count = shown.size();
        // With 4 shown items, Shift+Tab from the first gives (0+3)%4 = 3, the last, and Tab from
        // the last gives 0. With no selection, Tab takes the first and Shift+Tab the last.
        const qsizetype next = at < 0 ? (back ? count - 1 : 0) : (at + (back ? count - 1 : 1)) % count;
        select(shown.at(next));
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_selected < 0)
            return false;
        (m_caption->isEnabled() ? static_cast<QWidget *>(m_caption) : m_left)->setFocus();
        return true;
    }
    if (key == Qt::Key_Delete) {
        // Delete is consumed even when nothing is selected.
        removeSelected();
        return true;
    }
    // Ctrl steps by 10 pixels instead of 1, and Shift turns a move into a resize by the same step.
    const int step = (modifiers & Qt::ControlModifier) ? 10 : 1;
    QPoint delta;
    switch (key) {
    case Qt::Key_Left: delta = {-step, 0}; break;
    case Qt::Key_Right: delta = {step, 0}; break;
    case Qt::Key_Up: delta = {0, -step}; break;
    case Qt::Key_Down: delta = {0, step}; break;
    // Any other key is left to normal handling; an arrow with nothing selected is still consumed.
    default: return false;
    }
    if (m_selected >= 0) {
        const QRect geometry = m_items.at(m_selected).geometry;
        if (modifiers & Qt::ShiftModifier)
            setGeometryOf(m_selected, QRect(geometry.topLeft(), geometry.size() + QSize(delta.x(), delta.y())));
        else
            setGeometryOf(m_selected, geometry.translated(delta));
    }
    return true;
}

QString FlowDesigner::freeButtonName() const
{
    // The pool's numbered names come first and the design button's name last, so the design button
    // is handed out only when every pool button is in use.
    QStringList pool;
    for (int n = 1; n <= FlowChart::ButtonCount; ++n)
        pool.append(FlowChart::buttonName(n));
    pool.append(FlowChart::DesignButtonName);
    for (const QString &name : std::as_const(pool)) {
        if (!nameInUse(name))
            return name;
    }
    return {};
}

// Also checks the canvas's child widgets, so a new label never shares a name with a widget already
// there.
QString FlowDesigner::freePictureName() const
{
    for (int n = 1;; ++n) {
        const QString name = PicturePrefix + QString::number(n);
        if (!nameInUse(name) && !m_canvas->findChild<QWidget *>(name))
            return name;
    }
}

bool FlowDesigner::nameInUse(const QString &name) const
{
    // The rows that are not drawn are saved too, and names are the rows' keys.
    const auto named = [&](const FlowChartItem &item) { return sameName(item.itemName, name); };
    return std::any_of(m_items.cbegin(), m_items.cend(), named)
           || std::any_of(m_undrawnItems.cbegin(), m_undrawnItems.cend(), named);
}

void FlowDesigner::addButton()
{
    const QString name = freeButtonName();
    if (name.isEmpty()) {
        // Every pool name is held by some row, drawn or not, so no new button can be made.
        m_host.showMessage(QStringLiteral("流程按钮已全部用完，请先删除不用的按钮。"), QStringLiteral("提示信息"),
                           PV_ICON_INFORMATION);
        return;
    }
    FlowChartItem item;
    item.itemType = ButtonType;
    item.itemName = name;
    // Starting with its own name lets linkSelected later replace the caption with the linked
    // form's.
    item.itemCaption = name;
    // Each new button is shifted 12 pixels from the last and the pattern wraps every 10: with 3
    // shown items it starts at 56,56, with 10 at 20,20.
    const int offset = 12 * static_cast<int>(shownItems().size() % 10);
    item.geometry = QRect(20 + offset, 20 + offset, 73, 65);
    m_items.append(item);
    draw(static_cast<int>(m_items.size()) - 1);
    select(static_cast<int>(m_items.size()) - 1);
    m_canvas->setFocus();
}

bool FlowDesigner::addPicture(const QString &path)
{
    ChartPicture picture;
    try {
        picture = ChartPicture::fromFile(path);
    } catch (const AppError &error) {
        m_host.showMessage(error.message(), QStringLiteral("提示信息"), PV_ICON_WARNING);
        // A file that is not a readable picture adds nothing; the user sees the message from
        // ChartPicture.
        return false;
    }
    FlowChartItem item;
    item.itemType = FlowChart::PictureType;
    item.itemName = freePictureName();
    item.pic1FileName = picture.fileName;
    item.pic1 = picture.bytes;
    QPixmap shown;
    shown.loadFromData(picture.bytes);
    // The label starts at the picture's natural size, capped by LargestNewPicture.
    item.geometry = QRect(QPoint(20, 20), shown.size().boundedTo(LargestNewPicture));
    m_items.append(item);
    draw(static_cast<int>(m_items.size()) - 1);
    select(static_cast<int>(m_items.size()) - 1);
    m_canvas->setFocus();
    return true;
}

void FlowDesigner::removeSelected()
{
    if (m_selected < 0)
        return;
    QWidget *widget = widgetOf(m_items.at(m_selected));
    // Pool buttons are hidden rather than deleted, because they belong to the fixed pool and their
    // names can be handed out again. Labels are deleted.
    if (qobject_cast<QToolButton *>(widget))
        widget->hide();
    else
        delete widget;
    // The row leaves m_items, so save no longer writes it; the selection is cleared because later
    // indices have shifted.
    m_items.removeAt(m_selected);
    select(-1);
}

bool FlowDesigner::setSelectedPicture(const QString &path)
{
    if (m_selected < 0)
        return false;
    ChartPicture picture;
    try {
        picture = ChartPicture::fromFile(path);
    } catch (const AppError &error) {
        m_host.showMessage(error.message(), QStringLiteral("提示信息"), PV_ICON_WARNING);
        return false;
    }
    // Applies to buttons as well as pictures; the bytes and the stored name come from
    // ChartPicture, which may have converted the file.
    m_items[m_selected].pic1FileName = picture.fileName;
    m_items[m_selected].pic1 = picture.bytes;
    draw(m_selected);
    select(m_selected);
    return true;
}

void FlowDesigner::linkSelected()
{
    if (m_selected < 0 || m_items.at(m_selected).isPicture())
        return;
    TfrmRightFormHelp picker(m_db, this);
    // Only the first row of the picker's selection is used; a cancelled picker or an empty
    // selection changes nothing.
    if (picker.exec() != QDialog::Accepted || !picker.CDS_Sel.setRecNo(1))
        return;
    const QString moduleId = picker.CDS_Sel.value(QStringLiteral("moduleId")).toString().trimmed();
    const QString subId = picker.CDS_Sel.value(QStringLiteral("ModulesubID")).toString().trimmed();
    const QString formName = picker.CDS_Sel.value(QStringLiteral("formName")).toString().trimmed();
    FlowChartItem &item = m_items[m_selected];
    // The link is the trimmed module id followed directly by the trimmed sub id.
    item.linkModuleSubId = moduleId + subId;
    // Cached so the panel shows the form's caption at once, without reading the captions again.
    m_moduleCaptions.insert(item.linkModuleSubId, formName);
    // A button still captioned with its own name takes the module's.
    if (item.itemCaption.isEmpty() || sameName(item.itemCaption, item.itemName))
        item.itemCaption = formName;
    draw(m_selected);
    select(m_selected);
}

bool FlowDesigner::save()
{
    try {
        // Drawn rows are written first, then the rows set aside by load, so rows beyond the desk's
        // limit are kept.
        FlowDesignerQueries::saveChart(m_db, m_groupId, m_items + m_undrawnItems);
    } catch (const DbError &error) {
        qCWarning(lcDesks).noquote() << "The chart of flow group" << m_groupId << "was not saved:" << error.message();
        m_host.showMessage(QStringLiteral("流程图保存失败，数据库中的流程图没有改变。"), QStringLiteral("提示信息"),
                           PV_ICON_ERROR);
        // On failure the dialog stays open with all edits in place, so the user can try again or
        // cancel.
        return false;
    }
    accept();
    return true;
}

void FlowDesigner::choosePictureFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"),
                                                      ProgramFolder::path() + QStringLiteral("/image"),
                                                      QStringLiteral("图片 (*.bmp *.jpg *.jpeg *.png *.gif)"));
    // A cancelled dialog returns an empty path, and then nothing changes.
    if (!path.isEmpty())
        setSelectedPicture(path);
}

void FlowDesigner::addPictureFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("添加图片"),
                                                      ProgramFolder::path() + QStringLiteral("/image"),
                                                      QStringLiteral("图片 (*.bmp *.jpg *.jpeg *.png *.gif)"));
    // Both file dialogs start in the program folder's image subfolder and offer the same five
    // picture types.
    if (!path.isEmpty())
        addPicture(path);
}
