#include "features/assistant/presentation/chat/assistant_chat_message_view.h"

#include "features/assistant/presentation/widgets/assistant_avatar.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tallora {

using namespace Qt::StringLiterals;

AssistantChatMessageView::AssistantChatMessageView(const AssistantChatMessage& message, bool showAvatar,
                                                   QWidget* parent)
    : QWidget(parent), message_(message), showAvatar_(showAvatar) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(8);
  bubble_ = new QLabel(message.text, this);
  bubble_->setTextFormat(Qt::PlainText);
  bubble_->setWordWrap(true);
  bubble_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  bubble_->setCursor(Qt::IBeamCursor);
  switch (message.role) {
    case AssistantChatMessageRole::user:
      bubble_->setObjectName(u"AssistantUserMessage"_s);
      bubble_->setMaximumWidth(520);
      row->addStretch(1);
      row->addWidget(bubble_);
      break;
    case AssistantChatMessageRole::system:
      bubble_->setObjectName(u"AssistantSystemMessage"_s);
      bubble_->setAlignment(Qt::AlignCenter);
      row->addStretch(1);
      row->addWidget(bubble_);
      row->addStretch(1);
      break;
    case AssistantChatMessageRole::assistant:
      bubble_->setObjectName(u"AssistantResponseMessage"_s);
      bubble_->setMaximumWidth(560);
      avatar_ = new AssistantAvatar(28, 15, this);
      row->addWidget(avatar_, 0, Qt::AlignTop);
      row->addWidget(bubble_);
      row->addStretch(1);
      setShowAvatar(showAvatar);
      break;
  }
  // Translucent surfaces over the assistant's gradient; one corner less
  // rounded points at the speaker.
  AppTheme::setThemedStyleSheet(
      this, u"#AssistantUserMessage { background: @accent; color: white; border-radius: 18px;"
            u" border-bottom-right-radius: 6px; padding: 10px 14px; font-size: 14px; }"
            u" #AssistantResponseMessage { background: @surfaceLowest; color: @onSurface; border: 1px solid @outlineVariant;"
            u" border-radius: 18px; border-top-left-radius: 6px; padding: 10px 14px; font-size: 14px; }"
            u" #AssistantSystemMessage { background: @surfaceLow; color: @onSurfaceVariant; border-radius: 12px;"
            u" padding: 5px 12px; font-size: 12px; font-weight: 500; }"_s);
}

// Hidden, the avatar keeps its room so the run's bubbles line up.
void AssistantChatMessageView::setShowAvatar(bool show) {
  showAvatar_ = show && message_.role == AssistantChatMessageRole::assistant;
  if (!avatar_) return;
  QSizePolicy policy = avatar_->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  avatar_->setSizePolicy(policy);
  avatar_->setVisible(showAvatar_);
}

}  // namespace tallora
