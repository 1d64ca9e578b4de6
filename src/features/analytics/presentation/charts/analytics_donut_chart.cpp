/*
 * Makes the donut chart through a function taken from the charts module, and falls back to a plain
 * widget of the base class that shows the module's error. Callers get a widget with the same
 * methods either way.
 */
#include "features/analytics/presentation/charts/analytics_donut_chart.h"

#include "features/analytics/presentation/charts/chart_module.h"
#include "platform/modules/app_module.h"
#include "presentation/widgets/module_unavailable_notice.h"

namespace tallora {

AnalyticsDonutChart::AnalyticsDonutChart(QWidget* parent) : QWidget(parent) {}

AnalyticsDonutChart* AnalyticsDonutChart::create(int thickness, QWidget* parent) {
  // Built by the first call and kept for the whole run, so later calls share this one object.
  static const AppModuleFunction<AnalyticsDonutChart*(int, QWidget*)> make(kChartsModule, "tallora_make_donut_chart",
                                                                                     kChartsModuleWhat);
  if (make) return make.get()(thickness, parent);
  auto* standIn = new AnalyticsDonutChart(parent);
  showModuleUnavailable(standIn, make.error());
  return standIn;
}

void AnalyticsDonutChart::setSections(const QList<Section>&) {}

void AnalyticsDonutChart::setThickness(int) {}

void AnalyticsDonutChart::setGapColour(const QColor&) {}

qsizetype AnalyticsDonutChart::sectionCount() const { return 0; }

}  // namespace tallora
