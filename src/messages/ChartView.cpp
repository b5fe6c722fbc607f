/*
 * Creates the desk's chart view. The factory symbol is looked up in the pv_charts library on
 * demand, and when it resolves the library builds the view; otherwise a centered label stands in,
 * and its showBars does nothing.
 */
#include "ChartView.h"

#include "platform/OnDemandLibrary.h"

#include <QLabel>

namespace {

// In place of the chart when the charts library cannot be loaded.
class MissingChartView final : public QLabel, public ChartView
{
public:
    explicit MissingChartView(QWidget *parent)
        : QLabel(QStringLiteral("图表组件未安装，无法显示图表。"), parent)
    {
        setAlignment(Qt::AlignCenter);
        setAccessibleName(text());
    }

    QWidget *widget() override { return this; }
    void showBars(const QStringList &, const QList<BarSetValues> &) override {}
};

} // namespace

ChartView *createChartView(QWidget *parent)
{
    const auto create = reinterpret_cast<CreateChartViewFunction>(
        OnDemandLibrary::resolve(QStringLiteral("pv_charts"), CreateChartViewSymbol));
    if (create)
        return create(parent);
    return new MissingChartView(parent);
}
