/*
 * Paints the chart in layers, each over the last: dashed grid, bars, the peak's marker, then its
 * tooltip. The positions come from one BarChartGeometry built for the call, so nothing is kept
 * between paints. The painter's origin must already be the chart area's top left, because the
 * geometry starts at zero. Pen and brush carry over from step to step, so the order of the steps
 * matters.
 */
#include "features/dashboard/presentation/widgets/bar_chart_painter.h"

#include "features/dashboard/presentation/state/dashboard_format.h"
#include "features/dashboard/presentation/widgets/bar_chart_geometry.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/theme_roles.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tallora {
namespace {

constexpr double kBarRadius = 11;

// Changes the painter's font, pen and brush without putting them back, relying on the save and
// restore in `paint`. The text starts 10 px in and is 92 wide, which leaves 6 px at the right of
// the 108 px box.
void paintTooltip(QPainter& painter, const QRectF& box, double value, const AppThemeData& theme) {
  const QColor text = roleColor(ColorRole::onInverseSurface, theme);
  painter.setPen(Qt::NoPen);
  painter.setBrush(withAlpha(roleColor(ColorRole::inverseSurface, theme), 0.97));
  painter.drawRoundedRect(box, 9, 9);
  const QPointF origin = box.topLeft() + QPointF(10, 7);
  QFont caption = painter.font();
  caption.setPixelSize(9);
  caption.setWeight(QFont::Normal);
  painter.setFont(caption);
  painter.setPen(withAlpha(text, 0.72));
  const QFontMetricsF captionMetrics(caption);
  painter.drawText(QRectF(origin, QSizeF(92, captionMetrics.height())), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Ventas"));
  QFont amount = caption;
  amount.setPixelSize(12);
  amount.setWeight(QFont::Black);
  painter.setFont(amount);
  painter.setPen(text);
  const QFontMetricsF amountMetrics(amount);
  painter.drawText(QRectF(origin + QPointF(0, captionMetrics.height()), QSizeF(92, amountMetrics.height())),
                   Qt::AlignLeft | Qt::AlignTop,
                   amountMetrics.elidedText(DashboardFormat::money(value), Qt::ElideRight, 92));
}

}  // namespace

void BarChartPainter::paint(QPainter& painter, const QSizeF& area, const QList<double>& values,
                            std::optional<int> hovered, const AppThemeData& theme) {
  if (values.isEmpty()) return;
  const QColor ink = roleColor(ColorRole::onSurface, theme);
  const BarChartGeometry geometry = BarChartGeometry::of(values, area);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);

  QPen grid(withAlpha(ink, 0.05), 1);
  painter.setPen(grid);
  for (double y : geometry.gridLines) {
    for (double x : BarChartGeometry::dashStarts(area.width())) {
      painter.drawLine(QPointF(x, y), QPointF(x + BarChartGeometry::kDash, y));
    }
  }

  // No outline from here on; the marker's circles rely on this as well.
  painter.setPen(Qt::NoPen);
  for (qsizetype i = 0; i < geometry.bars.size(); ++i) {
    const QRectF& bar = geometry.bars[i];
    // With no peak the empty optional equals no index, so each bar takes the faint fill.
    if (geometry.peak == i) {
      // Runs from the bar's base to its top, so the start of the palette's stops lies at the
      // bottom.
      QLinearGradient fill(bar.bottomLeft(), bar.topLeft());
      fill.setStops(ChartPalette::highlightBar());
      painter.setBrush(fill);
    } else {
      painter.setBrush(withAlpha(ink, geometry.barOpacities[i]));
    }
    painter.drawRoundedRect(bar, kBarRadius, kBarRadius);
  }

  if (geometry.peak) {
    const QRectF& bar = geometry.bars[*geometry.peak];
    const QPointF top(bar.center().x(), bar.top());
    // The dot is drawn over the ring: radius 4 on radius 6 leaves 2 px of ring showing.
    painter.setBrush(ChartPalette::markRing());
    painter.drawEllipse(top, 6, 6);
    painter.setBrush(ChartPalette::markDot());
    painter.drawEllipse(top, 4, 4);
    if (const auto box = geometry.tooltip(hovered, area)) paintTooltip(painter, *box, values[*geometry.peak], theme);
  }
  painter.restore();
}

}  // namespace tallora
