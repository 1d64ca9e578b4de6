#pragma once

#include "features/analytics/domain/entities/analytics_entities.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// What the analytics charts and lists hand to the drawing: pure functions of
// the series, so the rules are tested without a screen.
class AnalyticsCharts {
 public:
  static constexpr qsizetype kRankedProducts = 8;

  // A value axis from 0 to 1.15 times the largest value, or to 1 when none is above 0.
  static double axisMaximum(const QList<double>& values);
  // The same for counts: a whole multiple of `ticks` (at least `ticks`), so
  // every tick of an axis cut in `ticks` parts is a whole number.
  static double countAxisMaximum(const QList<double>& values, int ticks = 4);
  // Every n-th position is labelled: n = count / 6, held between 1 and count.
  static int labelStep(qsizetype count);
  // The label shown under `position`: its label when it is a whole position
  // within the list and a multiple of the step, else nothing.
  static QString bottomLabel(double position, const QList<QString>& labels);
  // The tooltip of a point: its label, a line break and its value text; the
  // value text alone when the position has no label.
  static QString pointTooltip(qsizetype position, const QList<QString>& labels, const QString& valueText);

  // The curve through the values at positions 0, 1, 2, …, sampled `samples`
  // times per segment: a monotone cubic (Fritsch–Carlson), so between two
  // values it never leaves their range (no dip below zero, no rise through a
  // month without sales) and it passes through every value.
  static QList<std::pair<double, double>> smoothCurve(const QList<double>& values, int samples = 12);

  struct Section {
    qsizetype position = 0;  // in the whole list: picks the palette colour
    double value = 0;
    bool operator==(const Section&) const = default;
  };
  struct Donut {
    bool empty = true;
    QList<Section> sections;  // also the legend's rows
  };
  // Empty without items or with one item not above 0; otherwise one section
  // per item above 0, in list order (two zero items make an empty ring, not
  // empty content).
  static Donut donutOf(const QList<double>& values);
  // A legend's percentage as the server sent it: "12.5%".
  static QString legendPercent(double percentage);

  struct StatusCounts {
    qint64 valid = 0;
    qint64 pending = 0;
    qint64 rejected = 0;
    bool empty() const { return valid + pending + rejected <= 0; }
    bool operator==(const StatusCounts&) const = default;
  };
  // Each point's count added to its status's group; unknown words count as pending.
  static StatusCounts statusCountsOf(const QList<DocumentStatusPoint>& points);

  // The first eight products, as the server sent them.
  static QList<ProductRanking> rankedProducts(const QList<ProductRanking>& ranking);
  static QString rankingSubtitle(qsizetype taken);

  // A category bar's filled part: percentage / 100, held between 0 and 1.
  static double categoryFraction(double percentage);
  // The customer's badge: the trimmed name's first character in upper case, or "?".
  static QString initialOf(const QString& name);

  struct KpiCard {
    QString label;
    QString value;
    QString caption;
    qsizetype paletteIndex = 0;
    bool operator==(const KpiCard&) const = default;
  };
  // The four key figures, in order; with no figures every one reads as zero.
  static QList<KpiCard> kpiCards(const std::optional<DashboardKpis>& kpis);
};

}  // namespace tallora
