/*
 * Turns analytics series into what the charts draw: axis limits, thinned-out labels, a sampled
 * curve, donut sections, status totals and card texts. The functions work on their arguments
 * alone, so they can be called in any order. Some build on others: countAxisMaximum() rounds up
 * the result of axisMaximum(), and pointTooltip() takes its label from bottomLabel(), which asks
 * labelStep() which positions are labelled.
 */
#include "features/analytics/application/analytics_charts.h"

#include "features/analytics/application/analytics_format.h"
#include "features/analytics/domain/entities/invoice_status.h"

#include <algorithm>
#include <cmath>

namespace tallora {

double AnalyticsCharts::axisMaximum(const QList<double>& values) {
  // Starting at 0 leaves negative values out: {-5, 200} gives an axis up to 230.
  double largest = 0;
  for (double value : values) largest = std::max(largest, value);
  return largest > 0 ? largest * 1.15 : 1.0;
}

double AnalyticsCharts::countAxisMaximum(const QList<double>& values, int ticks) {
  const int parts = std::max(ticks, 1);
  // Rounds one tick's share up, then multiplies back: a largest value of 10 gives 11.5, a share of
  // 2.875 becomes 3, and four ticks end at 12.
  const double top = std::ceil(axisMaximum(values) / parts) * parts;
  return std::max(top, double(parts));
}

int AnalyticsCharts::labelStep(qsizetype count) {
  if (count <= 0) return 1;
  // Integer division: 30 labels give a step of 5, while 5 labels give 0, which the clamp lifts to
  // 1 so that bottomLabel() never divides by zero.
  return static_cast<int>(std::clamp<qsizetype>(count / 6, 1, count));
}

QString AnalyticsCharts::bottomLabel(double position, const QList<QString>& labels) {
  // The finite test must come before the cast below, since converting NaN or infinity to an
  // integer is undefined.
  if (!std::isfinite(position) || position != std::round(position)) return {};
  const auto index = static_cast<qsizetype>(position);
  if (index < 0 || index >= labels.size() || index % labelStep(labels.size()) != 0) return {};
  return labels.at(index);
}

QString AnalyticsCharts::pointTooltip(qsizetype position, const QList<QString>& labels, const QString& valueText) {
  const QString label = bottomLabel(static_cast<double>(position), labels);
  return label.isEmpty() ? valueText : label + u'\n' + valueText;
}

QList<std::pair<double, double>> AnalyticsCharts::smoothCurve(const QList<double>& values, int samples) {
  QList<std::pair<double, double>> curve;
  if (values.isEmpty()) return curve;
  curve.append({0.0, values.first()});
  const qsizetype n = values.size();
  if (n == 1) return curve;
  // Secant slopes, then tangents that keep each segment monotone.
  QList<double> slope(n - 1), tangent(n);
  // Positions lie 1 apart, so a plain difference is already the slope.
  for (qsizetype k = 0; k + 1 < n; ++k) slope[k] = values.at(k + 1) - values.at(k);
  tangent[0] = slope[0];
  tangent[n - 1] = slope[n - 2];
  for (qsizetype k = 1; k + 1 < n; ++k) {
    // A peak, a valley or a flat neighbour gets a level tangent: 0, 10, 0 has slopes 10 and -10,
    // so the curve is flat at the 10 and does not overshoot it.
    tangent[k] = slope[k - 1] * slope[k] <= 0 ? 0.0 : (slope[k - 1] + slope[k]) / 2;
  }
  for (qsizetype k = 0; k + 1 < n; ++k) {
    // Equal neighbours need a level segment, and skipping the rest avoids dividing by a zero
    // slope.
    if (slope[k] == 0) {
      tangent[k] = tangent[k + 1] = 0;
      continue;
    }
    const double a = tangent[k] / slope[k], b = tangent[k + 1] / slope[k];
    if (a < 0) tangent[k] = 0;
    if (b < 0) tangent[k + 1] = 0;
    const double length = a * a + b * b;
    // Keeps the pair (a, b) within a circle of radius 3, which is enough for a monotone segment.
    // Slopes 1 and 9 give a = 1 and b = 5, so length is 26, scale about 0.59, and the tangents
    // shrink to about 0.59 and 2.94.
    if (length > 9) {
      const double scale = 3 / std::sqrt(length);
      tangent[k] = scale * a * slope[k];
      tangent[k + 1] = scale * b * slope[k];
    }
  }
  const int steps = std::max(samples, 1);
  for (qsizetype k = 0; k + 1 < n; ++k) {
    const double y0 = values.at(k), y1 = values.at(k + 1);
    // Starts at 1 because the segment's left end is already in the curve; three values with 12
    // samples give 25 points.
    for (int step = 1; step <= steps; ++step) {
      const double t = double(step) / steps, t2 = t * t, t3 = t2 * t;
      const double y = (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * tangent[k] + (-2 * t3 + 3 * t2) * y1 +
                       (t3 - t2) * tangent[k + 1];
      // Rounding never carries a point out of its segment's range.
      curve.append({double(k) + t, std::clamp(y, std::min(y0, y1), std::max(y0, y1))});
    }
  }
  return curve;
}

AnalyticsCharts::Donut AnalyticsCharts::donutOf(const QList<double>& values) {
  Donut donut;
  // Written as !(x > 0) so that a single NaN also counts as empty.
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
  // std::clamp would let NaN through; infinity also becomes 0 here, not a full bar.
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
  // Only the plus is added, as a negative number brings its own minus. A change of -0.04 gets no
  // plus, and percent() turns it into 0.0.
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
