#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tallora {

// The voice mode's stroke icons, drawn from path data on a 24-unit grid.
enum class AssistantVoiceIcon { microphone, loadingRays, speaker, chatBubble };

class AssistantVoiceIcons {
 public:
  // Draws `icon` fitted into `box`, stroked in `color`.
  static void paint(QPainter& painter, AssistantVoiceIcon icon, const QRectF& box, const QColor& color);
};

}  // namespace tallora
