#pragma once

#include "features/analytics/presentation/charts/analytics_line_chart.h"

#include <memory>

namespace tallora {

// The line chart drawn with Qt Charts, which stays inside this widget.
class ChartsLineChart final : public AnalyticsLineChart {
 public:
  ChartsLineChart(int height, QWidget* parent);
  ~ChartsLineChart() override;

  void setData(Data data) override;
  QList<QString> bottomLabels() const override;
  QList<QString> leftLabels() const override;
  double axisTop() const override;
  QString tooltipAt(qsizetype position) const override;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  Data data_;
};

}  // namespace tallora
