#pragma once

#include "presentation/widgets/voice/assistant_voice_orb_state.h"
#include "presentation/widgets/voice/voice_animated_widget.h"

namespace tallora {

class VoiceTicker;

// A row of rounded level bars under the orb: they follow the microphone level
// while listening, run by themselves while processing and speaking and barely
// move when idle. As wide as it is given, as high as its height; its
// animation runs while it is shown.
class AssistantVoiceWave final : public VoiceAnimatedWidget {
  Q_OBJECT

 public:
  AssistantVoiceWave(VoiceTicker* ticker, QWidget* parent = nullptr);

  void setState(AssistantVoiceOrbState state);
  // Clamped to 0..1 where it is used.
  void setLevel(double level);
  void setWaveHeight(double height);
  // Fewer than 3 count as 3.
  void setBarCount(int count);

  void paintFrame(QPainter& painter, double t) const override;

 private:
  AssistantVoiceOrbState state_ = AssistantVoiceOrbState::idle;
  double level_ = 0;
  int barCount_ = 23;
};

}  // namespace tallora
