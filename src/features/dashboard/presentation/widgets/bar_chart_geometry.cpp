/*
 * Turns the chart's values and area into rectangles, grid positions and opacities, and answers
 * pointer questions from the same numbers. `of` finds the scale and the peak first, since each bar
 * is sized against them. `hoverIndex` maps the pointer to a bar, and `tooltip` takes that index
 * and gives a box only when it is the peak's.
 */
#include "features/dashboard/presentation/widgets/bar_chart_geometry.h"

#include <algorithm>
#include <cmath>

namespace tallora {

BarChartGeometry BarChartGeometry::of(const QList<double>& values, const QSizeF& area) {
  BarChartGeometry geometry;
  const qsizetype n = values.size();
  if (n == 0) return geometry;
  geometry.scale = std::max(*std::max_element(values.begin(), values.end()), 1.0);
  for (qsizetype i = 0; i < n; ++i) {
    if (values[i] == geometry.scale) {
      geometry.peak = static_cast<int>(i);
      break;
    }
  }
  const double h = area.height();
  const double plot = h - kTopInset - kBottomInset;
  geometry.plotHeight = plot;
  geometry.slotWidth = area.width() / double(n);
  geometry.barWidth = std::min(0.58 * geometry.slotWidth, kMaxBarWidth);
  for (int j = 0; j < 4; ++j) geometry.gridLines << kTopInset + j * plot / 3;
  for (qsizetype i = 0; i < n; ++i) {
    const double share = values[i] / geometry.scale;
    // Even a zero value gets 16% of the plot height, and a value at the scale fills it: an area
    // 146 high has a plot of 100, where half the scale gives a bar 58 high.
    const double height = (share * 0.84 + 0.16) * plot;
    const double left = double(i) * geometry.slotWidth + (geometry.slotWidth - geometry.barWidth) / 2;
    geometry.bars << QRectF(left, kTopInset + plot - height, geometry.barWidth, height);
    geometry.barOpacities << share * 0.035 + 0.06;
  }
  return geometry;
}

QList<double> BarChartGeometry::dashStarts(double width) {
  QList<double> starts;
  for (double x = 0; x < width; x += kDashStep) starts << x;
  return starts;
}

std::optional<QRectF> BarChartGeometry::tooltip(std::optional<int> hovered, const QSizeF& area) const {
  if (!peak || hovered != peak) return std::nullopt;
  const QRectF& bar = bars.at(*peak);
  // On a chart narrower than the box the left limit wins.
  const double left = std::max(4.0, std::min(bar.center().x() + 12, area.width() - 112));
  const double top = std::max(2.0, std::min(bar.top() - 14, area.height() - kTooltipSize.height()));
  return QRectF(QPointF(left, top), kTooltipSize);
}

std::optional<int> BarChartGeometry::hoverIndex(double x, double width, int count) {
  // Written as a negation so that a NaN width is refused too.
  if (!(width > 0) || count <= 0) return std::nullopt;
  // The right edge lands one past the last bar, hence the clamp: x 300 of width 300 with 7 bars
  // gives 7, then 6.
  const double index = std::floor(x / width * count);
  return static_cast<int>(std::clamp(index, 0.0, double(count - 1)));
}

}  // namespace tallora
