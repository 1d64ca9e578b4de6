/*
 * Lays out the voice view's instruction, push-to-talk button and chat button, and turns their
 * input into requests for the host. Two facts are kept apart: pressed_ follows the pointer here,
 * while held_ is what the host reports through setInputs(). flags() combines both with the state
 * and decides what is allowed, and refresh() draws the result. The pointer handlers change
 * pressed_, refresh, and only then emit, so the look is current before the host reacts.
 */
#include "features/assistant/presentation/voice/assistant_voice_controls.h"

#include "features/assistant/presentation/voice/assistant_push_to_talk_button.h"
#include "features/assistant/presentation/voice/assistant_voice_secondary_button.h"
#include "features/assistant/presentation/voice/assistant_voice_slide_label.h"
#include "presentation/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora {

using namespace Qt::StringLiterals;

AssistantVoiceControls::AssistantVoiceControls(QWidget* parent)
    : QWidget(parent),
      instruction_(new AssistantVoiceSlideLabel(0.12, 180, this)),
      pushToTalk_(new AssistantPushToTalkButton(this)),
      chat_(new AssistantVoiceSecondaryButton(AssistantVoiceIcon::chatBubble, u"Volver al chat"_s, this)) {
  instruction_->setObjectName(u"AssistantVoiceInstruction"_s);
  pushToTalk_->setObjectName(u"AssistantPushToTalkButton"_s);
  chat_->setObjectName(u"AssistantVoiceChatButton"_s);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  column->addWidget(instruction_);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The push-to-talk button carries room for its glow on both sides: the gaps
  // shrink by as much, so it stays 26 from its neighbours and in the centre.
  const int gap = 26 - AssistantPushToTalkButton::kGlowRoom;
  row->addStretch();
  // An empty space as wide as the chat button plus its gap, 26 - 12 = 14, balances the right side
  // and keeps the push-to-talk button in the middle.
  row->addSpacing(AssistantVoiceSecondaryButton::kDiameter + gap);
  row->addWidget(pushToTalk_);
  row->addSpacing(gap);
  row->addWidget(chat_);
  row->addStretch();
  column->addLayout(row);

  connect(pushToTalk_, &AssistantPushToTalkButton::pointerDown, this, &AssistantVoiceControls::handlePointerDown);
  connect(pushToTalk_, &AssistantPushToTalkButton::pointerUp, this, &AssistantVoiceControls::handlePointerUp);
  connect(pushToTalk_, &AssistantPushToTalkButton::pointerCancel, this, &AssistantVoiceControls::handlePointerCancel);
  connect(chat_, &QAbstractButton::clicked, this, &AssistantVoiceControls::handleChatPressed);
  // Gives the children their first text, icon and enabled state; setInputs() would skip this if
  // its first values equalled the defaults.
  refresh();
}

void AssistantVoiceControls::setInputs(AssistantVoiceOrbState state, bool enabled, bool pushToTalkHeld) {
  // Repeated values, such as those sent with each new sound level, stop here without touching the
  // children.
  if (state == state_ && enabled == enabled_ && pushToTalkHeld == held_) return;
  state_ = state;
  enabled_ = enabled;
  held_ = pushToTalkHeld;
  refresh();
}

// Worked out on each call and never stored, so it cannot lag behind the four fields it comes from.
AssistantVoiceControlFlags AssistantVoiceControls::flags() const {
  return AssistantVoiceControlFlags::of(state_, enabled_, pressed_, held_);
}

void AssistantVoiceControls::handlePointerDown() {
  // A press that is not allowed leaves pressed_ false, so unless the host holds push-to-talk its
  // release asks for nothing either.
  if (!flags().canUseMicrophone || pressed_) return;
  pressed_ = true;
  refresh();
  emit startRequested();
}

// A release or a cancel counts whenever the button is pressed or the host
// holds push-to-talk: a quick release may come before the microphone reports.
void AssistantVoiceControls::handlePointerUp() {
  if (!pressed_ && !held_) return;
  // Only the local press ends here; held_ stays until the host passes a new value to setInputs().
  pressed_ = false;
  refresh();
  emit stopRequested();
}

void AssistantVoiceControls::handlePointerCancel() {
  // The same condition as for a release, but a signal of its own, so the host can tell an
  // interrupted press from a finished one.
  if (!pressed_ && !held_) return;
  pressed_ = false;
  refresh();
  emit cancelRequested();
}

void AssistantVoiceControls::handleChatPressed() {
  // Checked again at the click, beside the enabled state that refresh() sets on the button.
  if (!flags().canReturnToChat) return;
  emit openChatRequested();
}

void AssistantVoiceControls::changeEvent(QEvent* event) {
  // The instruction's colour comes from the theme.
  if (event->type() == QEvent::PaletteChange) refresh();
  QWidget::changeEvent(event);
}

void AssistantVoiceControls::refresh() {
  const AssistantVoiceControlFlags now = flags();
  // Only the instruction, the icon and the button's label are used from these texts, so the two
  // middle arguments stay empty.
  const AssistantVoiceTexts texts = AssistantVoiceTexts::of(state_, {}, {}, now.active);
  const AppThemeData& theme = AppTheme::themeOf(this);
  const bool listening = state_ == AssistantVoiceOrbState::listening;
  instruction_->setText(
      texts.instruction,
      listening ? roleColor(ColorRole::accentText, theme) : roleColor(ColorRole::onSurfaceVariant, theme),
      listening ? QFont::DemiBold : QFont::Normal);
  pushToTalk_->setLook(state_, now.canUseMicrophone, now.active, texts.buttonIcon, texts.buttonLabel);
  chat_->setEnabled(now.canReturnToChat);
}

}  // namespace tallora
