/*
 * Builds the operator desk from two halves: task tiles, clock and message grid on the left, and
 * the yearly chart and chart frame on the right. The first show fills tiles, messages and chart
 * through refreshDesk. After that, the refresh timer reloads only tiles and messages. Tile counts
 * arrive later from a WarningCounter and are accepted only when their generation matches the one
 * the latest start returned. Double-click or Enter on a pending message either opens its module
 * or, in the status column, confirms it through a dialog and reloads the list.
 */
#include "OperatorDesk.h"

#include "ChartSeries.h"
#include "ChartView.h"
#include "MessageQueries.h"
#include "TaskTileColumn.h"
#include "U_MsgList.h"
#include "U_MsgQr.h"
#include "U_frameChart.h"
#include "data/WarningCountWorker.h"
#include "data/WarningStatement.h"

#include "app/LoginContext.h"
#include "data/Database.h"
#include "platform/AppError.h"
#include "platform/EventGuard.h"
#include "platform/LogCategories.h"
#include "platform/MessageBoxes.h"
#include "shell/ModuleLauncher.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int LeftWidth = 340;
constexpr int TaskAreaHeight = 450;
constexpr int RowHeight = 25;
// These header texts also serve as column identifiers in TV1CellDblClick, so renaming one changes
// which action a cell takes.
const QString TitleColumn = QStringLiteral("消息标题");
const QString SenderColumn = QStringLiteral("发起者");
const QString StatusColumn = QStringLiteral("状态");
// Only a message whose trimmed status equals this text reacts to double-click or Enter.
const QString Pending = QStringLiteral("待处理");

// The yearly chart's two fixed series: result column and legend text.
struct YearSeries
{
    QString column;
    QString legend;
};
// Each entry becomes one bar set in InitSaleChart, in this order, taken from the result column of
// that name.
const YearSeries YearChartSeries[] = {{QStringLiteral("排单数量"), QStringLiteral("生产排单")},
                                      {QStringLiteral("订单数量"), QStringLiteral("销售订单")}};

// Used for every cell of the message model; the grid also turns editing off.
QStandardItem *readOnlyItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

} // namespace

