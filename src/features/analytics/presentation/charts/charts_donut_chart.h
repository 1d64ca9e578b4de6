#pragma once

#include "features/analytics/presentation/charts/analytics_donut_chart.h"

#include <memory>

namespace tallora {

// The ring drawn with Qt Charts, which stays inside this widget.
class ChartsDonutChart final : public AnalyticsDonutChart {
 public:
  ChartsDonutChart(int thickness, QWidget* parent);
  ~ChartsDonutChart() override;

  void setSections(const QList<Section>& sections) override;
  void setThickness(int thickness) override;
  void setGapColour(const QColor& colour) override;
  qsizetype sectionCount() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();

  struct Parts;
  std::unique_ptr<Parts> parts_;
  int thickness_;
};

}  // namespace tallora
