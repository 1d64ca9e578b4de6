/*
 * Paints a rounded panel in two layers, an opaque surface and a diagonal gradient at the chosen
 * opacity, and can fill it with a transparent scroll area. The setters only store a value and ask
 * for a repaint; paintEvent works out shape, theme and colours afresh each time, so nothing cached
 * needs refreshing.
 */
#include "presentation/widgets/assistant_background.h"

#include "presentation/theme/app_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora {

AssistantBackground::AssistantBackground(double opacity, QWidget* parent) : QWidget(parent), opacity_(opacity) {
  setAttribute(Qt::WA_StyledBackground, false);
}

QScrollArea* AssistantBackground::addScrollArea(AssistantBackground* background) {
  // A widget holds one layout, so call this once per background and only on one without a layout.
  auto* column = new QVBoxLayout(background);
  column->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(background);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  column->addWidget(scroll);
  return scroll;
}

void AssistantBackground::setSquareBottom(bool square) {
  squareBottom_ = square;
  update();
}

void AssistantBackground::setCornerRadius(qreal radius) {
  radius_ = radius;
  update();
}

QColor AssistantBackground::resolveSurfaceColor(bool dark) { return dark ? QColor(0x090A0D) : QColor(0xF7F4F5); }

QList<QColor> AssistantBackground::gradientColors(bool dark) {
  // The last dark colour equals the dark surface, so the gradient fades into it at the bottom
  // right whatever the opacity.
  if (dark) return {QColor(0x251117), QColor(0x181326), QColor(0x0C1726), QColor(0x0A1C20), QColor(0x0C2119), QColor(0x090A0D)};
  return {QColor(0xFFE6E2), QColor(0xFFEEF1), QColor(0xF3ECFF), QColor(0xEAF3FF), QColor(0xE8F8F7), QColor(0xECF8F1)};
}

void AssistantBackground::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath frame;
  // For a square bottom the shape reaches one radius below the widget: at 300 high and radius 20
  // it ends at 320, and its lower curves fall outside the visible area.
  frame.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, squareBottom_ ? radius_ : 0), radius_, radius_);
  painter.setClipPath(frame);
  // The tint lies over the surface, never over the page beneath: a form
  // drawn inside its window would otherwise let the page's text show through.
  const bool dark = AppTheme::themeOf(this).dark;
  painter.fillRect(rect(), resolveSurfaceColor(dark));
  painter.setOpacity(opacity_);
  QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
  const QList<QColor> colors = gradientColors(dark);
  // Spreads the colours evenly: six give stops at 0, 0.2, 0.4, 0.6, 0.8 and 1. The division needs
  // at least two colours.
  for (int i = 0; i < colors.size(); ++i) gradient.setColorAt(qreal(i) / (colors.size() - 1), colors[i]);
  painter.fillRect(rect(), gradient);
}

}  // namespace tallora
