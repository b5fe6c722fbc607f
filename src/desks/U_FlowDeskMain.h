#pragma once

#include <QList>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QWidget>

class FlowButtonBadges;
class FlowGroupBar;
struct FlowChartItem;
class DeskHost;
class ModuleLauncher;
class QFrame;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QToolButton;
class TframeCommUseDesk;

// The group id an item of the group bar carries.
struct tItemdata
{
    QString curBh;
};

// "导航模式": the flow desk. A group bar on the left offers " 我的常用" and the user's flow
// groups; the canvas beside it shows the selected group's chart (pooled picture buttons
// and run-time pictures read from sy_flowGroup_ctrls) or, for " 我的常用", the favourites
// frame; a strip at the bottom holds up to 14 report buttons. Buttons open their modules
// through the launch seam; the links "设置" open the editors and, for super
// administrators, the flow designer plug-in, after which the chart is read again.
class TfrmFlowDeskMain : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ReportButtonCount = 14;

    // The desk opens the flow designer through host.
    TfrmFlowDeskMain(ModuleLauncher &launcher, DeskHost &host, QWidget *parent = nullptr);
    ~TfrmFlowDeskMain() override;

    QString fSystem;

    QWidget *canvas() const { return m_canvas; }
    FlowGroupBar *groupBar() const { return m_groupBar; }
    TframeCommUseDesk *favouritesFrame() const { return m_frameCommUseDesk1; }
    FlowButtonBadges *badges() const { return m_badges; }
    const QString &selectedGroupId() const { return fSelectGroupId; }
    // The group bar takes the focus whenever the desk is opened, or brought forward.
    void focusGroupBar();

    void InitLayout();
    void InitFlowGroups();
    void FlowGroupItemClick(QListWidgetItem *item);
    void ClearFlowImages();
    void ResetFlowButtons();
    bool LoadFlowCtrls();
    void CreateFlowButtons();
    void FlowButtonClick(QToolButton *button);
    void InitReportButton();
    void ReportButtonClick(QToolButton *button);
    // False when the library is missing or has no entry point: the chart is then not reloaded.
    bool OpenFlowDesigner(const QString &groupId);

    void cxLabel_setClick();
    void rpt_setClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    // InitLayout, the strip's label and link, and the report buttons, for the canvas's size.
    void placeCanvas();
    void placeReportButtons();
    // The links "设置" are shown where they open something for the user.
    void showLinks();
    // The favourites editor for one kind of favourites, modal.
    void editFavourites(const QString &caption, const QString &moduleType);
    QToolButton *createReportButton(int number, int column);
    void configureFlowButton(QToolButton *button, const FlowChartItem &item, const QSqlRecord &row);
    void createPicture(const FlowChartItem &item, const QSqlRecord &row);
    // Logs the chart's rows that were fitted to the canvas or left out.
    void reportUnfitChart(const QStringList &fittedNames);
    // Makes the row's picture available as a file: written only when missing or different.
    bool pictureFile(const QString &fileName, const QSqlRecord &row, const QString &column);
    void updateTabOrder();
    bool isFavouritesGroup() const;

    ModuleLauncher &m_launcher;
    DeskHost &m_host;

    FlowGroupBar *m_groupBar = nullptr;
    QWidget *m_canvas = nullptr;
    QFrame *m_reference = nullptr;
    QLabel *m_strip = nullptr;
    QLabel *m_stripLabel = nullptr;
    QPushButton *m_cxLabelSet = nullptr;
    QPushButton *m_rptSet = nullptr;
    QToolButton *m_ftSpeedLct1 = nullptr;
    TframeCommUseDesk *m_frameCommUseDesk1 = nullptr;
    FlowButtonBadges *m_badges = nullptr;

    QListWidgetItem *fSelectGroupItem = nullptr;
    QString fSelectGroupId;
    QList<tItemdata> m_itemData;
    QList<QSqlRecord> m_chartRows;
    QSet<QString> m_reportedCharts; // groups whose unfit rows were logged
    QList<QSqlRecord> m_reportRows;
    int m_reportsShown = 0;
    bool m_shown = false;
};
