#pragma once

#include "presentation/widgets/voice/assistant_voice_orb_state.h"
#include "presentation/widgets/voice/voice_animated_widget.h"

namespace tallora {

class VoiceTicker;

// A softly deforming, glowing disc that shows what a voice conversation is
// doing: it follows the microphone level while listening, moves by itself
// while processing and speaking, and slowly breathes when idle. It takes a
// square of 1.34 × its size; its animation runs while it is shown.
class AssistantVoiceOrb final : public VoiceAnimatedWidget {
  Q_OBJECT

 public:
  AssistantVoiceOrb(VoiceTicker* ticker, QWidget* parent = nullptr);

  void setState(AssistantVoiceOrbState state);
  // Clamped to 0..1 where it is used.
  void setLevel(double level);
  // The body's diameter in logical pixels.
  void setOrbSize(double size);

  AssistantVoiceOrbState state() const { return state_; }
  void paintFrame(QPainter& painter, double t) const override;

 private:
  AssistantVoiceOrbState state_ = AssistantVoiceOrbState::idle;
  double level_ = 0;
  double size_ = 164;
};

}  // namespace tallora
