#include "U_frameChart.h"

#include "ChartSeries.h"
#include "OperatorDeskQueries.h"

#include "app/LoginContext.h"
#include "platform/EventGuard.h"
#include "shell/ModuleLauncher.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int HeaderHeight = 37;
constexpr int SelectorWidth = 161;
constexpr int InitialPeriod = 2; // "本月"

// Shows the figure of the data point nearest to where the mouse is on the line.
void showFigureOnHover(QLineSeries *series)
{
    QObject::connect(series, &QLineSeries::hovered, series, [series](const QPointF &point, bool entered) {
        if (!entered || series->count() == 0) {
            QToolTip::hideText();
            return;
        }
        const int index = std::clamp(qRound(point.x()), 0, static_cast<int>(series->count()) - 1);
        QToolTip::showText(QCursor::pos(), series->name() + QStringLiteral(": ")
                                               + ChartSeries::figureText(series->at(index).y()));
    });
}

} // namespace

TframeChart::TframeChart(ModuleLauncher &launcher, QWidget *parent)
    : QWidget(parent)
    , m_launcher(launcher)
{
    auto *header = new QWidget(this);
    header->setFixedHeight(HeaderHeight);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(new QLabel(QStringLiteral("时间段"), header));
    Com_timetype = new QComboBox(header);
    Com_timetype->setEditable(false);
    Com_timetype->setFixedWidth(SelectorWidth);
    Com_timetype->addItems({QStringLiteral("今日"), QStringLiteral("本周"), QStringLiteral("本月"),
                            QStringLiteral("本年"), QStringLiteral("上一年")});
    Com_timetype->setCurrentIndex(InitialPeriod);
    headerLayout->addWidget(Com_timetype);
    headerLayout->addStretch();

    m_chart = new QChart;
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chartView = new QChartView(m_chart, this);
    m_chartView->setRenderHint(QPainter::Antialiasing);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(m_chartView, 1);

    connect(Com_timetype, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, [this] { Com_timetypeChange(); }); });
}

void TframeChart::Com_timetypeChange()
{
    createChart(fchartId);
}

void TframeChart::createChart(const QString &chartId)
{
    Q_UNUSED(chartId)
    const ChartData data = OperatorDeskQueries::saleChart(m_launcher.database(), m_launcher.login().userId,
                                                          Com_timetype->currentText().trimmed(),
                                                          QStringLiteral("业务员销售量"), QDate::currentDate());
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }
    const qsizetype xColumn = ChartSeries::categoryColumn(data.columns);
    auto *categories = new QBarCategoryAxis;
    for (const QVariantList &row : data.rows)
        categories->append(xColumn >= 0 ? row.at(xColumn).toString() : QString());
    double maximum = 0;
    for (const QString &column : ChartSeries::seriesColumns(data.columns)) {
        const qsizetype at = data.columns.indexOf(column);
        auto *series = new QLineSeries;
        series->setName(column);
        for (qsizetype i = 0; i < data.rows.size(); ++i) {
            const double value = data.rows.at(i).at(at).toDouble();
            series->append(static_cast<double>(i), value);
            maximum = std::max(maximum, value);
        }
        showFigureOnHover(series);
        m_chart->addSeries(series);
    }
    ChartSeries::attachAxes(m_chart, categories, maximum);
}
