#include "QtChartView.h"

#include "ChartSeries.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>

namespace {

// A value axis from 0 to a rounded maximum whose labels are written as figureText; every
// series of the chart is attached to it and to the category axis.
void attachAxes(QChart *chart, QAbstractAxis *categoryAxis, double maximum)
{
    // Localised numbers let "%.0f" come out with the locale's thousands separators.
    chart->setLocalizeNumbers(true);
    chart->setLocale(ChartSeries::figureLocale());
    auto *valueAxis = new QValueAxis;
    valueAxis->setLabelFormat(QStringLiteral("%.0f"));
    valueAxis->setRange(0, std::max(maximum, 1.0));
    valueAxis->applyNiceNumbers();
    categoryAxis->setGridLineVisible(false);
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    chart->addAxis(valueAxis, Qt::AlignLeft);
    for (QAbstractSeries *series : chart->series()) {
        series->attachAxis(categoryAxis);
        series->attachAxis(valueAxis);
    }
}

// Shows the bar's legend text and figure while the mouse is over a bar of the set.
void showFigureOnHover(QBarSet *set)
{
    QObject::connect(set, &QBarSet::hovered, set, [set](bool entered, int index) {
        if (entered)
            QToolTip::showText(QCursor::pos(), set->label() + QStringLiteral(": ") + ChartSeries::figureText(set->at(index)));
        else
            QToolTip::hideText();
    });
}

} // namespace

QtChartView::QtChartView(QWidget *parent)
    : QChartView(new QChart, parent)
{
    chart()->legend()->setAlignment(Qt::AlignBottom);
    setRenderHint(QPainter::Antialiasing);
}

void QtChartView::showBars(const QStringList &categories, const QList<BarSetValues> &sets)
{
    QChart *shown = chart();
    shown->removeAllSeries();
    for (QAbstractAxis *axis : shown->axes()) {
        shown->removeAxis(axis);
        delete axis;
    }
    auto *categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    auto *series = new QBarSeries;
    double maximum = 0;
    for (const BarSetValues &values : sets) {
        auto *set = new QBarSet(values.label);
        for (const double value : values.values) {
            set->append(value);
            maximum = std::max(maximum, value);
        }
        showFigureOnHover(set);
        series->append(set);
    }
    shown->addSeries(series);
    attachAxes(shown, categoryAxis, maximum);
}

extern "C" Q_DECL_EXPORT ChartView *pvCreateChartView(QWidget *parent)
{
    return new QtChartView(parent);
}
