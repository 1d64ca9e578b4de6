#pragma once

#include "features/assistant/domain/assistant_chat_message.h"
#include "features/assistant/domain/assistant_result.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// Everything the assistant's screens show: the speech flags, the transcript,
// the latest answer and the latest problem.
struct AssistantState {
  bool isInitialized = false;
  bool isInitializing = false;
  bool isOpen = false;
  bool speechAvailable = false;
  bool ttsAvailable = false;
  bool isListening = false;
  bool isSpeaking = false;
  // A request is with the orchestrator or a customer is being created.
  bool isProcessing = false;
  // The partial text while listening, or the text of the request in process.
  QString recognizedText;
  QString assistantMessage;
  // Oldest first.
  QList<AssistantChatMessage> messages;
  std::optional<AssistantResult> result;
  std::optional<QString> error;

  bool hasError() const { return error && !error->trimmed().isEmpty(); }

  struct Patch {
    std::optional<bool> isInitialized;
    std::optional<bool> isInitializing;
    std::optional<bool> isOpen;
    std::optional<bool> speechAvailable;
    std::optional<bool> ttsAvailable;
    std::optional<bool> isListening;
    std::optional<bool> isSpeaking;
    std::optional<bool> isProcessing;
    std::optional<QString> recognizedText;
    std::optional<QString> assistantMessage;
    std::optional<QList<AssistantChatMessage>> messages;
    std::optional<AssistantResult> result;
    std::optional<QString> error;
    // Win over a value given in the same patch.
    bool clearResult = false;
    bool clearError = false;
  };
  AssistantState copyWith(const Patch& patch) const;

  bool operator==(const AssistantState&) const = default;
};

}  // namespace tallora
