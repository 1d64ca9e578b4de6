#pragma once

#include "features/assistant/presentation/voice/assistant_voice_icons.h"
#include "presentation/widgets/voice/assistant_voice_orb_state.h"

#include <QWidget>

class QVariantAnimation;

namespace tallora {

// The round push-to-talk button (76 across, with room around it for its
// glow). It reports the raw pointer: down as soon as the button is pressed,
// up wherever the pointer is released, and cancel when the system takes the
// pointer away (the button is hidden or its window loses the focus while
// pressed). Without the microphone it is drawn faded and takes no presses,
// but a press that began still ends.
class AssistantPushToTalkButton final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDiameter = 76;
  // Room on each side for the shadow and the glow.
  static constexpr int kGlowRoom = 12;

  explicit AssistantPushToTalkButton(QWidget* parent = nullptr);

  // `usable`: the microphone may be used; `active`: the button is pressed,
  // held or listening, and shrinks.
  void setLook(AssistantVoiceOrbState state, bool usable, bool active, AssistantVoiceIcon icon, const QString& label);

  bool isUsable() const { return usable_; }
  AssistantVoiceIcon icon() const { return icon_; }
  // The shrink's current scale (1, or 0.92 once active).
  double scale() const { return scale_; }

 signals:
  void pointerDown();
  void pointerUp();
  void pointerCancel();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void cancelPointer();

  AssistantVoiceOrbState state_ = AssistantVoiceOrbState::idle;
  bool usable_ = true;
  bool active_ = false;
  bool pointerIsDown_ = false;
  AssistantVoiceIcon icon_ = AssistantVoiceIcon::microphone;
  double scale_ = 1;
  double iconProgress_ = 1;
  QVariantAnimation* shrink_;
  QVariantAnimation* iconSwap_;
};

}  // namespace tallora
