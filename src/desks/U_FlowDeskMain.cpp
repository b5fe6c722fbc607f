/*
 * The navigation desk: a group bar on the left and, on the canvas, a pool of chart buttons,
 * configured pictures, a report strip, two "设置" links and the favourites frame. The first show
 * lays out the canvas, fills the group bar with the favourites item followed by the user's flow
 * groups, and loads the favourites and report buttons. Choosing a group removes the previous
 * group's pictures, shows or hides the favourites frame, and reloads the chart and the report
 * buttons for the new group. Chart and report clicks look up their row in m_chartRows or
 * m_reportRows, check the user's right, and open the module. Every change ends by rebuilding the
 * Tab chain.
 */
#include "U_FlowDeskMain.h"

#include "ButtonGrid.h"
#include "FlowButtonBadges.h"
#include "FlowDeskQueries.h"
#include "FlowGroupBar.h"
#include "U_CommUseDesk.h"
#include "U_MyModuleList.h"
#include "U_RptList.h"
#include "app/LoginContext.h"
#include "widgets/FlowChart.h"
#include "platform/AppError.h"
#include "platform/EventGuard.h"
#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"
#include "shell/ModuleLauncher.h"
#include "widgets/PicFile.h"
#include "shell/DeskHost.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

using FlowChart::ConfiguredTag;
using FlowChart::setFrameColours;
using FlowChart::setTag;
using FlowChart::tagOf;

constexpr int ReportTag = 8;
const QString ReportButtonPrefix = QStringLiteral("BottomFlatSpeed");
const QString GroupPictureFolder = QStringLiteral("image\\flow\\");
const QString FavouritesCaption = QStringLiteral(" 我的常用");
constexpr int ReportColumns = 7;
constexpr int ReportRowsShown = 2;
constexpr int ReportRowPitch = 70; // button height + 30
const QSize ReportButtonSize(155, 40);

const QColor ReportShadow(166, 202, 240);

// Gives a flat push button the look of a hyperlink: pointing hand, underlined text and a blue text
// colour.
void makeLink(QPushButton *link)
{
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    QPalette palette = link->palette();
    palette.setColor(QPalette::ButtonText, QColor(0x1a, 0x5f, 0xb4));
    link->setPalette(palette);
}

QString trimmedText(const QSqlRecord &row, const QString &column)
{
    return row.value(column).toString().trimmed();
}

// The file under the program folder, or empty when the name is refused or missing.
QString existingFile(const QString &fileName)
{
    try {
        const QString path = ProgramFolder::resolve(fileName);
        return QFile::exists(path) ? path : QString();
    } catch (const AppError &error) {
        qCWarning(lcDesks).noquote() << "Picture name refused:" << error.message();
        return {};
    }
}

} // namespace