TfrmOperatorDesk::TfrmOperatorDesk(ModuleLauncher &launcher, QWidget *parent)
    : QWidget(parent)
    , m_launcher(launcher)
{
    setWindowTitle(QStringLiteral("我的桌面"));
    setAccessibleName(QStringLiteral("我的桌面"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both halves are always built; applySettings then hides either one according to sy_set.
    m_leftHalf = createLeftHalf();
    m_rightHalf = createRightHalf();
    // Left-aligned: without the chart half the tiles and messages stay at the left edge.
    layout->addWidget(m_leftHalf, 0, Qt::AlignLeft);
    layout->addWidget(m_rightHalf, 1);
    setTabOrder(m_tiles, m_grid);

    // Reads sy_set on the main connection; a failure here is not caught in the constructor.
    applySettings();

    m_refresh = new QTimer(this);
    m_refresh->setInterval(RefreshMs);
    // Timer1Timer leaves out the yearly chart, which only refreshDesk reloads.
    connect(m_refresh, &QTimer::timeout, this, [this] { guarded(this, [this] { Timer1Timer(); }); });
    m_refresh->start();
}

TfrmOperatorDesk::~TfrmOperatorDesk() = default;

QWidget *TfrmOperatorDesk::createLeftHalf()
{
    auto *half = new QWidget(this);
    // The three column widths below add up to 325, leaving 15 of the 340 pixels for the vertical
    // scroll bar, which is always on.
    half->setFixedWidth(LeftWidth);
    auto *taskArea = new QWidget(half);
    taskArea->setFixedHeight(TaskAreaHeight);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("待办任务"), taskArea);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_clock = new QLabel(taskArea);
    header->addWidget(title);
    header->addStretch();
    header->addWidget(m_clock);
    m_tiles = new TaskTileColumn(taskArea);
    m_tiles->setAccessibleName(title->text());
    auto *taskLayout = new QVBoxLayout(taskArea);
    taskLayout->setContentsMargins(0, 0, 0, 0);
    taskLayout->addLayout(header);
    taskLayout->addWidget(m_tiles, 1);
    connect(m_tiles, &TaskTileColumn::tileActivated, this,
            [this](TaskTile *tile) { guarded(this, [this, tile] { TaskItemClick(tile); }); });

    auto *clockTimer = new QTimer(this);
    auto tick = [this] { m_clock->setText(QTime::currentTime().toString(QStringLiteral("h:mm:ss ap"))); };
    connect(clockTimer, &QTimer::timeout, this, tick);
    // Called once right away so the label is not blank during the first second.
    tick();
    clockTimer->start(1000);

    // The header texts set here are the ones TV1CellDblClick compares against.
    m_messages = new QStandardItemModel(0, 3, this);
    m_messages->setHorizontalHeaderLabels({TitleColumn, SenderColumn, StatusColumn});
    m_messages->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignCenter);
    m_grid = new QTableView(half);
    m_grid->setAccessibleName(QStringLiteral("我的消息"));
    m_grid->setModel(m_messages);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of moving from cell to cell.
    m_grid->setTabKeyNavigation(false);
    m_grid->setShowGrid(false);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    m_grid->setColumnWidth(0, 210);
    m_grid->setColumnWidth(1, 53);
    m_grid->setColumnWidth(2, 62);
    m_grid->setStyleSheet(QStringLiteral(
        "QTableView::item { border-bottom: 1px solid #d8d8d8; }"
        "QHeaderView::section { background-color: rgb(142,206,234); color: black; font-weight: bold; font-size: 14px; }"));
    // The filter turns Enter or Return on the grid into the same action as a double-click on the
    // current cell.
    m_grid->installEventFilter(this);
    auto *history = new QAction(QStringLiteral("历史消息"), m_grid);
    history->setObjectName(QStringLiteral("N1"));
    connect(history, &QAction::triggered, this, [this] { guarded(this, [this] { N1Click(); }); });
    m_grid->addAction(history);
    auto *refresh = new QAction(QStringLiteral("刷新"), m_grid);
    refresh->setObjectName(QStringLiteral("refreshDesk"));
    refresh->setShortcut(QKeySequence::Refresh);
    // The shortcut works while focus is anywhere inside the desk, because the action is also added
    // to the desk itself below.
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Shown in the grid's context menu also where the desktop hides shortcuts there.
    refresh->setShortcutVisibleInContextMenu(true);
    connect(refresh, &QAction::triggered, this, [this] { guarded(this, [this] { refreshDesk(); }); });
    m_grid->addAction(refresh);
    addAction(refresh);
    // The context menu lists the grid's actions: the history item and refresh.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { guarded(this, [this, index] { TV1CellDblClick(index); }); });

    auto *layout = new QVBoxLayout(half);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(taskArea);
    layout->addWidget(m_grid, 1);
    return half;
}

QWidget *TfrmOperatorDesk::createRightHalf()
{
    auto *half = new QWidget(this);
    // The layout holds the view's widget, whose height applySettings and resizeEvent fix to half
    // the desk's height.
    m_yearChart = createChartView(half);
    m_yearChart->widget()->setObjectName(QStringLiteral("yearChart"));
    m_frameChart = new TframeChart(m_launcher, half);
    auto *layout = new QVBoxLayout(half);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_yearChart->widget());
    layout->addWidget(m_frameChart, 1);
    return half;
}

void TfrmOperatorDesk::applySettings()
{
    const DeskSettings settings = OperatorDeskQueries::readSettings(m_launcher.database());
    m_rightHalf->setVisible(settings.chartHalf);
    m_leftHalf->setVisible(settings.taskHalf);
    // With the chart half hidden, the chart frame is never loaded here and the year chart keeps
    // its unfixed height.
    if (!settings.chartHalf)
        return;
    m_frameChart->createChart(QString());
    m_yearChart->widget()->setFixedHeight(height() / 2);
}

void TfrmOperatorDesk::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Half of the desk's height at the size it is shown at, not at its creation's.
    m_yearChart->widget()->setFixedHeight(height() / 2);
}

void TfrmOperatorDesk::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Built once: bringing the desk forward again shows what the timer or the user's
    // refresh last read, without running the statements (and their failure boxes) again.
    if (m_built)
        return;
    m_built = true;
    guarded(this, [this] { refreshDesk(); });
}

void TfrmOperatorDesk::refreshDesk()
{
    // None of the three steps catches its own failure, so a failing step stops the steps after it.
    InitTaskList();
    InitNoticeList();
    InitSaleChart();
}

void TfrmOperatorDesk::Timer1Timer()
{
    InitTaskList();
    InitNoticeList();
}

