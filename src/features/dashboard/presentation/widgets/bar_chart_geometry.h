#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tallora {

// Where the dashboard's bar chart puts everything in a chart area of a given
// size: the scale, the peak bar, the dashed grid, each bar and the peak's
// tooltip. Pure, so the drawing and the pointer agree and tests can read it.
struct BarChartGeometry {
  static constexpr double kTopInset = 38;
  static constexpr double kBottomInset = 8;
  static constexpr double kMaxBarWidth = 42;
  static constexpr double kDash = 7;
  static constexpr double kDashStep = 14;
  static constexpr QSizeF kTooltipSize{108, 46};

  double scale = 1;                // the greatest value, at least 1
  std::optional<int> peak;         // the first bar at the scale; none when all are below 1
  double plotHeight = 0;
  double slotWidth = 0;
  double barWidth = 0;
  QList<double> gridLines;         // the y of the 4 dashed lines, top first
  QList<QRectF> bars;
  QList<double> barOpacities;      // white fill of the bars that are not the peak

  static BarChartGeometry of(const QList<double>& values, const QSizeF& area);

  // The dashes' left ends of one grid line across `width`.
  static QList<double> dashStarts(double width);
  // The peak's tooltip box, only while the peak bar is the hovered one.
  std::optional<QRectF> tooltip(std::optional<int> hovered, const QSizeF& area) const;
  // The bar under a pointer at `x` in a chart area `width` wide with `count`
  // bars; none when there is nothing to hover.
  static std::optional<int> hoverIndex(double x, double width, int count);
};

}  // namespace tallora
