#include "U_frameChart.h"

#include "ChartSeries.h"
#include "OperatorDeskQueries.h"

#include "app/LoginContext.h"
#include "platform/EventGuard.h"
#include "shell/ModuleLauncher.h"

#include "ChartView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int HeaderHeight = 37;
constexpr int SelectorWidth = 161;
constexpr int InitialPeriod = 2; // "本月"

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
    // The style sheet's combo boxes draw their list through the menu delegate, which leaves
    // the current period blank; the item delegate highlights it.
    Com_timetype->setItemDelegate(new QStyledItemDelegate(Com_timetype));
    Com_timetype->addItems({QStringLiteral("今日"), QStringLiteral("本周"), QStringLiteral("本月"),
                            QStringLiteral("本年"), QStringLiteral("上一年")});
    Com_timetype->setCurrentIndex(InitialPeriod);
    headerLayout->addWidget(Com_timetype);
    headerLayout->addStretch();

    m_chart = createChartView(this);
    m_chart->widget()->setObjectName(QStringLiteral("salesmanChart"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(m_chart->widget(), 1);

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
    const ChartData sales = OperatorDeskQueries::saleChart(m_launcher.database(), m_launcher.login().userId,
                                                           Com_timetype->currentText().trimmed(),
                                                           QStringLiteral("业务员销售量"), QDate::currentDate());
    // The categories are salesmen, not a sequence: one bar set per figure column, side by
    // side, rather than lines drawn from one salesman to the next.
    QList<BarSetValues> sets;
    for (const QString &column : ChartSeries::seriesColumns(sales.columns))
        sets.append(ChartSeries::valuesOf(sales, column, column));
    m_chart->showBars(ChartSeries::categoriesOf(sales), sets);
}
