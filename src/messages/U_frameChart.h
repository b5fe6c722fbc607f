#pragma once

#include <QWidget>

class ChartView;
class ModuleLauncher;
class QComboBox;

// The sales-by-salesman line chart for a period the user picks; embedded in the operator
// desk below its yearly chart. Each load rebuilds the series from the result's columns.
class TframeChart : public QWidget
{
    Q_OBJECT

public:
    explicit TframeChart(ModuleLauncher &launcher, QWidget *parent = nullptr);

    // (Re)loads the chart for the selected period. The chart id is accepted for callers
    // and not sent: the procedure always receives an empty one. Throws DbError; the
    // series stay as they were then.
    void createChart(const QString &chartId);
    // The period selector's change handler.
    void Com_timetypeChange();

    QComboBox *Com_timetype = nullptr;

private:
    ModuleLauncher &m_launcher;
    QString fchartId;
    ChartView *m_chart = nullptr; // owned as a child widget
};
