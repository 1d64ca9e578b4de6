/*
 * Makes the line chart through a function taken from the charts module, or a plain widget of the
 * base class that shows the module's error. In that widget the setter drops its data and the
 * getters give empty values.
 */
#include "features/analytics/presentation/charts/analytics_line_chart.h"

#include "features/analytics/presentation/charts/chart_module.h"
#include "platform/modules/app_module.h"
#include "presentation/widgets/module_unavailable_notice.h"

namespace tallora {

// The drawn chart passes its height through here too, so both kinds take the same room in a
// layout.
AnalyticsLineChart::AnalyticsLineChart(int height, QWidget* parent) : QWidget(parent) { setFixedHeight(height); }

AnalyticsLineChart* AnalyticsLineChart::create(int height, QWidget* parent) {
  static const AppModuleFunction<AnalyticsLineChart*(int, QWidget*)> make(kChartsModule, "tallora_make_line_chart",
                                                                                     kChartsModuleWhat);
  if (make) return make.get()(height, parent);
  auto* standIn = new AnalyticsLineChart(height, parent);
  showModuleUnavailable(standIn, make.error());
  return standIn;
}

void AnalyticsLineChart::setData(Data) {}

QList<QString> AnalyticsLineChart::bottomLabels() const { return {}; }

QList<QString> AnalyticsLineChart::leftLabels() const { return {}; }

double AnalyticsLineChart::axisTop() const { return 0; }

QString AnalyticsLineChart::tooltipAt(qsizetype) const { return QString(); }

}  // namespace tallora
