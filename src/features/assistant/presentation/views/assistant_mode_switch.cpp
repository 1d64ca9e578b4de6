/*
 * Shows the two modes as checkable buttons and reports a request for the other one through a
 * callback. The highlight follows mode_, which setMode alone changes; a click only asks. The owner
 * is expected to answer the callback with setMode if it accepts the change.
 */
#include "features/assistant/presentation/views/assistant_mode_switch.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPushButton>

namespace tallora {

using namespace Qt::StringLiterals;

AssistantModeSwitch::AssistantModeSwitch(std::function<void(AssistantMode)> onChanged, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
  setObjectName(u"AssistantModeSwitch"_s);
  setAccessibleName(u"Modo del asistente"_s);
  // A plain QWidget subclass does not paint a style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(4);
  const auto segment = [this, row](const QString& label, AssistantMode mode) {
    auto* button = new QPushButton(label, this);
    button->setObjectName(u"AssistantModeItem"_s);
    setTextStyle(button, TextStyle::body, TextWeight::medium);
    button->setAccessibleName(label);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumWidth(96);
    // clicked comes from a press, not from setChecked, so setMode can update the buttons without
    // calling select.
    connect(button, &QPushButton::clicked, this, [this, mode] { select(mode); });
    row->addWidget(button);
    return button;
  };
  chat_ = segment(u"Chat"_s, AssistantMode::chat);
  voice_ = segment(u"Voz"_s, AssistantMode::voice);
  // The widget owns the effect. setSwitchEnabled casts graphicsEffect() to this type unchecked, so
  // it must not be replaced by another kind.
  setGraphicsEffect(new QGraphicsOpacityEffect(this));
  static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(1.0);
  AppTheme::setThemedStyleSheet(
      this, u"#AssistantModeSwitch { background: @onSurfaceFaint; border-radius: 20px; }"
            u" #AssistantModeItem { background: transparent; border: none; border-radius: 16px; padding: 7px 18px;"
            u" color: @onSurfaceVariant; }"
            u" #AssistantModeItem:checked { background: @surfaceLowest; color: @onSurface; font-weight: 700;"
            u" border: 1px solid @outlineVariant; }"_s);
  setMode(AssistantMode::chat);
}

// Does not call onChanged_, so the owner can call it from inside that callback without a loop.
void AssistantModeSwitch::setMode(AssistantMode mode) {
  mode_ = mode;
  chat_->setChecked(mode == AssistantMode::chat);
  voice_->setChecked(mode == AssistantMode::voice);
}

void AssistantModeSwitch::setSwitchEnabled(bool enabled) {
  chat_->setEnabled(enabled);
  voice_->setEnabled(enabled);
  static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(enabled ? 1.0 : 0.42);
}

// A checkable button flips itself on a click: the state shown is always the mode's.
void AssistantModeSwitch::select(AssistantMode mode) {
  const AssistantMode current = mode_;
  // Undoes the button's own flip. In chat mode, a click on "Voz" checks it; this unchecks it
  // again, and then onChanged_ receives voice. The highlight moves once setMode(voice) is called.
  setMode(current);
  // Clicking the current mode reports nothing. Both segments are enabled and disabled together, so
  // asking one is enough.
  if (mode == current || !chat_->isEnabled()) return;
  if (onChanged_) onChanged_(mode);
}

}  // namespace tallora
