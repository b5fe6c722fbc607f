/*
 * Turns a desk query result into bar chart input. The xvalue column gives each row's category, the
 * other columns except yvalue and 分组 become bar sets, and figures are written as whole numbers
 * with group separators.
 */
#include "ChartSeries.h"

#include <QLocale>

namespace ChartSeries {

namespace {

QString lowered(const QString &column)
{
    return QLocale().toLower(column);
}

} // namespace

QStringList seriesColumns(const QStringList &columns)
{
    QStringList series;
    for (const QString &column : columns) {
        const QString lower = lowered(column);
        // Example: columns XValue, 销量 and YValue give only 销量; lower-casing leaves 分组 unchanged.
        if (lower != QLatin1String("xvalue") && lower != QLatin1String("yvalue") && lower != QStringLiteral("分组"))
            series.append(column);
    }
    return series;
}

qsizetype categoryColumn(const QStringList &columns)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (lowered(columns.at(i)) == QLatin1String("xvalue"))
            return i;
    }
    return -1;
}

QStringList categoriesOf(const ChartData &data)
{
    const qsizetype xColumn = categoryColumn(data.columns);
    QStringList categories;
    for (const QVariantList &row : data.rows)
        categories.append(xColumn >= 0 ? row.at(xColumn).toString() : QString());
    return categories;
}

BarSetValues valuesOf(const ChartData &data, const QString &column, const QString &label)
{
    const qsizetype at = data.columns.indexOf(column);
    BarSetValues set{label, {}};
    for (const QVariantList &row : data.rows)
        set.values.append(at >= 0 ? row.at(at).toDouble() : 0.0);
    return set;
}

QLocale figureLocale()
{
    QLocale locale;
    // Clearing OmitGroupSeparator makes toString write separators: 1234567.6 rounds to 1234568 and
    // reads "1,234,568" in an English locale.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

QString figureText(double value)
{
    return figureLocale().toString(qRound64(value));
}

} // namespace ChartSeries
