#pragma once

#include "core/providers/ref.h"
#include "core/providers/state_notifier.h"
#include "features/pos/application/voice/invoice_voice_customer_resolver.h"
#include "features/pos/application/voice/invoice_voice_intent.h"
#include "features/pos/application/voice/invoice_voice_parser.h"
#include "features/pos/application/voice/invoice_voice_product_queue.h"
#include "features/pos/application/voice/invoice_voice_product_resolver.h"
#include "features/pos/presentation/state/invoice_voice_state.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tallora {

class PosFlowNotifier;
struct PosDraft;
struct PosItem;

// The spoken conversation about the sale under way: turns each understood
// utterance into changes of the point of sale's sale, made only through
// `PosFlowNotifier`, and never creates the invoice (a spoken checkout only
// sets `requestOpenConfirmation`). Product intents run as a queue of
// operations, one after the other; a lookup that finds several candidates
// stops the queue until the cashier's answer picks one.
//
// Concurrency: utterances are not queued; while `isProcessing` holds (a
// lookup, or the change after a chosen candidate) they are dropped. Every
// whole state (`start`, `cancel`, `reset`, a push-to-talk command starting
// afresh) begins a new conversation generation, and a lookup whose
// generation is gone when it answers is dropped without touching the state
// or the sale. A push-to-talk command also drops its lookup's result when its
// `isCommandCurrent` turns false meanwhile (the state goes back to the
// initial one). After each change of the sale the queue checks that the line
// changed as asked and answers with the point of sale's refusal otherwise.
//
// A sentence the recogniser was not sure of (`submit`'s `heardForSure`) may
// still name a change that is costly to take back unasked: a product the sale
// does not hold, another customer, a line removed. That change is held and
// asked about ("¿Agrego 15 Azúcar blanca 1 kg?"); it is made on a yes,
// dropped on anything else, and the sale does not move meanwhile. A removal
// that said fewer than its line holds ("saca un shampoo" with five in the
// sale) is held the same way, however sure the words: it takes the line. So
// is a customer chosen in place of the one the sale holds ("¿Cambio el
// cliente a …?"): a name heard for another of the catalogue's, however sure,
// would replace it unnoticed. The sale's first customer acts at once.
// Push-to-talk answers a held change with its next command, when that is a
// yes, a no or a cancel.
class InvoiceVoiceNotifier final : public StateNotifier<InvoiceVoiceState> {
 public:
  // Answers whether a push-to-talk command still concerns what is on screen.
  using CommandCheck = std::function<bool()>;

  // Reads the parser and both resolvers once, and the sale through `ref`
  // whenever a decision needs it.
  explicit InvoiceVoiceNotifier(Ref ref, QObject* parent = nullptr);

  static InvoiceVoiceState build() { return InvoiceVoiceState::initial(); }

  // The opening question, from the sale.
  void start();
  // One recognised utterance of the conversation, read in the light of the
  // current step; completes once it is handled, lookups included. Typed
  // words, and words heard for sure, are `heardForSure`.
  QCoro::Task<> submit(QString utterance, bool heardForSure = true);
  // One self-contained push-to-talk command about the sale and the cart line
  // in focus; nothing happens unless `isCommandCurrent` answers true. A
  // customer chosen by words not `heardForSure` is asked about first.
  QCoro::Task<> submitDirect(QString utterance, bool isCustomerStep, std::optional<QString> focusedProductId,
                             CommandCheck isCommandCurrent, bool heardForSure = true);
  // What `submit` would make of `utterance` in the conversation's step.
  InvoiceVoiceIntent readingOf(const QString& utterance) const { return _parser->parse(state().step, utterance); }
  void cancel();
  // Words heard without enough certainty: they change nothing, and the
  // cashier is asked to say them again.
  void notUnderstood();
  // Whether the conversation was started for the sale now under way: each
  // sale has a conversation of its own.
  bool isAboutCurrentSale() const;
  // A change is held for a yes or a no (InvoiceVoiceHearing::mayAct takes
  // the answer words on a bar of their own meanwhile).
  bool awaitsYesOrNo() const { return held_.has_value(); }
  void reset();
  void consumeOpenConfirmationRequest();

