#include "features/assistant/presentation/chat/assistant_chat_message_view.h"

#include "features/assistant/presentation/widgets/assistant_avatar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace tallora {

using namespace Qt::StringLiterals;

AssistantChatMessageView::AssistantChatMessageView(const AssistantChatMessage& message, bool showAvatar,
                                                   QWidget* parent)
    : QWidget(parent), message_(message), showAvatar_(showAvatar) {
  // The bubble's width follows the row's (below): it must not hold the list
  // at its width when the window narrows.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(8);
  bubble_ = new QLabel(message.text, this);
  bubble_->setTextFormat(Qt::PlainText);
  bubble_->setWordWrap(true);
  bubble_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  bubble_->setCursor(Qt::IBeamCursor);
  bubble_->setContentsMargins(message.role == AssistantChatMessageRole::system ? QMargins(12, 5, 12, 5)
                                                                                : QMargins(14, 10, 14, 10));
  if (message.role == AssistantChatMessageRole::system) {
    setTextStyle(bubble_, TextStyle::caption, TextWeight::medium);
  } else {
    setTextStyle(bubble_, TextStyle::body);
  }
  switch (message.role) {
    case AssistantChatMessageRole::user:
      bubble_->setObjectName(u"AssistantUserMessage"_s);
      maxBubbleWidth_ = 520;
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
      maxBubbleWidth_ = 560;
      avatar_ = new AssistantAvatar(28, 15, this);
      row->addWidget(avatar_, 0, Qt::AlignTop);
      // At the top and no taller than its text: the row may be taller than the bubble needs.
      row->addWidget(bubble_, 0, Qt::AlignTop);
      row->addStretch(1);
      setShowAvatar(showAvatar);
      break;
  }
  // Translucent surfaces over the assistant's gradient; one corner less
  // rounded points at the speaker.
  AppTheme::setThemedStyleSheet(
      this, u"#AssistantUserMessage { background: @accent; color: @onAccent; border-radius: 18px;"
            u" border-bottom-right-radius: 6px; }"
            u" #AssistantResponseMessage { background: @surfaceLowest; color: @onSurface; border: 1px solid @outlineVariant;"
            u" border-radius: 18px; border-top-left-radius: 6px; }"
            u" #AssistantSystemMessage { background: @surfaceLow; color: @onSurfaceVariant; border-radius: 12px; }"_s);
}

// A wrapped label picks a narrow width of its own: the bubble takes its text's
// width, up to its maximum and the room the row has.
void AssistantChatMessageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  bubble_->ensurePolished();  // its style's font and padding
  int natural = 0;
  for (const QString& line : message_.text.split(u'\n')) {
    natural = std::max(natural, bubble_->fontMetrics().horizontalAdvance(line));
  }
  // The margins, the style sheet's outline (not counted in frameWidth) and a little against rounding:
  // short of it the label measures one line more than it shows.
  const QMargins margins = bubble_->contentsMargins();
  natural += margins.left() + margins.right() + 2 * bubble_->frameWidth() + 8;
  const int room = width() - (avatar_ ? avatar_->width() + layout()->spacing() : 0);
  const int bubbleWidth = std::max(40, std::min({natural, maxBubbleWidth_, room}));
  if (bubble_->width() != bubbleWidth || bubble_->minimumWidth() != bubbleWidth) bubble_->setFixedWidth(bubbleWidth);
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