// Builds the widgets and the pool of chart buttons. Nothing is read from the database until the
// desk is first shown.
TfrmFlowDeskMain::TfrmFlowDeskMain(ModuleLauncher &launcher, DeskHost &host, QWidget *parent)
    : QWidget(parent)
    , m_launcher(launcher)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmFlowDeskMain"));
    setWindowTitle(QStringLiteral("导航模式"));
    setAccessibleName(QStringLiteral("导航模式"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_groupBar = new FlowGroupBar(this);
    layout->addWidget(m_groupBar);
    m_canvas = new QWidget(this);
    m_canvas->setObjectName(QStringLiteral("canvas"));
    FlowChart::paintCanvas(m_canvas);
    layout->addWidget(m_canvas, 1);
    // The filter lays the canvas out again whenever the canvas is resized after the first show.
    m_canvas->installEventFilter(this);

    m_reference = new QFrame(m_canvas);
    m_reference->setObjectName(QStringLiteral("referenceFrame"));
    m_reference->setFrameShape(QFrame::NoFrame);
    // Transparent to the mouse so clicks reach the widgets under it. Its width is the measure for
    // the report button pitch.
    m_reference->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_strip = FlowChart::createStrip(m_canvas);
    m_strip->setAccessibleName(QStringLiteral("统计查询栏"));
    m_stripLabel = new QLabel(QStringLiteral("统计查询区"), m_canvas);
    m_stripLabel->setObjectName(QStringLiteral("stripLabel"));
    m_cxLabelSet = new QPushButton(QStringLiteral("设置"), m_canvas);
    m_cxLabelSet->setObjectName(QStringLiteral("cxLabel_set"));
    // Two links read "设置": their accessible names tell them apart.
    m_cxLabelSet->setAccessibleName(QStringLiteral("流程图设置"));
    makeLink(m_cxLabelSet);
    m_rptSet = new QPushButton(QStringLiteral("设置"), m_canvas);
    m_rptSet->setObjectName(QStringLiteral("rpt_set"));
    m_rptSet->setAccessibleName(QStringLiteral("报表设置"));
    makeLink(m_rptSet);
    connect(m_cxLabelSet, &QPushButton::clicked, this, [this] { guarded(this, [&] { cxLabel_setClick(); }); });
    connect(m_rptSet, &QPushButton::clicked, this, [this] { guarded(this, [&] { rpt_setClick(); }); });

    // The design-time button of the canvas.
    m_ftSpeedLct1 = FlowChart::createDesignButton(m_canvas);

    // Stays hidden until InitFlowGroups selects the favourites item.
    m_frameCommUseDesk1 = new TframeCommUseDesk(m_launcher, m_canvas);
    m_frameCommUseDesk1->setObjectName(QStringLiteral("frameCommUseDesk1"));
    m_frameCommUseDesk1->hide();
    connect(m_groupBar, &FlowGroupBar::itemChosen, this,
            [this](QListWidgetItem *item) { guarded(this, [&] { FlowGroupItemClick(item); }); });

    CreateFlowButtons();
    m_badges = new FlowButtonBadges(m_launcher, this);
}

TfrmFlowDeskMain::~TfrmFlowDeskMain() = default;

void TfrmFlowDeskMain::CreateFlowButtons()
{
    // One button per pool number, each connected once here. Loading a chart only configures or
    // resets these buttons.
    for (int n = 1; n <= FlowChart::ButtonCount; ++n) {
        QToolButton *button = FlowChart::createPoolButton(m_canvas, FlowChart::buttonName(n));
        connect(button, &QToolButton::clicked, this, [this, button] { guarded(this, [&] { FlowButtonClick(button); }); });
    }
}

void TfrmFlowDeskMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // FormShow runs once in the desk's life; later shows change nothing. The flag also stops
    // resize events from laying out the canvas before the first show.
    if (m_shown)
        return;
    m_shown = true;
    guarded(this, [&] { FormShow(); });
}

void TfrmFlowDeskMain::FormShow()
{
    // The canvas gets its size from the layout before the places are computed.
    layout()->activate();
    // placeCanvas comes before InitFlowGroups, because InitFlowGroups shows the favourites frame,
    // which InitLayout has already sized to its place.
    LoadFlowCtrls();
    placeCanvas();
    InitFlowGroups();
    m_frameCommUseDesk1->InitModuleButton();
    InitReportButton();
    focusGroupBar();
}

void TfrmFlowDeskMain::focusGroupBar()
{
    m_groupBar->focusSelection();
}

void TfrmFlowDeskMain::placeCanvas()
{
    // InitLayout comes first, because the label and the report settings link are placed relative
    // to the strip and the chart settings link it positions.
    InitLayout();
    m_stripLabel->adjustSize();
    // The label sits 10 pixels right of the strip's left edge and 5 above its top; the report link
    // is at the chart link's x, 10 below the label's top.
    m_stripLabel->move(m_strip->x() + 10, m_strip->y() - 5);
    m_rptSet->move(m_cxLabelSet->x(), m_stripLabel->y() + 10);
    placeReportButtons();
}

bool TfrmFlowDeskMain::eventFilter(QObject *watched, QEvent *event)
{
    // The desk may be shown before the module area gives it its final size (and the area
    // changes with the main window): its places follow the canvas.
    if (watched == m_canvas && event->type() == QEvent::Resize && m_shown)
        placeCanvas();
    return QWidget::eventFilter(watched, event);
}

void TfrmFlowDeskMain::InitLayout()
{
    const FlowChart::Layout places = FlowChart::layoutFor(m_canvas->size());
    m_reference->setGeometry(places.reference);
    m_cxLabelSet->adjustSize();
    m_rptSet->adjustSize();
    m_cxLabelSet->move(places.settingsLink);
    m_strip->setGeometry(places.strip);
    // Lowering the strip puts it below its siblings, so the report buttons and the label stay
    // visible over it.
    m_strip->lower();
    m_frameCommUseDesk1->setGeometry(places.favourites);
}

