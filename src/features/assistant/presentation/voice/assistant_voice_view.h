#pragma once

#include "presentation/widgets/voice/assistant_voice_orb_state.h"

#include <QString>
#include <QWidget>

class QScrollArea;

namespace tallora {

struct AssistantState;
class AssistantVoiceControls;
class AssistantVoiceOrb;
class AssistantVoiceSlideLabel;
class VoiceTicker;
class AssistantVoiceWave;
class AssistantVoiceConversationText;

// The orb's state of `state`: listening wins over processing, processing over
// speaking.
AssistantVoiceOrbState assistantVoiceOrbStateOf(const AssistantState& state);

// What the voice view shows; the host sets a new value on every change of the
// assistant's state or of the microphone level.
struct AssistantVoiceViewInputs {
  AssistantVoiceOrbState orbState = AssistantVoiceOrbState::idle;
  // The microphone level, 0 when there is none.
  double soundLevel = 0;
  QString recognizedText;
  // The last answer.
  QString assistantMessage;
  // False while the assistant initialises: both buttons refuse input.
  bool enabled = true;
  // The host's push-to-talk flag: set from the moment it asked to listen until
  // release, cancel or a failed start.
  bool pushToTalkHeld = false;

  // Orb state, texts and enabled flag of `state`.
  static AssistantVoiceViewInputs fromState(const AssistantState& state, double soundLevel, bool pushToTalkHeld);

  bool operator==(const AssistantVoiceViewInputs&) const = default;
};

// The assistant's voice mode: status line, orb, the words heard or the answer
// given, level wave and push-to-talk controls, sized by the space it gets. It
// keeps no conversation state: the host rebuilds its inputs and carries out
// the gestures it signals.
class AssistantVoiceView final : public QWidget {
  Q_OBJECT

 public:
  explicit AssistantVoiceView(QWidget* parent = nullptr);
  ~AssistantVoiceView() override;

  void setInputs(const AssistantVoiceViewInputs& inputs);
  const AssistantVoiceViewInputs& inputs() const { return inputs_; }

  // Drives the orb's and the wave's animations (tests and benchmarks step it).
  VoiceTicker* frameTicker() const { return ticker_; }

 signals:
  // The push-to-talk button went down: start listening.
  void startPushToTalkRequested();
  // It came up (wherever the pointer is): stop and send what was heard.
  void stopPushToTalkRequested();
  // The system took the pointer away: drop the listening, send nothing.
  void cancelPushToTalkRequested();
  // "Volver al chat" was pressed.
  void openChatRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refresh();
  void applyLayout();

  AssistantVoiceViewInputs inputs_;
  VoiceTicker* ticker_;
  QScrollArea* scroll_ = nullptr;
  QWidget* column_ = nullptr;
  AssistantVoiceSlideLabel* status_ = nullptr;
  AssistantVoiceOrb* orb_ = nullptr;
  AssistantVoiceConversationText* text_ = nullptr;
  AssistantVoiceWave* wave_ = nullptr;
  AssistantVoiceControls* controls_ = nullptr;
};

}  // namespace tallora
