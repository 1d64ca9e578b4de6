#pragma once

#include "presentation/widgets/voice/assistant_voice_orb_state.h"
#include "presentation/widgets/voice/voice_colors.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <chrono>

namespace tallora {

// One level bar: where it stands (a rectangle with fully rounded ends) and
// its colour.
struct VoiceWaveBar {
  QRectF rect;
  QColor color;
};

// The wave's bars in one frame, from its state, the animation value t (0..1),
// the microphone level (clamped to 0..1) and the canvas.
class VoiceWaveBars {
 public:
  // Fewer than 3 bars count as 3; a canvas without width or height has none.
  static QList<VoiceWaveBar> layout(AssistantVoiceOrbState state, double t, double level, QSizeF canvas,
                                             int barCount, const VoiceColors& colors);

  // How tall bar `p` (its position, 0..1) stands, 0..1, given its centre
  // weight `g` and the shared motion `base`.
  static double intensity(AssistantVoiceOrbState state, double p, double g, double base, double t, double level);
  static QColor color(AssistantVoiceOrbState state, double p, double g, double t, const VoiceColors& colors);

  static std::chrono::milliseconds cycle(AssistantVoiceOrbState state);
};

}  // namespace tallora
