#include "features/dashboard/presentation/widgets/bar_chart_painter.h"

#include "features/dashboard/presentation/state/dashboard_format.h"
#include "features/dashboard/presentation/widgets/bar_chart_geometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tallora {
namespace {

constexpr double kBarRadius = 11;

QColor faded(const QColor& ink, double opacity) {
  QColor color(ink);
  color.setAlphaF(float(opacity));
  return color;
}

void paintTooltip(QPainter& painter, const QRectF& box, double value) {
  QColor fill(0xFF34363AU);
  fill.setAlphaF(0.97f);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(box, 9, 9);
  const QPointF origin = box.topLeft() + QPointF(10, 7);
  QFont caption = painter.font();
  caption.setPixelSize(9);
  caption.setWeight(QFont::Normal);
  painter.setFont(caption);
  painter.setPen(QColor(0xFFB8BBC2U));
  const QFontMetricsF captionMetrics(caption);
  painter.drawText(QRectF(origin, QSizeF(92, captionMetrics.height())), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Ventas"));
  QFont amount = caption;
  amount.setPixelSize(12);
  amount.setWeight(QFont::Black);
  painter.setFont(amount);
  painter.setPen(Qt::white);
  const QFontMetricsF amountMetrics(amount);
  painter.drawText(QRectF(origin + QPointF(0, captionMetrics.height()), QSizeF(92, amountMetrics.height())),
                   Qt::AlignLeft | Qt::AlignTop,
                   amountMetrics.elidedText(DashboardFormat::money(value), Qt::ElideRight, 92));
}

}  // namespace

void BarChartPainter::paint(QPainter& painter, const QSizeF& area, const QList<double>& values,
                            std::optional<int> hovered, const QColor& ink) {
  if (values.isEmpty()) return;
  const BarChartGeometry geometry = BarChartGeometry::of(values, area);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);

  QPen grid(faded(ink, 0.05), 1);
  painter.setPen(grid);
  for (double y : geometry.gridLines) {
    for (double x : BarChartGeometry::dashStarts(area.width())) {
      painter.drawLine(QPointF(x, y), QPointF(x + BarChartGeometry::kDash, y));
    }
  }

  painter.setPen(Qt::NoPen);
  for (qsizetype i = 0; i < geometry.bars.size(); ++i) {
    const QRectF& bar = geometry.bars[i];
    if (geometry.peak == i) {
      QLinearGradient fill(bar.bottomLeft(), bar.topLeft());
      fill.setColorAt(0, QColor(0xFF17345CU));
      fill.setColorAt(0.5, QColor(0xFF1688FFU));
      fill.setColorAt(1, QColor(0xFF71BEFFU));
      painter.setBrush(fill);
    } else {
      painter.setBrush(faded(ink, geometry.barOpacities[i]));
    }
    painter.drawRoundedRect(bar, kBarRadius, kBarRadius);
  }

  if (geometry.peak) {
    const QRectF& bar = geometry.bars[*geometry.peak];
    const QPointF top(bar.center().x(), bar.top());
    painter.setBrush(QColor(0xFFF0ECFFU));
    painter.drawEllipse(top, 6, 6);
    painter.setBrush(QColor(0xFF655BFFU));
    painter.drawEllipse(top, 4, 4);
    if (const auto box = geometry.tooltip(hovered, area)) paintTooltip(painter, *box, values[*geometry.peak]);
  }
  painter.restore();
}

}  // namespace tallora