void TfrmFlowDeskMain::InitFlowGroups()
{
    QList<QIcon> pictures;
    const QList<QSqlRecord> groups =
        FlowDeskQueries::flowGroups(m_launcher.database(), m_launcher.login().userId, fSystem);

    m_itemData.clear();
    m_itemData.append({FlowDeskQueries::FavouritesGroupId});
    QListWidgetItem *favourites = m_groupBar->addItem(FavouritesCaption, FlowDeskQueries::FavouritesGroupId, QIcon());
    m_groupBar->select(favourites);
    fSelectGroupItem = favourites;
    fSelectGroupId = FlowDeskQueries::FavouritesGroupId;

    // i counts the items of the current group-bar group, with favourites as item 1. After 19 flow
    // groups i reaches 20, so the 20th flow group opens a second group; the first group thus holds
    // favourites plus 19 flow groups.
    int i = 1;
    for (const QSqlRecord &row : groups) {
        if (i == 20) {
            m_groupBar->addGroup();
            ++i;
        }
        const QString normalPicName = trimmedText(row, QStringLiteral("normalpicName"));
        // The normal picture is only downloaded here; the icons use the hot picture.
        if (!normalPicName.isEmpty())
            DownloadPicFile(GroupPictureFolder + normalPicName, row, QStringLiteral("normalpic"), QString(), true, this);
        const QString hotPicName = trimmedText(row, QStringLiteral("hotpicName"));
        if (!hotPicName.isEmpty()) {
            const QString fileName = GroupPictureFolder + hotPicName;
            DownloadPicFile(fileName, row, QStringLiteral("hotpic"), QString(), true, this);
            // A missing hot picture is logged and yields an empty path, which gives an empty icon.
            const QString path = existingFile(fileName);
            if (path.isEmpty())
                qCWarning(lcDesks).noquote() << "The picture of flow group" << trimmedText(row, QStringLiteral("groupId"))
                                             << "is missing:" << fileName;
            pictures.append(QIcon(path)); // QIcon takes a NAME@2x version beside the file as well
        } else {
            // A group without a hot picture shows the first group's icon, or none when no picture
            // has been taken yet.
            pictures.append(pictures.isEmpty() ? QIcon() : pictures.constFirst());
        }
        const QString groupId = trimmedText(row, QStringLiteral("groupId"));
        // m_itemData runs parallel to the bar's items, with the favourites entry first.
        m_itemData.append({groupId});
        m_groupBar->addItem(trimmedText(row, QStringLiteral("flowcaption")), groupId, pictures.constLast());
        ++i;
    }
    // The favourites item shows picture number 0: that of the first flow group.
    if (!pictures.isEmpty())
        favourites->setIcon(pictures.constFirst());
    m_frameCommUseDesk1->show();
    showLinks();
    updateTabOrder();
}

void TfrmFlowDeskMain::showLinks()
{
    // On a flow group the links open the administrators' editors only.
    const bool useful = isFavouritesGroup() || m_launcher.login().superAdmin;
    m_cxLabelSet->setVisible(useful);
    m_rptSet->setVisible(useful);
}

bool TfrmFlowDeskMain::isFavouritesGroup() const
{
    return fSelectGroupId == FlowDeskQueries::FavouritesGroupId;
}

void TfrmFlowDeskMain::FlowGroupItemClick(QListWidgetItem *item)
{
    // Runs before fSelectGroupId changes, because the pictures to remove are named by the previous
    // group's rows.
    ClearFlowImages();
    fSelectGroupItem = item;
    fSelectGroupId = FlowGroupBar::curBh(item);
    if (isFavouritesGroup()) {
        // On favourites the pool buttons are reset, so that only the favourites frame covers the
        // canvas.
        ResetFlowButtons();
        m_frameCommUseDesk1->show();
    } else {
        m_frameCommUseDesk1->hide();
    }
    showLinks();
    LoadFlowCtrls();
    InitReportButton();
}

// Removes only labels that are direct children of the canvas and carry ConfiguredTag, so the strip
// label and other labels survive even when a row names them.
void TfrmFlowDeskMain::ClearFlowImages()
{
    if (!fSelectGroupItem)
        return;
    const QStringList names = FlowDeskQueries::removablePictureNames(m_launcher.database(), fSelectGroupId);
    for (const QString &name : names) {
        QLabel *picture = m_canvas->findChild<QLabel *>(name, Qt::FindDirectChildrenOnly);
        if (picture && tagOf(picture) == ConfiguredTag)
            delete picture;
    }
}

