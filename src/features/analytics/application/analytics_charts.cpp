#include "features/analytics/application/analytics_charts.h"

#include "features/analytics/application/analytics_format.h"
#include "features/analytics/domain/entities/invoice_status.h"

#include <algorithm>
#include <cmath>

namespace tallora {

double AnalyticsCharts::axisMaximum(const QList<double>& values) {
  double largest = 0;
  for (double value : values) largest = std::max(largest, value);
  return largest > 0 ? largest * 1.15 : 1.0;
}

int AnalyticsCharts::labelStep(qsizetype count) {
  if (count <= 0) return 1;
  return static_cast<int>(std::clamp<qsizetype>(count / 6, 1, count));
}

QString AnalyticsCharts::bottomLabel(double position, const QList<QString>& labels) {
  if (!std::isfinite(position) || position != std::round(position)) return {};
  const auto index = static_cast<qsizetype>(position);
  if (index < 0 || index >= labels.size() || index % labelStep(labels.size()) != 0) return {};
  return labels.at(index);
}

QString AnalyticsCharts::pointTooltip(qsizetype position, const QList<QString>& labels, const QString& valueText) {
  const QString label = bottomLabel(static_cast<double>(position), labels);
  return label.isEmpty() ? valueText : label + u'\n' + valueText;
}

QList<std::pair<double, double>> AnalyticsCharts::smoothCurve(const QList<double>& values, double smoothness,
                                                              int samples) {
  QList<std::pair<double, double>> curve;
  if (values.isEmpty()) return curve;
  curve.append({0.0, values.first()});
  const auto at = [&values](qsizetype i) {
    return values.at(std::clamp<qsizetype>(i, 0, values.size() - 1));
  };
  for (qsizetype i = 1; i < values.size(); ++i) {
    // Control points: each end's tangent follows its neighbours.
    const double x0 = double(i - 1), y0 = at(i - 1), x3 = double(i), y3 = at(i);
    const double x1 = x0 + smoothness * (x3 - std::max(0.0, x0 - 1)), y1 = y0 + smoothness * (y3 - at(i - 2));
    const double x2 = x3 - smoothness * (std::min(double(values.size() - 1), x3 + 1) - x0),
                 y2 = y3 - smoothness * (at(i + 1) - y0);
    for (int step = 1; step <= samples; ++step) {
      const double t = double(step) / samples, u = 1 - t;
      const double x = u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
      const double y = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
      curve.append({x, y});
    }
  }
  return curve;
}

AnalyticsCharts::Donut AnalyticsCharts::donutOf(const QList<double>& values) {
  Donut donut;
  donut.empty = values.isEmpty() || (values.size() == 1 && !(values.first() > 0));
  if (donut.empty) return donut;
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (values.at(i) > 0) donut.sections.append({i, values.at(i)});
  }
  return donut;
}

QString AnalyticsCharts::legendPercent(double percentage) { return QString::number(percentage, 'f', 1) + u'%'; }

AnalyticsCharts::StatusCounts AnalyticsCharts::statusCountsOf(const QList<DocumentStatusPoint>& points) {
  StatusCounts counts;
  for (const DocumentStatusPoint& point : points) {
    switch (InvoiceStatus::fromApi(point.status).group()) {
      case InvoiceStatusGroup::valid: counts.valid += point.count; break;
      case InvoiceStatusGroup::pending: counts.pending += point.count; break;
      case InvoiceStatusGroup::rejected: counts.rejected += point.count; break;
    }
  }
  return counts;
}

QList<ProductRanking> AnalyticsCharts::rankedProducts(const QList<ProductRanking>& ranking) {
  return ranking.mid(0, std::min(ranking.size(), kRankedProducts));
}

QString AnalyticsCharts::rankingSubtitle(qsizetype taken) {
  return QStringLiteral("Top ") + QString::number(taken) + QStringLiteral(" productos por ingresos");
}

double AnalyticsCharts::categoryFraction(double percentage) {
  if (!std::isfinite(percentage)) return 0;
  return std::clamp(percentage / 100.0, 0.0, 1.0);
}

QString AnalyticsCharts::initialOf(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("?");
  // A character outside the basic plane is two code units: keep both.
  const qsizetype length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
  return trimmed.left(length).toUpper();
}

QList<AnalyticsCharts::KpiCard> AnalyticsCharts::kpiCards(const std::optional<DashboardKpis>& kpis) {
  const DashboardKpis k = kpis.value_or(DashboardKpis{});
  const QString sign = k.salesChangePercent >= 0 ? QStringLiteral("+") : QString();
  return {
      {QStringLiteral("Ventas de hoy"), AnalyticsFormat::money(k.todaySales),
       sign + AnalyticsFormat::percent(k.salesChangePercent) + QStringLiteral("% vs. ayer"), 0},
      {QStringLiteral("Comprobantes"), AnalyticsFormat::number(k.todayInvoices),
       QString::number(k.pendingInvoices) + QStringLiteral(" en proceso"), 3},
      {QStringLiteral("Clientes"), AnalyticsFormat::number(k.todayCustomers),
       u'+' + AnalyticsFormat::number(k.newCustomersMonth) + QStringLiteral(" este mes"), 1},
      {QStringLiteral("Ticket promedio"), AnalyticsFormat::money(k.averageTicket),
       QStringLiteral("Total ") + AnalyticsFormat::number(k.totalCustomers) + QStringLiteral(" clientes"), 2},
  };
}

}  // namespace tallora
