/*
 * Builds stroke outlines on a 24-unit grid and draws the chosen one into a box of any size. paint
 * maps the grid onto the box with one uniform scale, so the path functions can use plain grid
 * coordinates and the line thickness grows with the icon.
 */
#include "features/assistant/presentation/voice/assistant_voice_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace tallora {
namespace {

QPainterPath microphone() {
  QPainterPath path;
  path.addRoundedRect(QRectF(9, 2, 6, 12), 3, 3);
  path.moveTo(5, 10);
  path.lineTo(5, 11);
  path.cubicTo(5, 14.9, 8.1, 18, 12, 18);
  path.cubicTo(15.9, 18, 19, 14.9, 19, 11);
  path.lineTo(19, 10);
  path.moveTo(12, 18);
  path.lineTo(12, 22);
  path.moveTo(8.5, 22);
  path.lineTo(15.5, 22);
  return path;
}

// Eight short rays around the centre, like a spinner at rest.
QPainterPath loadingRays() {
  // Angles step by 45 degrees and y grows downwards: i = 0 runs from (16.5, 12) to (21, 12), and i
  // = 2 points down from (12, 16.5) to (12, 21).
  QPainterPath path;
  for (int i = 0; i < 8; ++i) {
    const double angle = i * std::numbers::pi / 4;
    const QPointF direction(std::cos(angle), std::sin(angle));
    path.moveTo(QPointF(12, 12) + 4.5 * direction);
    path.lineTo(QPointF(12, 12) + 9 * direction);
  }
  return path;
}

QPainterPath speaker() {
  QPainterPath path;
  path.moveTo(11, 5);
  path.lineTo(6, 9);
  path.lineTo(3, 9);
  path.lineTo(3, 15);
  path.lineTo(6, 15);
  path.lineTo(11, 19);
  path.closeSubpath();
  path.moveTo(15.5, 8.5);
  path.cubicTo(17.5, 10.5, 17.5, 13.5, 15.5, 15.5);
  path.moveTo(18.5, 5.5);
  path.cubicTo(22.2, 9.2, 22.2, 14.8, 18.5, 18.5);
  return path;
}

QPainterPath chatBubble() {
  QPainterPath path;
  path.moveTo(7, 19);
  path.lineTo(3.5, 20.5);
  path.lineTo(4.6, 16.8);
  path.cubicTo(3.6, 15.4, 3, 13.8, 3, 12);
  path.cubicTo(3, 7, 7, 3.5, 12, 3.5);
  path.cubicTo(17, 3.5, 21, 7, 21, 12);
  path.cubicTo(21, 17, 17, 20.5, 12, 20.5);
  path.cubicTo(10.2, 20.5, 8.5, 20, 7, 19);
  path.closeSubpath();
  return path;
}

QPainterPath pathOf(AssistantVoiceIcon icon) {
  switch (icon) {
    case AssistantVoiceIcon::microphone:
      return microphone();
    case AssistantVoiceIcon::loadingRays:
      return loadingRays();
    case AssistantVoiceIcon::speaker:
      return speaker();
    case AssistantVoiceIcon::chatBubble:
      return chatBubble();
  }
  return {};
}

}  // namespace

void AssistantVoiceIcons::paint(QPainter& painter, AssistantVoiceIcon icon, const QRectF& box, const QColor& color) {
  if (box.isEmpty()) return;
  // The shorter side decides, so the icon keeps its proportions and is centred along the longer
  // one. A 22 by 22 box gives 22 / 24, about 0.92; a 48 by 24 box gives 1 and leaves 12 free on
  // the left and right.
  const double scale = std::min(box.width(), box.height()) / 24.0;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Grid point (12, 12) must land on the box's centre, so the origin moves back by 12 scaled
  // units. This comes before scale(), which would otherwise multiply the offset a second time.
  painter.translate(box.center() - QPointF(12 * scale, 12 * scale));
  painter.scale(scale, scale);
  QPen pen(color, 2.0);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  // A cosmetic pen would ignore the painter's scale. This one is 2 grid units wide, about 1.8
  // pixels in a 22-pixel box.
  pen.setCosmetic(false);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(pathOf(icon));
  painter.restore();
}

}  // namespace tallora
