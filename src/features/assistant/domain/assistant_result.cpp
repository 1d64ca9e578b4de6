/*
 * Builds the assistant's answers, one factory per outcome, so that status, `requiresInput` and
 * `shouldClose` are set together. Fields a factory doesn't name keep the defaults of the struct.
 * The initializers have to follow the order in which the struct declares its fields, or the code
 * no longer compiles.
 */
#include "features/assistant/domain/assistant_result.h"

namespace tallora {

using namespace Qt::StringLiterals;

AssistantResult AssistantResult::completed(AssistantData data, const QString& message) {
  return {.module = AssistantModule::customer, .action = AssistantAction::create,
          .status = AssistantResultStatus::completed, .message = message, .data = std::move(data)};
}

// Differs from completed() in its status and in `requiresInput`, which tells the caller that the
// exchange goes on.
AssistantResult AssistantResult::waitingInput(AssistantData data, const QString& message) {
  return {.module = AssistantModule::customer, .action = AssistantAction::create,
          .status = AssistantResultStatus::waitingInput, .message = message, .requiresInput = true,
          .data = std::move(data)};
}

// `error` comes before `message` here, the reverse of the struct's order; both are strings, so
// swapping them compiles unnoticed.
AssistantResult AssistantResult::failure(const QString& error, const QString& message, bool requiresInput,
                                         AssistantModule module, AssistantAction action, AssistantData data) {
  return {.module = module, .action = action, .status = AssistantResultStatus::failure, .message = message,
          .requiresInput = requiresInput, .error = error, .data = std::move(data)};
}

AssistantResult AssistantResult::cancelled(const QString& message, AssistantModule module, AssistantAction action) {
  return {.module = module, .action = action, .status = AssistantResultStatus::cancelled, .message = message,
          .shouldClose = true};
}

// Module and action stay `unknown` too, and the user is expected to try again.
AssistantResult AssistantResult::unknown(const QString& message) {
  return {.status = AssistantResultStatus::unknown, .message = message, .requiresInput = true};
}

// `error` is left out as well, so two failures with different errors can print the same line. The
// six values are filled in by one arg() call: a "%1" inside a data key is printed as it stands,
// which chained calls would not guarantee.
QString AssistantResult::toString() const {
  return u"AssistantResult(module: %1, action: %2, status: %3, requiresInput: %4, shouldClose: %5, data: [%6])"_s.arg(
      assistant_module::toString(module), assistant_action::toString(action), assistant_result_status::toString(status),
      requiresInput ? u"true"_s : u"false"_s, shouldClose ? u"true"_s : u"false"_s, data.keys().join(u", "_s));
}

namespace assistant_result_status {

QString toString(AssistantResultStatus status) {
  switch (status) {
    case AssistantResultStatus::waitingInput: return u"AssistantResultStatus.waitingInput"_s;
    case AssistantResultStatus::completed: return u"AssistantResultStatus.completed"_s;
    case AssistantResultStatus::cancelled: return u"AssistantResultStatus.cancelled"_s;
    case AssistantResultStatus::failure: return u"AssistantResultStatus.failure"_s;
    case AssistantResultStatus::unknown: return u"AssistantResultStatus.unknown"_s;
  }
  return QString();
}

}  // namespace assistant_result_status

}  // namespace tallora
