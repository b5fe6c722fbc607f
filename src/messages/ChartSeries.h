#pragma once

#include <QString>
#include <QStringList>

class QAbstractAxis;
class QBarSet;
class QChart;
class QLocale;

// Rules shared by the desk's charts: which result columns become series, how figures are
// written, and a value axis that labels its ticks with those figures.
namespace ChartSeries {

// Every column except the category "xvalue" and the ignored "yvalue" and "分组", compared
// after lower-casing with the user's locale; in the order of the result.
QStringList seriesColumns(const QStringList &columns);

// The index of the category column "xvalue" in any letter case; -1 when there is none.
qsizetype categoryColumn(const QStringList &columns);

// A figure rounded to a whole number, with the locale's thousands separators.
QString figureText(double value);

// The locale's number format with thousands separators.
QLocale figureLocale();

// Gives the chart a value axis from 0 to a rounded maximum whose labels are written as
// figureText; every series of the chart is attached to it and to the category axis.
void attachAxes(QChart *chart, QAbstractAxis *categoryAxis, double maximum);

// Shows the bar's legend text and figure while the mouse is over a bar of the set.
void showFigureOnHover(QBarSet *set);

} // namespace ChartSeries