void TfrmOperatorDesk::InitTaskList()
{
    const QString userId = m_launcher.login().userId;
    // Read before the tiles are cleared, so a failing statement leaves the previous tiles in
    // place.
    const QList<WarningModule> modules = OperatorDeskQueries::warningModules(m_launcher.database(), userId);
    m_tiles->clear();
    QList<WarningJob> jobs;
    for (const WarningModule &module : modules) {
        // The index this tile will get, tagged onto its job so the count comes back to it; every
        // tile is counted, runnable or not.
        const int tile = static_cast<int>(m_tiles->tiles().size());
        m_tiles->addTile(module.moduleSubId, module.formName);
        // A tile whose statement is not runnable is still shown but gets no job, so no count
        // arrives for it.
        if (WarningStatement::isRunnable(module.warSql))
            jobs.append({tile, WarningStatement::withPlaceholders(module.warSql, module.formName, module.moduleSubId, userId)});
    }
    // One counter serves the desk's whole life; it is created on first use on the login's count
    // connection and parented to the desk.
    if (!m_counter) {
        m_counter = new WarningCounter(m_launcher.login().countConnection(), this);
        connect(m_counter, &WarningCounter::counted, this, &TfrmOperatorDesk::onCounted);
        connect(m_counter, &WarningCounter::failed, this,
                [this](int generation, int tile) { onCountFailed(generation, tile); });
    }
    // The generation returned here is kept; onCounted and onCountFailed drop any result tagged
    // with another one, such as results of an earlier refresh.
    m_generation = m_counter->start(jobs);
}

void TfrmOperatorDesk::onCounted(int generation, int tile, const QString &count)
{
    // Also ignores a tile index beyond the current column.
    if (generation != m_generation || tile >= m_tiles->tiles().size())
        return;
    m_tiles->tiles().at(tile)->setCount(count);
    emit taskCountArrived(tile);
}

void TfrmOperatorDesk::onCountFailed(int generation, int tile)
{
    if (generation != m_generation)
        return;
    // The failure is counted before the box is shown, so a failure that arrives while a box is
    // open is picked up by the loop already running.
    ++m_failuresToShow;
    showCountFailures();
    emit taskCountArrived(tile);
}

// One box per failing statement; boxes come one after the other, never nested, while
// further counts keep arriving.
void TfrmOperatorDesk::showCountFailures()
{
    // A box is already open, and the loop below will show the failure just added.
    if (m_showingFailure)
        return;
    m_showingFailure = true;
    while (m_failuresToShow > 0) {
        --m_failuresToShow;
        MessageBoxes::show(this, QStringLiteral("获取任务个数时发生错误!"), QStringLiteral("警告信息"),
                           MessageIcon::Warning, MessageButtons::Ok);
    }
    m_showingFailure = false;
}

void TfrmOperatorDesk::TaskItemClick(TaskTile *tile)
{
    bool ok = false;
    // The first text holds the sub-module id; a tile whose id is not a positive number opens
    // nothing.
    const int subId = tile->firstText().trimmed().toInt(&ok);
    if (!ok || subId <= 0)
        return;
    openModule(tile->thirdText(), tile->firstText());
}

void TfrmOperatorDesk::openModule(const QString &formName, const QString &moduleSubId)
{
    // When no catalogue entry matches the form name and sub-module id, nothing happens.
    const std::optional<CatalogueModule> module = m_launcher.moduleByFormName(formName, moduleSubId);
    if (!module)
        return;
    // ChgForm runs only when OpenModule reports success, and gets the trimmed ids.
    if (m_launcher.OpenModule(*module))
        m_launcher.ChgForm(module->sbId.trimmed(), module->launch.formName.trimmed());
}

void TfrmOperatorDesk::InitNoticeList()
{
    // The rows are kept next to the model because TV1CellDblClick and DealMsg read id, status and
    // module from m_noticeRows by model row, so both must keep the same order.
    m_noticeRows = OperatorDeskQueries::noticesOfDay(m_launcher.database(), m_launcher.login().userId,
                                                     QDate::currentDate());
    // Rows are removed rather than clearing the model, so the header labels stay.
    m_messages->removeRows(0, m_messages->rowCount());
    for (const NoticeRow &row : std::as_const(m_noticeRows)) {
        QStandardItem *title = readOnlyItem(row.msg);
        title->setToolTip(row.msg); // the column cuts long titles
        m_messages->appendRow({title, readOnlyItem(row.fillUserName), readOnlyItem(row.dealstatus)});
    }
}

