#pragma once

#include "features/assistant/domain/assistant_command.h"
#include "features/assistant/domain/assistant_conversation.h"
#include "features/assistant/domain/assistant_result.h"
#include "features/customer/application/voice/customer_voice_flow.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tallora {

// The assistant's dialogue engine: answers every text with a result and
// keeps at most one conversation, the spoken creation of a customer. It
// never writes data: a confirmed customer is announced in the result's data
// ("shouldCreateCustomer") for the caller to create. Failures of the flow
// reach the caller; a conversation changes only after the flow answered.
// Calls must not overlap (the caller sends one text at a time), and the
// caller keeps the orchestrator alive while a call runs.
class AssistantOrchestrator {
 public:
  explicit AssistantOrchestrator(std::shared_ptr<CustomerVoiceFlow> flow) : flow_(std::move(flow)) {}

  QCoro::Task<AssistantResult> processText(QString text);
  QCoro::Task<AssistantResult> processCommand(AssistantCommand command);
  AssistantResult cancelConversation();
  void reset() { conversation_.reset(); }

  // Everything a request or an answer in a conversation is read from, for a recogniser.
  static QStringList spokenPhrases();

  const std::optional<AssistantConversation>& conversation() const { return conversation_; }

 private:
  QCoro::Task<AssistantResult> continueConversation(QString text);
  QCoro::Task<AssistantResult> startCustomerCreation(AssistantCommand command);
  // The customer values a command carries, in the order the flow applies them.
  static CustomerVoiceFlow::Parameters customerValues(const AssistantCommand& command);
  AssistantResult adopt(const CustomerVoiceFlowResult& result);

  std::shared_ptr<CustomerVoiceFlow> flow_;
  std::optional<AssistantConversation> conversation_;
};

}  // namespace tallora
