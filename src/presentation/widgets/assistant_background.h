#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QScrollArea;

namespace tallora {

// The assistant's translucent decorative background: a diagonal gradient
// through six soft colours, light or dark after the theme it is shown in,
// drawn at `opacity` behind its children and clipped to rounded corners.
class AssistantBackground : public QWidget {
  Q_OBJECT

 public:
  explicit AssistantBackground(double opacity = 1.0, QWidget* parent = nullptr);

  void setCornerRadius(qreal radius);
  // Only the top corners rounded: a sheet that ends at the window's bottom edge.
  void setSquareBottom(bool square);
  // The opaque surface the assistant lays under the gradient.
  static QColor resolveSurfaceColor(bool dark);
  // The gradient's colours, top-left first.
  static QList<QColor> gradientColors(bool dark);

  // Fills `background` with a frameless scroll area that lets the gradient
  // show through; the caller sets what it scrolls (parented to its viewport).
  static QScrollArea* addScrollArea(AssistantBackground* background);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double opacity_;
  qreal radius_ = 20;
  bool squareBottom_ = false;
};

}  // namespace tallora
