#pragma once

#include "OperatorDeskQueries.h"
#include "data/WarningStatement.h"

#include <QList>
#include <QModelIndex>
#include <QWidget>

class ModuleLauncher;
class ChartView;
class QLabel;
class QStandardItemModel;
class QTableView;
class QTimer;
class TaskTile;
class TaskTileColumn;
class TframeChart;
class WarningCounter;

// The logged-in user's dashboard, "我的桌面": task tiles with the number of items waiting
// in each module, the day's messages, the yearly sales chart and the chart frame. The
// tiles appear at once; their counts come from a worker (WarningCounter: a connection of
// its own for each refresh, statements read-only and stopped after five seconds) as each
// statement finishes, so a slow statement never blocks the desk. Tiles and messages are
// refreshed every five minutes.
class TfrmOperatorDesk : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RefreshMs = WarningStatement::RefreshMs;

    // FormCreate: layout, settings, first chart-frame load, refresh timer on.
    explicit TfrmOperatorDesk(ModuleLauncher &launcher, QWidget *parent = nullptr);
    ~TfrmOperatorDesk() override;

    void InitTaskList();
    void InitNoticeList();
    void InitSaleChart();
    // Tiles, messages and the yearly chart: at the first show and on the user's "刷新" (F5).
    void refreshDesk();
    void Timer1Timer();
    void TaskItemClick(TaskTile *tile);
    // Double-click on a message cell (and Enter on the grid's current cell).
    void TV1CellDblClick(const QModelIndex &index);
    // Marks the message under the grid cursor handled; false (after the message box) when
    // that fails or the message is gone.
    bool DealMsg();
    // The message grid's context menu item "历史消息": the history dialog, modal; the desk's
    // list is not reloaded afterwards.
    void N1Click();
    // Puts the keyboard focus on the first tile.
    void focusFirstTile();

    QWidget *leftHalf() const { return m_leftHalf; }
    QWidget *rightHalf() const { return m_rightHalf; }
    TaskTileColumn *tileColumn() const { return m_tiles; }
    QTableView *messageGrid() const { return m_grid; }
    QStandardItemModel *messageModel() const { return m_messages; }
    TframeChart *frameChart1() const { return m_frameChart; }
    QTimer *Timer1() const { return m_refresh; }
    const QList<NoticeRow> &notices() const { return m_noticeRows; }

signals:
    // Each count that arrived, after its tile shows it (empty text for a failure).
    void taskCountArrived(int tile);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createLeftHalf();
    QWidget *createRightHalf();
    void applySettings();
    void onCounted(int generation, int tile, const QString &count);
    void onCountFailed(int generation, int tile);
    void showCountFailures();
    void openModule(const QString &formName, const QString &moduleSubId);
    // The confirmation dialog, modal; true when it ended with OK.
    bool askConfirmation(const QString &msg);
    // Puts the grid's cursor on the message with this id; false when the list no longer has it.
    bool selectMessage(qint64 id, int column);

    ModuleLauncher &m_launcher;
    QWidget *m_leftHalf = nullptr;
    QWidget *m_rightHalf = nullptr;
    QLabel *m_clock = nullptr;
    TaskTileColumn *m_tiles = nullptr;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_messages = nullptr;
    ChartView *m_yearChart = nullptr; // owned as a child widget
    TframeChart *m_frameChart = nullptr;
    QTimer *m_refresh = nullptr;
    WarningCounter *m_counter = nullptr;
    int m_generation = 0;
    QList<NoticeRow> m_noticeRows;
    int m_failuresToShow = 0;
    bool m_showingFailure = false;
    bool m_built = false;
};
