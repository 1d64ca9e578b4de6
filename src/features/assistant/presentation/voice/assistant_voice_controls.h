#pragma once

#include "features/assistant/presentation/voice/assistant_voice_texts.h"
#include "presentation/widgets/voice/assistant_voice_orb_state.h"

#include <QWidget>

namespace tallora {

class AssistantPushToTalkButton;
class AssistantVoiceSecondaryButton;
class AssistantVoiceSlideLabel;

// The instruction and the row under it: an empty place, the push-to-talk
// button in the centre and "Volver al chat". It turns the button's raw
// pointer into the start, stop and cancel requests, and keeps whether the
// button is pressed so the instruction and the shrink follow the finger at
// once, before the microphone reports.
class AssistantVoiceControls final : public QWidget {
  Q_OBJECT

 public:
  explicit AssistantVoiceControls(QWidget* parent = nullptr);

  void setInputs(AssistantVoiceOrbState state, bool enabled, bool pushToTalkHeld);

  bool isPressed() const { return pressed_; }
  AssistantVoiceControlFlags flags() const;
  AssistantPushToTalkButton* pushToTalkButton() const { return pushToTalk_; }
  AssistantVoiceSecondaryButton* chatButton() const { return chat_; }
  AssistantVoiceSlideLabel* instruction() const { return instruction_; }

 signals:
  void startRequested();
  void stopRequested();
  void cancelRequested();
  void openChatRequested();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void handlePointerDown();
  void handlePointerUp();
  void handlePointerCancel();
  void handleChatPressed();
  void refresh();

  AssistantVoiceOrbState state_ = AssistantVoiceOrbState::idle;
  bool enabled_ = true;
  bool held_ = false;
  bool pressed_ = false;
  AssistantVoiceSlideLabel* instruction_;
  AssistantPushToTalkButton* pushToTalk_;
  AssistantVoiceSecondaryButton* chat_;
};

}  // namespace tallora
