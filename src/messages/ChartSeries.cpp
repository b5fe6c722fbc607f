#include "ChartSeries.h"

#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QLocale>
#include <QToolTip>
#include <QValueAxis>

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

QLocale figureLocale()
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

QString figureText(double value)
{
    return figureLocale().toString(qRound64(value));
}

void attachAxes(QChart *chart, QAbstractAxis *categoryAxis, double maximum)
{
    // Localised numbers let "%.0f" come out with the locale's thousands separators.
    chart->setLocalizeNumbers(true);
    chart->setLocale(figureLocale());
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

void showFigureOnHover(QBarSet *set)
{
    QObject::connect(set, &QBarSet::hovered, set, [set](bool entered, int index) {
        if (entered)
            QToolTip::showText(QCursor::pos(), set->label() + QStringLiteral(": ") + figureText(set->at(index)));
        else
            QToolTip::hideText();
    });
}

} // namespace ChartSeries
