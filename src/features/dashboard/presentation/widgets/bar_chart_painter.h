#pragma once

#include <QColor>
#include <QList>
#include <QSizeF>

#include <optional>

class QPainter;

namespace tallora {

// Draws the dashboard's sales bars in a chart area: the dashed grid, the
// bars (the peak one in the blue gradient with its marker), and the peak's
// tooltip while the peak is hovered. Nothing without values. The grid and
// the other bars are faint strokes of `ink`, the card's text colour.
class BarChartPainter {
 public:
  static void paint(QPainter& painter, const QSizeF& area, const QList<double>& values, std::optional<int> hovered,
                    const QColor& ink);
};

}  // namespace tallora
