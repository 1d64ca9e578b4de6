#pragma once

#include <QDateTime>
#include <QString>

namespace tallora {

enum class AssistantChatMessageRole { user, assistant, system };

// One line of the assistant's chat.
struct AssistantChatMessage {
  QString id;
  AssistantChatMessageRole role = AssistantChatMessageRole::assistant;
  // Trimmed, never empty.
  QString text;
  QDateTime createdAt;

  QString toString() const;
  bool operator==(const AssistantChatMessage&) const = default;
};

}  // namespace tallora
