#pragma once

#include "core/providers/state_notifier.h"
#include "core/time/clock.h"
#include "features/assistant/application/assistant_orchestrator.h"
#include "features/assistant/application/assistant_vocabulary_source.h"
#include "features/assistant/presentation/notifiers/assistant_speech_input.h"
#include "features/assistant/presentation/notifiers/assistant_speech_output.h"
#include "features/assistant/presentation/state/assistant_state.h"
#include "features/customer/domain/usecases/customer_use_cases.h"
#include "features/customer/presentation/notifiers/customers_notifier.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tallora {

// The one state holder behind the assistant's screens: keeps the transcript,
// mirrors the recogniser and the speech output into one state, runs
// push-to-talk, sends each typed or spoken request to the orchestrator, shows
// and speaks each answer, and creates the customer a confirmed answer carries.
//
// Everything runs on the event loop; flags stand in for locks. A request that
// arrives while another is processed, or while a customer is being created,
// is dropped (nothing is queued), and so is a recognised text equal to the
// last one processed. Text typed while the speech services get ready is
// shown at once and sent, in order, when they are (or could not be) ready. After each wait an operation checks that the notifier
// still lives and is not disposed. While closed, speech events are ignored
// (the point of sale may be using the recogniser). No failure escapes: it
// becomes the state's error, an assistant message or a failure result.
class AssistantNotifier final : public StateNotifier<AssistantState> {
 public:
  struct Services {
    std::shared_ptr<AssistantSpeechInput> speech;
    std::shared_ptr<AssistantSpeechOutput> output;
    std::shared_ptr<AssistantOrchestrator> orchestrator;
    // Set on the recogniser before every turn.
    std::shared_ptr<AssistantVocabularySource> vocabulary;
    std::shared_ptr<CreateCustomerUseCase> createCustomer;
    // The customer list to reload after a creation (none when gone).
    std::function<std::shared_ptr<CustomersNotifier>()> customers;
  };

  AssistantNotifier(Services services, Clock& clock, QObject* parent = nullptr);
  ~AssistantNotifier() override;

  QCoro::Task<> open();
  // Stops listening and speaking; with `resetConversation` also ends the
  // dialogue and empties the transcript, else both survive a reopening.
  QCoro::Task<> close(bool resetConversation = true);
  QCoro::Task<> initialize();
  QCoro::Task<> submitText(QString text);
  QCoro::Task<> startPushToTalk();
  QCoro::Task<> stopPushToTalkAndProcess();
  QCoro::Task<> cancelPushToTalk();
  QCoro::Task<> resetConversation();


 protected:
  void onDisposed() override;

 private:
  QCoro::Task<> processUtterance(QString text);
  QCoro::Task<> answerNotUnderstood();
  void reportListeningFailure(const QString& error);
  // `shown`: the request is in the transcript already.
  QCoro::Task<> processInput(QString text, bool shown = false);
  QCoro::Task<> sendHeldTexts();
  QCoro::Task<AssistantResult> carryOut(AssistantResult result);
  QCoro::Task<AssistantResult> createCustomer(AssistantResult result);
  QCoro::Task<> handleResult(AssistantResult result);
  void appendMessage(AssistantChatMessageRole role, const QString& text);
  void onSpeechState(AssistantSpeechState speechState);
  void onSpeechText(const QString& text);
  void onOutputState(AssistantTtsState outputState);
  bool ignoresEvents() const { return isDisposed() || closed_; }

  Services services_;
  Clock& clock_;
  QList<QMetaObject::Connection> subscriptions_;
  bool closed_ = false;
  bool pushToTalk_ = false;
  // Raised by every start, stop and cancel of push-to-talk: a start still
  // reading the names for the recogniser gives up when the button was let go.
  quint64 pushTurn_ = 0;
  bool speechProcessing_ = false;
  bool creatingCustomer_ = false;
  // A typed request between its checks and the orchestrator's answer.
  bool submitting_ = false;
  std::optional<QString> lastUtterance_;
  QStringList heldTexts_;  // typed while getting ready
  int messageCounter_ = 0;
};

}  // namespace tallora
