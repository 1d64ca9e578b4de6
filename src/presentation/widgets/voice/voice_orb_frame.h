#pragma once

#include "presentation/widgets/voice/assistant_voice_orb_state.h"

#include <QPainterPath>
#include <QPointF>

#include <chrono>

namespace tallora {

// Everything the orb draws in one frame, from its state, the animation value
// t (0..1) and the microphone level (clamped to 0..1 here).
struct VoiceOrbFrame {
  // How strongly the orb reacts: the level while listening, a motion of its
  // own while processing and speaking, a constant when idle.
  double reaction = 0;
  // Scale of the body and of the inner light.
  double bodyScale = 1;
  double glowScale = 1;
  double haloScale = 1;
  // Alpha of the primary colour in the glow's shadow (at most 0.34), of the
  // halo's ring and of onPrimary at the inner light's centre.
  double glowAlpha = 0;
  double haloAlpha = 0;
  double innerLightAlpha = 0;
  // The outline's deformation, a fraction of the radius.
  double amplitude = 0;
  // The inner light's offset from the centre, a fraction of the orb's size.
  QPointF innerLightOffset;

  static VoiceOrbFrame of(AssistantVoiceOrbState state, double t, double level);

  // The body's outline: 121 points around `centre`, each at the radius moved
  // by `amplitude × radius` times a blend of three waves turning with t.
  static QPainterPath outline(QPointF centre, double radius, double amplitude, double t);

  // The animation's cycle in a state, and before any state change.
  static std::chrono::milliseconds cycle(AssistantVoiceOrbState state);
  static constexpr std::chrono::milliseconds firstCycle{3200};
};

}  // namespace tallora
