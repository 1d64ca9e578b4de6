#pragma once

#include "features/analytics/presentation/charts/analytics_bar_chart.h"

#include <memory>

namespace tallora {

// The bar chart drawn with Qt Charts, which stays inside this widget.
class ChartsBarChart final : public AnalyticsBarChart {
 public:
  ChartsBarChart(int height, QWidget* parent);
  ~ChartsBarChart() override;

  void setBars(const QList<Bar>& bars, ValueText axisText, ValueText tooltipText) override;
  double axisTop() const override;
  QString tooltipAt(qsizetype position) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();

  struct Parts;
  std::unique_ptr<Parts> parts_;
  QList<Bar> bars_;
  ValueText tooltipText_;
};

}  // namespace tallora
