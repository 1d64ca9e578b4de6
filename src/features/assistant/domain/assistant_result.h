#pragma once

#include "features/assistant/domain/assistant_action.h"
#include "features/assistant/domain/assistant_data.h"
#include "features/assistant/domain/assistant_module.h"

#include <QString>

#include <optional>

namespace tallora {

enum class AssistantResultStatus { waitingInput, completed, cancelled, failure, unknown };

// The assistant's answer to one request: the sentence shown and spoken,
// whether it waits for the user, and what it is about.
struct AssistantResult {
  AssistantModule module = AssistantModule::unknown;
  AssistantAction action = AssistantAction::unknown;
  AssistantResultStatus status = AssistantResultStatus::unknown;
  QString message;
  bool requiresInput = false;
  // A cancellation: the screens stop listening and processing.
  bool shouldClose = false;
  // A machine code ("ASSISTANT_ROUTE_NOT_SUPPORTED") or a failure's technical text.
  std::optional<QString> error;
  AssistantData data;

  // A customer creation that ended.
  static AssistantResult completed(AssistantData data, const QString& message);
  // A customer creation that asks the next question.
  static AssistantResult waitingInput(AssistantData data, const QString& message);
  static AssistantResult failure(const QString& error, const QString& message, bool requiresInput,
                                 AssistantModule module = AssistantModule::unknown,
                                 AssistantAction action = AssistantAction::unknown, AssistantData data = {});
  // Always without data and with `shouldClose`.
  static AssistantResult cancelled(const QString& message, AssistantModule module = AssistantModule::unknown,
                                   AssistantAction action = AssistantAction::unknown);
  static AssistantResult unknown(const QString& message);

  // Module, action, status and data keys; never the message or the values,
  // which repeat what the user said.
  QString toString() const;
  bool operator==(const AssistantResult&) const = default;
};

namespace assistant_result_status {
QString toString(AssistantResultStatus status);
}

}  // namespace tallora
