/*
 * Creates the bar chart from the charts module, or a plain widget with a notice when the module's
 * function is not available.
 */
#include "features/analytics/presentation/charts/analytics_bar_chart.h"

#include "features/analytics/presentation/charts/chart_module.h"
#include "platform/modules/app_module.h"
#include "presentation/widgets/module_unavailable_notice.h"

namespace tallora {

AnalyticsBarChart::AnalyticsBarChart(int height, QWidget* parent) : QWidget(parent) { setFixedHeight(height); }

AnalyticsBarChart* AnalyticsBarChart::create(int height, QWidget* parent) {
  // Constructed on the first call and kept for the life of the program, so later charts reuse the
  // same lookup.
  static const AppModuleFunction<AnalyticsBarChart*(int, QWidget*)> make(kChartsModule, "tallora_make_bar_chart",
                                                                                     kChartsModuleWhat);
  if (make) return make.get()(height, parent);
  // Same height and parent as the real chart, so the layout around it does not change.
  auto* standIn = new AnalyticsBarChart(height, parent);
  showModuleUnavailable(standIn, make.error());
  return standIn;
}

// The base draws no bars and answers with neutral values, so callers need not ask which widget
// they got.
void AnalyticsBarChart::setBars(const QList<Bar>&, ValueText, ValueText) {}

double AnalyticsBarChart::axisTop() const { return 0; }

QString AnalyticsBarChart::tooltipAt(qsizetype) const { return QString(); }

}  // namespace tallora
