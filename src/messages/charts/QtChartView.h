#pragma once

#include "ChartView.h"

#include <QChartView>

// A chart view of Qt Charts showing bar sets over categories.
class QtChartView final : public QChartView, public ChartView
{
public:
    explicit QtChartView(QWidget *parent);

    QWidget *widget() override { return this; }
    void showBars(const QStringList &categories, const QList<BarSetValues> &sets) override;
};
