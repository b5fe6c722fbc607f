#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The figures of one bar set: its legend text and one value per category.
struct BarSetValues
{
    QString label;
    QList<double> values;
};

// A bar chart of the operator desk. Drawn by the charts library (libpv_charts.so), which the
// shell loads when the first desk is built: Qt Charts and what it pulls in stay out of every
// start that shows no chart.
class ChartView
{
public:
    virtual ~ChartView() = default;

    // The widget to place; it is the chart view itself and is owned by its parent.
    virtual QWidget *widget() = 0;
    // Replaces what the chart shows: the sets side by side per category, the legend at the
    // bottom, a value axis from 0 with its figures written as ChartSeries::figureText, and a
    // bar's legend text and figure as tool tip while the mouse is over it.
    virtual void showBars(const QStringList &categories, const QList<BarSetValues> &sets) = 0;
};

// The library's entry point: a new chart view whose widget is a child of parent.
using CreateChartViewFunction = ChartView *(*)(QWidget *parent);
inline constexpr char CreateChartViewSymbol[] = "pvCreateChartView";

// A chart view of the charts library, or, when the library cannot be loaded (logged), a
// plain widget that says so.
ChartView *createChartView(QWidget *parent);
