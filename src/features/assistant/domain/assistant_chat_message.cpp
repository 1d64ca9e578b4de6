/*
 * Writes a chat message out for diagnostics, its text included.
 */
#include "features/assistant/domain/assistant_chat_message.h"

namespace tallora {

QString AssistantChatMessage::toString() const {
  // Indexed by the role's number: keep the order of `AssistantChatMessageRole`.
  static const char* const roles[] = {"user", "assistant", "system"};
  return QStringLiteral("AssistantChatMessage(id: %1, role: AssistantChatMessageRole.%2, text: %3, createdAt: %4)")
      .arg(id, QLatin1String(roles[static_cast<int>(role)]), text, createdAt.toString(Qt::ISODateWithMs));
}

}  // namespace tallora