 private:
  // One change of the sale's lines and what came of it: nothing (done, or
  // skipped by a closed command gate) or the refusal to answer with.
  using ChangeRefusal = InvoiceVoiceProductQueue::ChangeRefusal;

  // A change heard without certainty, waiting for a yes: a product operation
  // on `product` (looked up) or on the line of `productId`, or a customer.
  struct HeldChange {
    std::optional<InvoiceVoiceProductOperation> operation;
    std::optional<Product> product;
    QString productId;
    std::optional<Customer> customer;
  };

  void _writeWhole(InvoiceVoiceState next);
  void _publish(const InvoiceVoiceState::Patch& patch) { setState(state().copyWith(patch)); }
  bool _canApplyCommand() const;
  PosDraft _draft() const;
  std::shared_ptr<PosFlowNotifier> _flow() const;

  QCoro::Task<> _executeIntent(InvoiceVoiceIntent intent);
  void _handleUnknown();
  void _confirm();
  void _reject();
  void _checkout();
  QCoro::Task<> _selectCustomer(InvoiceVoiceIntent intent);
  void _resolveCustomerCandidate(const QString& answer);
  void _handleProcessingError(std::exception_ptr failure, InvoiceVoiceStep step, const QString& message,
                              bool clearProductWork = false);

  QCoro::Task<> _startProductOperations(QList<InvoiceVoiceProductOperation> operations);
  QCoro::Task<> _processCurrentProductOperation();
  QCoro::Task<> _advanceProductQueue();
  void _finishProductOperations();
  QCoro::Task<> _resolveProductCandidate(QString answer);
  ChangeRefusal _applyProductOperation(const InvoiceVoiceProductOperation& operation, const Product& product);
  ChangeRefusal _applyCartOperation(const InvoiceVoiceProductOperation& operation, const QString& productId);
  std::optional<QString> _resolveEstablishmentId() const;
  // Ends the queue on an operation the point of sale refused or that changed nothing.
  void _refuseProductChange(const QString& refusal);
  InvoiceVoiceState::Patch _finishedPatch() const;
  // The question `operation` on the product `productId` (named `name`)
  // waits on, or none when it acts at once: a removal that said fewer than
  // the line holds, or an unsure sentence removing a line or adding a
  // product the sale does not hold. A removal of a product the sale does not
  // hold asks nothing: the change answers that it is not in the sale.
  std::optional<QString> _questionBefore(const InvoiceVoiceProductOperation& operation, const QString& productId,
                                         const QString& name) const;
  // The question choosing `customer` waits on, or none when it acts at
  // once: another customer than the sale's, or an unsure sentence naming
  // the sale's first customer.
  std::optional<QString> _questionBefore(const Customer& customer) const;
  void _hold(HeldChange change, const QString& question);
  // The answer to a held change: true when it was a yes, a no or a cancel;
  // anything else drops the change and is read as a command of its own.
  QCoro::Task<bool> _answerHeldChange(QString answer);
  QCoro::Task<> _makeHeldChange(HeldChange change);

  static void _log(const QString& text);

  Ref ref_;
  // The sale `start` began the conversation for.
  std::optional<QString> saleKey_;
  std::shared_ptr<const InvoiceVoiceParser> _parser;
  std::shared_ptr<InvoiceVoiceCustomerResolver> _customerResolver;
  std::shared_ptr<InvoiceVoiceProductResolver> _productResolver;
  // The product operations' changes of the sale.
  InvoiceVoiceProductQueue productQueue_;
  CommandCheck _isCommandCurrent;
  bool _isDirectCommand = false;
  std::optional<QString> _focusedProductId;
  // Moves on with every whole state: a lookup of an older generation is stale.
  quint64 generation_ = 0;
  // Tells the running push-to-talk command from a later one when it ends.
  quint64 directCommandSerial_ = 0;
  // The command being carried out was not heard for sure.
  bool unsure_ = false;
  std::optional<HeldChange> held_;
};

}  // namespace tallora