void TfrmFlowDeskMain::ResetFlowButtons()
{
    if (!fSelectGroupItem)
        return;
    FlowChart::resetButtons(FlowChart::configuredButtons(m_canvas));
}

bool TfrmFlowDeskMain::LoadFlowCtrls()
{
    if (!fSelectGroupItem)
        return false;
    // Collects every button that has been configured, so the badge counts cover them even after a
    // failure.
    QList<FlowButtonBadges::Target> badgeTargets;
    bool loaded = true;
    try {
        ResetFlowButtons();
        // At most MaxChartRows rows are read. reportUnfitChart compares this with the full count
        // of rows.
        m_chartRows = FlowDeskQueries::chartRows(m_launcher.database(), fSelectGroupId, FlowChart::MaxChartRows);
        QStringList fittedNames;
        for (const QSqlRecord &row : std::as_const(m_chartRows)) {
            const FlowChartItem item = FlowChartItem::fromRecord(row, m_canvas->size());
            if (item.itemName.isEmpty())
                continue;
            if (item.fitted)
                fittedNames.append(item.itemName);
            // A row whose name is a pool button configures that button. Otherwise, only a picture
            // row creates something; any other row is ignored.
            if (QToolButton *button = FlowChart::chartButton(m_canvas, item.itemName)) {
                configureFlowButton(button, item, row);
                badgeTargets.append({button, item.linkModuleSubId});
            } else if (item.isPicture()) {
                createPicture(item, row);
            }
        }
        reportUnfitChart(fittedNames);
    } catch (...) {
        qCWarning(lcDesks).noquote() << "The chart of flow group" << fSelectGroupId
                                     << "stopped:" << errorText(std::current_exception());
        loaded = false;
    }
    m_badges->count(badgeTargets);
    updateTabOrder();
    return loaded;
}

void TfrmFlowDeskMain::reportUnfitChart(const QStringList &fittedNames)
{
    // Once a group: the desk reads a chart again at every visit.
    if (m_reportedCharts.contains(fSelectGroupId))
        return;
    m_reportedCharts.insert(fSelectGroupId);
    // When fewer rows than the limit came back, none were left out. Otherwise the full count is
    // queried: with a limit of L and L + 30 rows stored, 30 are reported as left out.
    const qsizetype leftOut = m_chartRows.size() < FlowChart::MaxChartRows
                                  ? 0
                                  : FlowDeskQueries::chartRowCount(m_launcher.database(), fSelectGroupId) - m_chartRows.size();
    FlowChart::logUnfitRows(fSelectGroupId, fittedNames, leftOut);
}

void TfrmFlowDeskMain::configureFlowButton(QToolButton *button, const FlowChartItem &item, const QSqlRecord &row)
{
    // Each button shows the picture of its current row, none when the row has none.
    QPixmap picture;
    // pictureFile must return true for the button to get a picture; otherwise it is shown without
    // one.
    if (!item.pic1FileName.isEmpty() && pictureFile(item.pic1FileName, row, QStringLiteral("Pic1"))) {
        QImageReader reader(existingFile(item.pic1FileName));
        picture = FlowChart::readButtonPicture(reader, item.geometry.size());
    }
    FlowChart::showButton(button, item, picture);
}

void TfrmFlowDeskMain::createPicture(const FlowChartItem &item, const QSqlRecord &row)
{
    QPixmap picture;
    if (!item.pic1FileName.isEmpty() && pictureFile(item.pic1FileName, row, QStringLiteral("Pic1"))) {
        QImageReader reader(existingFile(item.pic1FileName));
        picture = FlowChart::readItemPicture(reader, item.geometry.size());
        // An unreadable picture throws, which ends LoadFlowCtrls for every remaining row of the
        // chart.
        if (picture.isNull())
            throw AppError(QStringLiteral("The picture file %1 cannot be read.").arg(item.pic1FileName));
    }
    FlowChart::createPicture(m_canvas, item, picture);
}

bool TfrmFlowDeskMain::pictureFile(const QString &fileName, const QSqlRecord &row, const QString &column)
{
    const QVariant blob = row.value(column);
    const QString path = existingFile(fileName);
    bool unchanged = false;
    // Sizes are compared before contents, so a file of a different size is never read. A missing
    // file or a null blob counts as changed.
    if (!path.isEmpty() && !blob.isNull()) {
        QFile file(path);
        unchanged = file.open(QIODevice::ReadOnly) && file.size() == blob.toByteArray().size()
                    && file.readAll() == blob.toByteArray();
    }
    return DownloadPicFile(fileName, row, column, QString(), unchanged, this);
}

