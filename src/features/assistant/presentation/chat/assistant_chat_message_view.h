#pragma once

#include "features/assistant/domain/assistant_chat_message.h"

#include <QWidget>

class QLabel;

namespace tallora {

// One line of the transcript as a bubble: the user's on the right in the
// accent colour, the assistant's on the left under a frosted surface with its
// avatar (shown on the first of a run only, the others keep its room), a
// system note as a centred pill. Every bubble's text can be selected.
class AssistantChatMessageView : public QWidget {
  Q_OBJECT

 public:
  AssistantChatMessageView(const AssistantChatMessage& message, bool showAvatar, QWidget* parent = nullptr);

  const AssistantChatMessage& message() const { return message_; }
  bool showsAvatar() const { return showAvatar_; }
  void setShowAvatar(bool show);
  QLabel* bubble() const { return bubble_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  AssistantChatMessage message_;
  int maxBubbleWidth_ = QWIDGETSIZE_MAX;
  bool showAvatar_;
  QWidget* avatar_ = nullptr;
  QLabel* bubble_;
};

}  // namespace tallora
