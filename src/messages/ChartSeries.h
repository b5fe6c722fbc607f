#pragma once

#include "ChartView.h"
#include "OperatorDeskQueries.h"

#include <QString>
#include <QStringList>

class QLocale;

// Rules shared by the desk's charts: which result columns become series, how figures are
// written, and a value axis that labels its ticks with those figures.
namespace ChartSeries {

// Every column except the category "xvalue" and the ignored "yvalue" and "分组", compared
// after lower-casing with the user's locale; in the order of the result.
QStringList seriesColumns(const QStringList &columns);

// The index of the category column "xvalue" in any letter case; -1 when there is none.
qsizetype categoryColumn(const QStringList &columns);

// The category of each row: its "xvalue" column, empty without one.
QStringList categoriesOf(const ChartData &data);

// The figures of `column`, one per row, under the legend text `label`; 0 for each row when
// the result has no such column.
BarSetValues valuesOf(const ChartData &data, const QString &column, const QString &label);

// A figure rounded to a whole number, with the locale's thousands separators.
QString figureText(double value);

// The locale's number format with thousands separators.
QLocale figureLocale();

} // namespace ChartSeries