void TfrmFlowDeskMain::FlowButtonClick(QToolButton *button)
{
    const QString name = button->objectName().trimmed();
    // The first cached row whose itemName equals the button's object name decides which module
    // opens.
    const auto row = std::find_if(m_chartRows.cbegin(), m_chartRows.cend(), [&](const QSqlRecord &r) {
        return trimmedText(r, QStringLiteral("itemName")) == name;
    });
    if (row == m_chartRows.cend())
        return;
    const std::optional<CatalogueModule> module =
        m_launcher.moduleBySbId(trimmedText(*row, QStringLiteral("LinkmoduleSubId")));
    // No row, no catalogue module, or no right: nothing opens.
    if (!module || !m_launcher.HasModuleRight(module->sbId.trimmed(), this))
        return;
    if (!m_launcher.OpenModule(*module))
        return;
    m_launcher.ChgForm(module->sbId.trimmed(), module->launch.formName.trimmed());
}

QToolButton *TfrmFlowDeskMain::createReportButton(int number, int column)
{
    auto *button = new QToolButton(m_canvas);
    button->setObjectName(ReportButtonPrefix + QString::number(number));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    setFrameColours(button, FlowChart::buttonShadow(), ReportShadow);
    setTag(button, ReportTag);
    // The icon alternates by column: odd columns get 报表2, even columns get 报表1.
    const QString path = existingFile(column % 2 == 1 ? QStringLiteral("image\\报表2.bmp") : QStringLiteral("image\\报表1.bmp"));
    if (!path.isEmpty())
        button->setIcon(QIcon(path)); // with its NAME@2x version where there is one
    connect(button, &QToolButton::clicked, this, [this, button] { guarded(this, [&] { ReportButtonClick(button); }); });
    return button;
}

void TfrmFlowDeskMain::InitReportButton()
{
    if (!fSelectGroupItem)
        return;
    // Reads the report rows for this group, user and administrator flag; the cached rows are also
    // what ReportButtonClick searches.
    m_reportRows = FlowDeskQueries::reportRows(m_launcher.database(), fSelectGroupId, m_launcher.login().userId,
                                               m_launcher.login().superAdmin);
    // Clears every existing report button. They are created only in number order, so the first
    // missing number ends the run.
    for (int b = 1; b <= ReportButtonCount; ++b) {
        auto *button = findChild<QToolButton *>(ReportButtonPrefix + QString::number(b));
        if (!button)
            break;
        button->hide();
        button->setText(QString());
    }
    // At most 7 × 2 = 14 buttons; with 20 rows only the first 14 get a button.
    m_reportsShown = std::min<int>(static_cast<int>(m_reportRows.size()), ReportColumns * ReportRowsShown);
    for (int index = 0; index < m_reportsShown; ++index) {
        const int b = index + 1;
        QToolButton *button = findChild<QToolButton *>(ReportButtonPrefix + QString::number(b));
        if (!button)
            button = createReportButton(b, index % ReportColumns + 1);
        const QString formName = trimmedText(m_reportRows.at(index), QStringLiteral("formName"));
        button->setText(u' ' + formName);
        button->setToolTip(formName);
        // Raised above the strip, which shares the canvas.
        button->raise();
        button->show();
    }
    placeReportButtons();
    updateTabOrder();
}

void TfrmFlowDeskMain::placeReportButtons()
{
    // Both rows inside the strip: the second one 10 pixels above its bottom at most.
    const int pitch = static_cast<int>(std::nearbyint(m_reference->width() / 7.0)) - 10;
    // The strip height minus 70 (20 margin, 40 button, 10 bottom gap), capped at 70: a strip of
    // 120 gives 50, and one of 160 gives 70.
    const int rowPitch = std::min(ReportRowPitch, m_strip->height() - 20 - ReportButtonSize.height() - 10);
    const ButtonGrid grid{m_strip->pos() + QPoint(20, 20), ReportColumns, pitch, rowPitch, ReportButtonSize};
    for (int index = 0; index < m_reportsShown; ++index)
        findChild<QToolButton *>(ReportButtonPrefix + QString::number(index + 1))->setGeometry(grid.place(index));
}

