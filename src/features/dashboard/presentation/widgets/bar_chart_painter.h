#pragma once

#include <QList>
#include <QSizeF>

#include <optional>

class QPainter;

namespace tallora {

struct AppThemeData;

// Draws the dashboard's sales bars in a chart area: the dashed grid, the
// bars (the peak one in the chart's highlight with its marker), and the
// peak's tooltip while the peak is hovered. Nothing without values. The grid
// and the other bars are faint strokes of the card's text colour in `theme`.
class BarChartPainter {
 public:
  static void paint(QPainter& painter, const QSizeF& area, const QList<double>& values, std::optional<int> hovered,
                    const AppThemeData& theme);
};

}  // namespace tallora