void TfrmOperatorDesk::InitSaleChart()
{
    const ChartData sales = OperatorDeskQueries::saleChart(m_launcher.database(), m_launcher.login().userId,
                                                           QStringLiteral("年"), QStringLiteral("总销售量"),
                                                           QDate::currentDate());
    QList<BarSetValues> sets;
    // The bar sets follow the order of YearChartSeries, not the order of the result's columns.
    for (const YearSeries &fixed : YearChartSeries)
        sets.append(ChartSeries::valuesOf(sales, fixed.column, fixed.legend));
    m_yearChart->showBars(ChartSeries::categoriesOf(sales), sets);
}

void TfrmOperatorDesk::TV1CellDblClick(const QModelIndex &index)
{
    // An index past the kept rows is ignored.
    if (!index.isValid() || index.row() >= m_noticeRows.size())
        return;
    // A copy: the refresh timer may read the list again while the confirmation is open.
    const NoticeRow row = m_noticeRows.at(index.row());
    if (row.dealstatus.trimmed() != Pending)
        return;
    // The action depends on the clicked column's header text: the title opens the message's
    // module, the status confirms it, and the sender column does nothing.
    const QString column = m_messages->headerData(index.column(), Qt::Horizontal).toString();
    if (column == TitleColumn) {
        if (!row.moduleSubId.isEmpty() && !row.formName.isEmpty())
            openModule(row.formName, row.moduleSubId);
    } else if (column == StatusColumn) {
        m_grid->setCurrentIndex(index);
        // The dialog is modal, and the timer may reload the list while it is open. So the message
        // is found again by id before DealMsg reads the current row, and a message that has gone
        // stops the chain without a box.
        if (askConfirmation(row.msg) && selectMessage(row.id, index.column()) && DealMsg())
            InitNoticeList();
    }
}

bool TfrmOperatorDesk::selectMessage(qint64 id, int column)
{
    const auto found = std::find_if(m_noticeRows.cbegin(), m_noticeRows.cend(),
                                    [id](const NoticeRow &notice) { return notice.id == id; });
    if (found == m_noticeRows.cend())
        return false;
    // The position in m_noticeRows equals the model row, because InitNoticeList appends both in
    // the same order.
    m_grid->setCurrentIndex(m_messages->index(static_cast<int>(found - m_noticeRows.cbegin()), column));
    return true;
}

bool TfrmOperatorDesk::DealMsg()
{
    // Works on the grid's current row, which selectMessage has just set; a row out of range counts
    // as a failure.
    const int row = m_grid->currentIndex().row();
    try {
        if (row >= 0 && row < m_noticeRows.size()
            && MessageQueries::confirm(m_launcher.database(), m_noticeRows.at(row).id, m_launcher.login().userId,
                                       m_launcher.login().userName))
            return true;
        // Reached when the row is out of range or confirm returns false because no row has that
        // id; both cases end in the error box below, as a thrown AppError does.
        qCWarning(lcMessages) << "The message to confirm no longer exists";
    } catch (const AppError &error) {
        qCWarning(lcMessages).noquote() << "Confirming a message failed:" << error.message();
    }
    MessageBoxes::show(this, QStringLiteral("处理消息时发生错误!"), QStringLiteral("经过信息"), MessageIcon::Error,
                       MessageButtons::Ok);
    return false;
}

void TfrmOperatorDesk::focusFirstTile()
{
    // When the tiles half is hidden, focus stays where it is.
    if (m_leftHalf->isVisible())
        m_tiles->setFocus(Qt::ShortcutFocusReason);
}

bool TfrmOperatorDesk::eventFilter(QObject *watched, QEvent *event)
{
    // Only Enter and Return on the grid are consumed; every other key and object passes on.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex index = m_grid->currentIndex();
            // The current index may be invalid, and TV1CellDblClick then ignores it.
            guarded(this, [this, index] { TV1CellDblClick(index); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmOperatorDesk::askConfirmation(const QString &msg)
{
    // The dialog lives on the stack and is destroyed when this returns.
    TfrmMsgQr dialog(m_launcher, this);
    dialog.setMessageTitle(msg);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmOperatorDesk::N1Click()
{
    TfrmMsgList dialog(m_launcher, this);
    dialog.exec();
}