void TfrmFlowDeskMain::ReportButtonClick(QToolButton *button)
{
    const QString caption = button->text().trimmed();
    // Matched by the caption shown, so of two reports with the same form name the first row always
    // opens.
    const auto row = std::find_if(m_reportRows.cbegin(), m_reportRows.cend(), [&](const QSqlRecord &r) {
        return trimmedText(r, QStringLiteral("formName")) == caption;
    });
    if (row == m_reportRows.cend())
        return;
    const std::optional<CatalogueModule> module = m_launcher.moduleByIds(
        trimmedText(*row, QStringLiteral("module_id")), trimmedText(*row, QStringLiteral("sub_module_id")));
    if (!module || !m_launcher.HasModuleRight(module->sbId.trimmed(), this))
        return;
    if (!m_launcher.OpenModule(*module))
        return;
    // The form is changed only for modules whose formType is 0.
    if (module->launch.formType != 0)
        return;
    m_launcher.ChgForm(module->sbId.trimmed(), module->launch.formName.trimmed());
}

bool TfrmFlowDeskMain::OpenFlowDesigner(const QString &groupId)
{
    // The designer is given the canvas size the chart is laid out for.
    return m_host.launchDesigner(groupId, m_canvas->size());
}

void TfrmFlowDeskMain::editFavourites(const QString &caption, const QString &moduleType)
{
    TfrmMyModuleList editor(m_launcher, this);
    // Modal; the favourites editors allow at most 15 entries.
    editor.fPermitMaxCount = 15;
    editor.setWindowTitle(caption);
    editor.fModuletype = moduleType;
    editor.exec();
}

void TfrmFlowDeskMain::cxLabel_setClick()
{
    if (isFavouritesGroup()) {
        editFavourites(QStringLiteral("我的常用模块设置"), QStringLiteral("业务"));
        // The favourites buttons are rebuilt after the editor closes, whether or not anything was
        // saved.
        m_frameCommUseDesk1->InitModuleButton();
        updateTabOrder();
    } else if (m_launcher.login().superAdmin) {
        // The chart is reloaded only when launchDesigner returns true.
        if (!OpenFlowDesigner(fSelectGroupId))
            return;
        ClearFlowImages();
        LoadFlowCtrls();
    }
}

void TfrmFlowDeskMain::rpt_setClick()
{
    if (isFavouritesGroup()) {
        editFavourites(QStringLiteral("我的常用报表设置"), QStringLiteral("报表"));
    } else if (m_launcher.login().superAdmin) {
        // Report list of the group, limited to 12 entries.
        TfrmRptList editor(m_launcher, this);
        editor.fGroupId = fSelectGroupId;
        editor.fPermitMaxCount = 12;
        editor.exec();
    }
    // Runs on every click, even when no editor was opened.
    InitReportButton();
}

void TfrmFlowDeskMain::updateTabOrder()
{
    // Group bar, then the canvas buttons left to right and top to bottom (or the
    // favourites frame), then the report buttons, then the links.
    QList<QWidget *> chain;
    for (int g = 0; g < m_groupBar->groupCount(); ++g)
        chain.append(m_groupBar->group(g));
    if (!m_frameCommUseDesk1->isHidden()) {
        chain.append(m_frameCommUseDesk1);
    } else {
        QList<QToolButton *> buttons;
        for (QToolButton *button : FlowChart::configuredButtons(m_canvas))
            if (!button->isHidden())
                buttons.append(button);
        // Orders buttons by top edge, then by left edge. Equal positions keep the pool's order
        // because the sort is stable.
        std::stable_sort(buttons.begin(), buttons.end(), [](const QWidget *a, const QWidget *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        chain.append(QList<QWidget *>(buttons.cbegin(), buttons.cend()));
    }
    for (int b = 1; b <= ReportButtonCount; ++b)
        if (auto *button = findChild<QToolButton *>(ReportButtonPrefix + QString::number(b)); button && !button->isHidden())
            chain.append(button);
    chain.append({m_cxLabelSet, m_rptSet});
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
    // Tool buttons do not take Tab focus by default; StrongFocus lets the chain reach them.
    for (QWidget *widget : std::as_const(chain))
        if (qobject_cast<QToolButton *>(widget))
            widget->setFocusPolicy(Qt::StrongFocus);
}

void TfrmFlowDeskMain::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Only when the focus is on a button; otherwise Enter gets the default handling.
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget())) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
