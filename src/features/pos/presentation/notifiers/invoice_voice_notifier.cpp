/*
 * Runs the spoken conversation that fills a sale: an utterance becomes an intent, the intent
 * changes the draft through the flow or the product queue, and the next step and question are
 * published. submit() continues a conversation, while submitDirect() takes a free command with a
 * check that may close while it runs. Product operations wait in the state and are worked off one
 * by one. A change that needs a yes waits in held_, and unsure_ tells whether the words were heard
 * clearly. Lookups suspend, so code resuming after one compares generation_ with the value noted
 * before it.
 */
#include "features/pos/presentation/notifiers/invoice_voice_notifier.h"

#include "core/async/settle.h"
#include "core/logging/debug_console.h"
#include "core/money/money_text.h"
#include "core/network/user_message.h"
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"
#include "features/pos/presentation/providers/invoice_voice_providers.h"
#include "features/pos/presentation/providers/pos_providers.h"

#include <QPointer>
#include <QRegularExpression>

namespace tallora {
namespace {

using Step = InvoiceVoiceStep;
using IntentType = InvoiceVoiceIntentType;

const QString kDone = QStringLiteral("Listo.");
const QString kNotUnderstood = QStringLiteral("No reconocí la instrucción. Inténtalo de nuevo.");
const QString kWhichLine = QStringLiteral("¿Qué producto? Indica su nombre o toca el que quieres modificar.");
const QString kCustomersFailed = QStringLiteral("No pude consultar los clientes en este momento.");
const QString kProductsFailed = QStringLiteral("No pude consultar los productos en este momento.");
// The productQuery of an operation that speaks of the current line instead of naming a product.
const QString& kCurrentLine = InvoiceVoiceProductOperation::kCurrentTarget;

}  // namespace

InvoiceVoiceNotifier::InvoiceVoiceNotifier(Ref ref, QObject* parent)
    : StateNotifier(build(), parent),
      ref_(std::move(ref)),
      _parser(ref_.read(invoiceVoiceParserProvider)),
      _customerResolver(ref_.read(invoiceVoiceCustomerResolverProvider)),
      _productResolver(ref_.read(invoiceVoiceProductResolverProvider)),
      productQueue_(ref_) {}

void InvoiceVoiceNotifier::_log(const QString& text) { debugLog(QStringLiteral("[INVOICE VOICE] ") + text); }

// Replaces the whole state, where _publish() patches parts of it. Raising generation_ cuts off
// lookups still waiting: one begun at generation 4 finds 5 when it resumes and drops its answer. A
// held change goes too, since its question belonged to the old conversation.
void InvoiceVoiceNotifier::_writeWhole(InvoiceVoiceState next) {
  ++generation_;
  held_.reset();
  setState(std::move(next));
}

// Without a check, as in a plain submit(), the command may run. A direct command's check is asked
// anew at each call, because it can turn false during a lookup.
bool InvoiceVoiceNotifier::_canApplyCommand() const { return !_isCommandCurrent || _isCommandCurrent(); }

// Returns a copy, so a draft kept in a local does not show changes made after it was read.
PosDraft InvoiceVoiceNotifier::_draft() const { return *ref_.read(posProvider)->state().draft; }

std::shared_ptr<PosFlowNotifier> InvoiceVoiceNotifier::_flow() const { return ref_.read(posFlowProvider); }

std::optional<QString> InvoiceVoiceNotifier::_resolveEstablishmentId() const { return _flow()->establishmentId(); }

// Compares the key noted by start() with the sale's present one; without a noted key the answer is
// false.
bool InvoiceVoiceNotifier::isAboutCurrentSale() const {
  return saleKey_ && *saleKey_ == ref_.read(posProvider)->idempotencyKey();
}

// Picks the first question from what the draft lacks. The customer is tested first, so a sale with
// items but no customer still asks for the name.
void InvoiceVoiceNotifier::start() {
  saleKey_ = ref_.read(posProvider)->idempotencyKey();
  const PosDraft draft = _draft();
  if (!draft.hasCustomer()) {
    _writeWhole(InvoiceVoiceState::withMessage(Step::waitingCustomer, QStringLiteral("¿A nombre de quién?")));
  } else if (draft.hasItems()) {
    _writeWhole(InvoiceVoiceState::withMessage(Step::waitingConfirmation,
                                               QStringLiteral("Listo. Di facturar para continuar.")));
  } else {
    _writeWhole(InvoiceVoiceState::withMessage(Step::waitingProducts, QStringLiteral("¿Qué productos agrego?")));
  }
}

// Ends the conversation only. Changes already made to the draft stay.
void InvoiceVoiceNotifier::cancel() { _writeWhole(InvoiceVoiceState::withMessage(Step::idle, kDone)); }

void InvoiceVoiceNotifier::notUnderstood() {
  // A lookup is running and will publish its own answer.
  if (state().isProcessing) return;
  // Cleared first: the same answer twice is a new answer, and is said again.
  _publish({.clearAssistantMessage = true});
  _publish({.assistantMessage = kNotUnderstood});
}

void InvoiceVoiceNotifier::reset() { _writeWhole(InvoiceVoiceState::initial()); }

// The request is a one-time signal: whoever acts on it lowers it here, so a later state change
// does not open the confirmation again.
void InvoiceVoiceNotifier::consumeOpenConfirmationRequest() {
  if (state().requestOpenConfirmation) _publish({.requestOpenConfirmation = false});
}

// Words are tried in order as the answer to a held change, as a choice among open candidates, and
// then as an intent read for the current step. The utterance is taken by value because the
// coroutine can outlive the caller's string.
QCoro::Task<> InvoiceVoiceNotifier::submit(QString utterance, bool heardForSure) {
  const QString text = utterance.trimmed();
  if (text.isEmpty() || state().isProcessing) co_return;
  _publish({.userMessage = text, .clearAssistantMessage = true, .clearError = true});
  if (held_) {
    // The notifier may be destroyed while the answer is awaited, so it is checked before any
    // member is touched again.
    QPointer<InvoiceVoiceNotifier> self(this);
    // False means the words did not answer the question; they go on below as a new instruction.
    const bool answered = co_await _answerHeldChange(text);
    if (answered || !self) co_return;
  }
  const Step step = state().step;
  // A choice among candidates carries on the command it answers.
  const bool choosing = step == Step::resolvingCustomer || step == Step::resolvingProduct;
  // Doubt lasts through a choice: a name heard badly, followed by a clear "el segundo", still
  // counts as unsure and is asked about. Outside a choice, only the present utterance matters.
  unsure_ = (choosing && unsure_) || !heardForSure;
  if (step == Step::resolvingCustomer) {
    // Needs no waiting: the candidates are already in the state.
    _resolveCustomerCandidate(text);
  } else if (step == Step::resolvingProduct) {
    co_await _resolveProductCandidate(text);
  } else {
    const InvoiceVoiceIntent intent = _parser->parse(step, text);
    co_await _executeIntent(intent);
  }
}

// Takes a command said outside the guided steps. It needs a check and refuses to start without
// one. Open questions come first: a held change, then a choice among candidates. Any other command
// clears the conversation and starts afresh.
QCoro::Task<> InvoiceVoiceNotifier::submitDirect(QString utterance, bool isCustomerStep,
                                                 std::optional<QString> focusedProductId,
                                                 CommandCheck isCommandCurrent, bool heardForSure) {
  if (state().isProcessing || !isCommandCurrent || !isCommandCurrent()) co_return;
  // Marks which command owns the direct-command fields, for CommandEnd below.
  const quint64 serial = ++directCommandSerial_;
  unsure_ = false;
  _isCommandCurrent = isCommandCurrent;
  _isDirectCommand = true;
  _focusedProductId = focusedProductId;
  // However the command ends (a failure included), it stops being the one that
  // runs, unless a later command has taken its place meanwhile.
  struct CommandEnd {
    QPointer<InvoiceVoiceNotifier> self;
    quint64 serial;
    ~CommandEnd() {
      // Suppose command 7 is still waiting when a reset lets command 8 start. When 7 ends, the
      // serials differ, and the check and flag of 8 are left alone.
      if (!self || self->directCommandSerial_ != serial) return;
      self->_isCommandCurrent = nullptr;
      self->_isDirectCommand = false;
    }
  };
  // Lives in the coroutine's frame, so its destructor runs on each co_return and on an exception
  // alike.
  const CommandEnd end{this, serial};

  // A yes, a no or a cancel answers the change held for one.
  if (held_) {
    // Read as the answer to a choice, which picks out yes, no and cancel. Other words fall through
    // and are taken as a new command.
    const IntentType answered = _parser->parse(Step::resolvingProduct, utterance).type;
    if (answered == IntentType::confirm || answered == IntentType::reject || answered == IntentType::cancel) {
      co_await submit(utterance);
      co_return;
    }
  }
  const InvoiceVoiceIntent command = _parser->parseNatural(isCustomerStep, utterance);
  if (state().hasCustomerCandidates() || state().hasProductCandidates()) {
    const QString answer = InvoiceVoiceTextNormalizer::normalize(utterance);
    static const QStringList refusals{QStringLiteral("ese no"),  QStringLiteral("eso no"),
                                      QStringLiteral("ninguno"), QStringLiteral("ninguna"),
                                      QStringLiteral("cancelar"), QStringLiteral("no")};
    // The whole normalized answer must equal an entry, so a longer sentence that merely contains
    // "no" is not taken as a refusal.
    if (refusals.contains(answer)) {
      cancel();
      co_return;
    }
    const bool aboutTheLine =
        std::any_of(command.productOperations.begin(), command.productOperations.end(),
                    [](const InvoiceVoiceProductOperation& operation) { return operation.productQuery == kCurrentLine; });
    // A command on the current line does not say which candidate is meant, so the question is
    // asked again and the candidates stay open.
    if (aboutTheLine) {
      _publish({.assistantMessage = QStringLiteral("¿Cuál de las opciones? Indica el nombre o el número.")});
      co_return;
    }
    // Matches an ordinal or one digit as the whole answer, with an optional word before it: "el
    // segundo", "numero 3", "2". "12" does not match.
    static const QRegularExpression pick(
        QStringLiteral("^(?:(?:el|la|opcion|numero) )?(?:primer[oa]?|segund[oa]|tercer[oa]?|[1-9])$"));
    // An unknown command may be a candidate's name, so it goes to submit() too. A recognised one
    // falls through and replaces the open choice.
    if (pick.match(answer).hasMatch() || command.type == IntentType::unknown) {
      co_await submit(utterance);
      co_return;
    }
  }
  // Drops the candidates, the queue and any held change, so nothing of the earlier exchange mixes
  // with this command.
  _writeWhole(InvoiceVoiceState::initial());
  // While a customer is being asked for, only naming one or checking out goes through. Checkout is
  // let in because _checkout() tests for the customer itself.
  if (isCustomerStep && command.type != IntentType::selectCustomer && command.type != IntentType::checkout) {
    _publish({.assistantMessage = QStringLiteral("¿Para qué cliente es la factura?")});
    co_return;
  }
  if (command.type == IntentType::unknown) {
    _publish({.assistantMessage = kNotUnderstood});
    co_return;
  }
  // Only the choice of a customer asks when unsure: a product command the
  // gate let through was right in every measured case, and a question after
  // each would slow the counter down.
  unsure_ = !heardForSure && command.type == IntentType::selectCustomer;
  co_await _executeIntent(command);
}

// Sends an intent to its handler. The product intents share one path, since the operations carry
// their own types. Only the type and the number of operations are logged, not the words.
QCoro::Task<> InvoiceVoiceNotifier::_executeIntent(InvoiceVoiceIntent intent) {
  _log(QStringLiteral("intención ") + invoice_voice_intent_type::name(intent.type) + QStringLiteral(", operaciones: ") +
       QString::number(intent.productOperations.size()));
  switch (intent.type) {
    case IntentType::unknown:
      _handleUnknown();
      break;
    case IntentType::cancel:
      cancel();
      break;
    case IntentType::selectCustomer:
      co_await _selectCustomer(intent);
      break;
    case IntentType::addProducts:
    case IntentType::incrementProduct:
    case IntentType::decrementProduct:
    case IntentType::setProductQuantity:
    case IntentType::setProductUnitPrice:
    case IntentType::removeProduct:
      co_await _startProductOperations(intent.productOperations);
      break;
    case IntentType::confirm:
      _confirm();
      break;
    case IntentType::reject:
      _reject();
      break;
    case IntentType::checkout:
      _checkout();
      break;
  }
}

// Repeats the question of the current step and leaves the step as it is, so the next words are
// read in the same context.
void InvoiceVoiceNotifier::_handleUnknown() {
  switch (state().step) {
    case Step::waitingCustomer:
      _publish({.assistantMessage = QStringLiteral("¿Qué cliente?")});
      return;
    case Step::waitingProducts:
      _publish({.assistantMessage = QStringLiteral("¿Qué producto?")});
      return;
    case Step::waitingConfirmation:
      // Never "Listo." for words that did nothing.
      _publish({.assistantMessage = QStringLiteral("No entendí. Di facturar para continuar.")});
      return;
    default:
      _publish({.assistantMessage = QStringLiteral("No entendí.")});
  }
}

// A yes means checkout only at the confirmation step; elsewhere something is still missing, and
// the yes brings its question again.
void InvoiceVoiceNotifier::_confirm() {
  switch (state().step) {
    case Step::waitingCustomer:
      _publish({.assistantMessage = QStringLiteral("¿A nombre de quién?")});
      return;
    case Step::waitingProducts:
      _publish({.assistantMessage = QStringLiteral("¿Qué productos?")});
      return;
    case Step::waitingConfirmation:
      _checkout();
      return;
    default:
      _publish({.assistantMessage = QStringLiteral("Completa la selección.")});
  }
}

// A no changes nothing in the sale. It moves on to products if there is a customer and back to the
// customer if not.
void InvoiceVoiceNotifier::_reject() {
  if (_draft().hasCustomer()) {
    _publish({.step = Step::waitingProducts, .assistantMessage = kDone});
  } else {
    _publish({.step = Step::waitingCustomer, .assistantMessage = QStringLiteral("Listo. ¿El cliente?")});
  }
}

// Issues no invoice. It checks the draft, customer first, and raises requestOpenConfirmation for
// the listener to act on. An incomplete draft lowers the flag, so an earlier request cannot stay
// up.
void InvoiceVoiceNotifier::_checkout() {
  const PosDraft draft = _draft();
  if (!draft.hasCustomer()) {
    _publish({.step = Step::waitingCustomer,
              .assistantMessage = QStringLiteral("¿Qué cliente?"),
              .requestOpenConfirmation = false});
  } else if (!draft.hasValidItems()) {
    _publish({.step = Step::waitingProducts,
              .assistantMessage = QStringLiteral("¿Qué productos?"),
              .requestOpenConfirmation = false});
  } else {
    _log(QStringLiteral("cobro pedido, líneas: ") + QString::number(draft.items.size()));
    // Leftover choices and queued operations are cleared, so words said during the confirmation
    // are not read as an answer to them.
    _publish({.step = Step::waitingConfirmation,
              .assistantMessage = kDone,
              .isProcessing = false,
              .requestOpenConfirmation = true,
              .clearCustomerCandidates = true,
              .clearProductCandidates = true,
              .clearPendingProductOperation = true,
              .clearPendingProductOperations = true,
              .clearError = true});
  }
}

// Looks the customer up by the spoken text, then selects the one found, offers several or reports
// none. Changing the sale's customer, or a doubtful hearing, goes through _hold() first.
QCoro::Task<> InvoiceVoiceNotifier::_selectCustomer(InvoiceVoiceIntent intent) {
  const QString query = intent.customerQuery.value_or(QString()).trimmed();
  if (query.isEmpty()) {
    _publish({.step = Step::waitingCustomer, .assistantMessage = QStringLiteral("¿Qué cliente?")});
    co_return;
  }
  // While this is up, submit() and submitDirect() turn new words away, so each outcome below must
  // lower it or replace the state.
  _publish({.isProcessing = true, .clearCustomerCandidates = true, .clearError = true});
  // A copy of the shared pointer keeps the resolver alive during the wait even if this notifier is
  // destroyed.
  const std::shared_ptr<InvoiceVoiceCustomerResolver> resolver = _customerResolver;
  const quint64 generation = generation_;
  QPointer<InvoiceVoiceNotifier> self(this);
  std::optional<InvoiceVoiceCustomerResolution> resolution;
  QCoro::Task<InvoiceVoiceCustomerResolution> lookup = resolver->resolve(query, _isDirectCommand);
  // A failure comes back as a value instead of being thrown, so the checks on self and generation
  // run first in either case. The resolution is read only after the failure is ruled out.
  const std::exception_ptr failure = co_await settle(std::move(lookup), resolution);
  // A reset or cancel meanwhile began another conversation: this answer is not its.
  if (!self || self->generation_ != generation) co_return;
  // The check closed during the lookup: the result is dropped and the state starts clean, which
  // lowers isProcessing too.
  if (!self->_canApplyCommand()) {
    self->_writeWhole(InvoiceVoiceState::initial());
    co_return;
  }
  if (failure) {
    self->_handleProcessingError(failure, Step::waitingCustomer, kCustomersFailed);
    co_return;
  }
  _log(QStringLiteral("clientes: ") + QString::number(resolution->candidates().size() + (resolution->customer() ? 1 : 0)));
  switch (resolution->type()) {
    case InvoiceVoiceCustomerResolutionType::found: {
      const Customer& customer = *resolution->customer();
      if (const auto question = self->_questionBefore(customer)) {
        self->_hold({.customer = customer}, *question);
        co_return;
      }
      // The selection can fail by itself; without this guard the exception would leave
      // isProcessing raised.
      try {
        self->_flow()->selectCustomer(customer);
      } catch (...) {
        self->_handleProcessingError(std::current_exception(), Step::waitingCustomer, kCustomersFailed);
        co_return;
      }
      self->_publish({.step = Step::waitingProducts,
                      .assistantMessage = customer.name + QStringLiteral(". Listo."),
                      .selectedCustomer = customer,
                      .isProcessing = false,
                      .clearCustomerCandidates = true,
                      .clearError = true});
      break;
    }
    // The step and the candidates are published together, because submit() uses the step to send
    // the next words to _resolveCustomerCandidate().
    case InvoiceVoiceCustomerResolutionType::multiple:
      self->_publish({.step = Step::resolvingCustomer,
                      .assistantMessage = resolver->buildDisambiguationMessage(resolution->candidates()),
                      .customerCandidates = resolution->candidates(),
                      .isProcessing = false});
      break;
    case InvoiceVoiceCustomerResolutionType::notFound:
      self->_publish({.step = Step::waitingCustomer,
                      .assistantMessage = QStringLiteral("No encontré al cliente ") + query + u'.',
                      .isProcessing = false,
                      .clearCustomerCandidates = true});
      break;
  }
}

// Matches the answer against the candidates already shown, without a new lookup. The list is
// copied, as publishing changes the state it came from.
void InvoiceVoiceNotifier::_resolveCustomerCandidate(const QString& answer) {
  const QList<Customer> candidates = state().customerCandidates;
  if (candidates.isEmpty()) {
    _publish({.step = Step::waitingCustomer,
              .assistantMessage = QStringLiteral("¿Qué cliente?"),
              .clearCustomerCandidates = true});
    return;
  }
  const InvoiceVoiceIntent reading = _parser->parse(state().step, answer);
  // A cancel ends the whole conversation, while a no below only drops these candidates and asks
  // for another customer.
  if (reading.type == IntentType::cancel) {
    cancel();
    return;
  }
  if (reading.type == IntentType::reject) {
    _publish({.step = Step::waitingCustomer,
              .assistantMessage = QStringLiteral("Listo. ¿Otro cliente?"),
              .clearCustomerCandidates = true});
    return;
  }
  const std::optional<Customer> customer = _customerResolver->resolveCandidate(candidates, answer);
  // No match leaves the step and the candidates in place, so the same question is put again.
  if (!customer) {
    _publish({.assistantMessage = _customerResolver->buildDisambiguationMessage(candidates)});
    return;
  }
  // The step leaves resolvingCustomer along with its candidates; otherwise words that are not a
  // yes would be read as a choice from an empty list.
  if (const auto question = _questionBefore(*customer)) {
    // The choice is made; what is left is the yes to the change.
    _publish({.step = _draft().hasCustomer() ? Step::waitingProducts : Step::waitingCustomer,
              .clearCustomerCandidates = true});
    _hold({.customer = *customer}, *question);
    return;
  }
  _flow()->selectCustomer(*customer);
  _publish({.step = Step::waitingProducts,
            .assistantMessage = customer->name + QStringLiteral(" seleccionado. ¿Qué productos deseas agregar?"),
            .selectedCustomer = *customer,
            .clearCustomerCandidates = true,
            .clearError = true});
}

// Brings the conversation back to a step where the user can try again and lowers isProcessing. The
// given message is the assistant's reply; the failure's own text goes into errorMessage.
// clearProductWork also drops the queue, which a failed customer step has no part in.
void InvoiceVoiceNotifier::_handleProcessingError(std::exception_ptr failure, InvoiceVoiceStep step,
                                                  const QString& message, bool clearProductWork) {
  _log(QStringLiteral("fallo en el paso ") + invoice_voice_step::name(step));
  _publish({.step = step,
            .assistantMessage = message,
            .isProcessing = false,
            .errorMessage = userMessageOf(failure),
            .clearProductCandidates = clearProductWork,
            .clearPendingProductOperation = clearProductWork,
            .clearPendingProductOperations = clearProductWork});
}

// --- The queue of product operations ---

QCoro::Task<> InvoiceVoiceNotifier::_startProductOperations(QList<InvoiceVoiceProductOperation> operations) {
  // Two different failures: here nothing was recognised as an operation; further down, operations
  // were recognised but queue() accepted none.
  if (operations.isEmpty()) {
    _publish({.step = Step::waitingProducts, .assistantMessage = QStringLiteral("No identifiqué los productos.")});
    co_return;
  }
  const QList<InvoiceVoicePendingProductOperation> valid = InvoiceVoiceProductQueue::queue(operations);
  if (valid.isEmpty()) {
    _publish({.step = Step::waitingProducts,
              .assistantMessage = QStringLiteral("No pude interpretar correctamente los productos.")});
    co_return;
  }
  // The first operation becomes the current one and the rest wait: three operations leave two in
  // the list, and one leaves it empty.
  _publish({.pendingProductOperation = valid.first(),
            .pendingProductOperations = valid.mid(1),
            .clearProductCandidates = true,
            .clearError = true});
  co_await _processCurrentProductOperation();
}

// Works on the current operation. One that acts on a line needs exactly one matching line in the
// sale; another kind has its product looked up. After a change, _advanceProductQueue() brings up
// the next operation and calls back here, until the queue is empty or a question, refusal or
// failure stops it.
QCoro::Task<> InvoiceVoiceNotifier::_processCurrentProductOperation() {
  if (!state().pendingProductOperation) {
    _finishProductOperations();
    co_return;
  }
  if (!_canApplyCommand()) {
    _writeWhole(InvoiceVoiceState::initial());
    co_return;
  }
  // Copied out of the state, because the patches published below can clear or replace it while it
  // is still in use.
  const InvoiceVoiceProductOperation operation = state().pendingProductOperation->operation;
  if (InvoiceVoiceProductQueue::actsOnALine(operation, _isDirectCommand)) {
    const QList<PosItem> lines = productQueue_.matchingLines(operation.productQuery, _focusedProductId);
    // No match and several matches are treated alike: nothing is changed, the user is asked, and
    // the rest of the queue is dropped.
    if (lines.size() == 1) {
      if (const auto question = _questionBefore(operation, lines.first().productId, lines.first().name)) {
        _hold({.operation = operation, .productId = lines.first().productId}, *question);
        co_return;
      }
      // A refusal carries the text to show; an empty one lets the queue go on.
      if (const ChangeRefusal refusal = _applyCartOperation(operation, lines.first().productId)) {
        _refuseProductChange(*refusal);
        co_return;
      }
      co_await _advanceProductQueue();
      co_return;
    }
    _publish({.assistantMessage = _draft().hasItems() ? kWhichLine : QStringLiteral("No hay productos en la factura."),
              .isProcessing = false,
              .clearPendingProductOperation = true,
              .clearPendingProductOperations = true});
    co_return;
  }

  const std::optional<QString> establishmentId = _resolveEstablishmentId();
  // Products are looked up within an establishment, so without one the whole queue is given up
  // before any lookup.
  if (!establishmentId) {
    _publish({.step = Step::waitingProducts,
              .assistantMessage = QStringLiteral("No pude determinar el establecimiento activo."),
              .errorMessage = QStringLiteral("No existe un establecimiento disponible para resolver productos."),
              .clearProductCandidates = true,
              .clearPendingProductOperation = true,
              .clearPendingProductOperations = true});
    co_return;
  }
  _publish({.isProcessing = true, .clearProductCandidates = true, .clearError = true});
  const std::shared_ptr<InvoiceVoiceProductResolver> resolver = _productResolver;
  const quint64 generation = generation_;
  QPointer<InvoiceVoiceNotifier> self(this);
  std::optional<InvoiceVoiceProductResolution> resolution;
  QCoro::Task<InvoiceVoiceProductResolution> lookup =
      resolver->resolve(*establishmentId, operation.productQuery, _isDirectCommand);
  std::exception_ptr failure = co_await settle(std::move(lookup), resolution);
  // Gone, or in another conversation: even the failure is not reported, as it would overwrite a
  // state it does not belong to.
  if (!self || self->generation_ != generation) co_return;
  if (!self->_canApplyCommand()) {
    self->_writeWhole(InvoiceVoiceState::initial());
    co_return;
  }
  if (!failure) {
    switch (resolution->type()) {
      case InvoiceVoiceProductResolutionType::found:
        if (const auto question =
                self->_questionBefore(operation, resolution->product()->id, resolution->product()->name)) {
          // The pending operations stay in the state, so after a yes _makeHeldChange() goes on
          // with those still waiting.
          self->_hold({.operation = operation, .product = *resolution->product()}, *question);
          co_return;
        }
        // The queue resumes from here: a failure further on is this guard's too.
        try {
          if (const ChangeRefusal refusal = self->_applyProductOperation(operation, *resolution->product())) {
            self->_refuseProductChange(*refusal);
            co_return;
          }
          // Lowered before moving on, since the next operation may act on a line and need no
          // lookup; one that does raises it again.
          self->_publish({.isProcessing = false});
          co_await self->_advanceProductQueue();
        } catch (...) {
          // Kept in the same variable as a failed lookup, so both are reported once at the end.
          failure = std::current_exception();
        }
        break;
      // The current operation and the queue stay as they are; the user's choice resumes them
      // through _resolveProductCandidate().
      case InvoiceVoiceProductResolutionType::multiple:
        self->_publish({.step = Step::resolvingProduct,
                        .assistantMessage = resolver->buildDisambiguationMessage(resolution->candidates()),
                        .productCandidates = resolution->candidates(),
                        .isProcessing = false});
        co_return;
      // The rest of the queue goes as well. If the second of three products is not found, the
      // first stays in the sale and the third is not tried.
      case InvoiceVoiceProductResolutionType::notFound:
        self->_publish({.step = Step::waitingProducts,
                        .assistantMessage = QStringLiteral("No encontré ") + operation.productQuery + u'.',
                        .isProcessing = false,
                        .clearProductCandidates = true,
                        .clearPendingProductOperation = true,
                        .clearPendingProductOperations = true});
        co_return;
    }
  }
  // Checked again, because operations run from here may have waited in their turn and a cancel may
  // have come in between.
  if (failure && self && self->generation_ == generation) {
    self->_handleProcessingError(failure, Step::waitingProducts, kProductsFailed, true);
  }
}

// Moves the queue on by one: with B and C waiting after A, B becomes the current operation and C
// is left in the list. An empty list ends the run.
QCoro::Task<> InvoiceVoiceNotifier::_advanceProductQueue() {
  const QList<InvoiceVoicePendingProductOperation> waiting = state().pendingProductOperations;
  if (waiting.isEmpty()) {
    _publish({.clearProductCandidates = true, .clearPendingProductOperation = true, .clearPendingProductOperations = true});
    _finishProductOperations();
    co_return;
  }
  _publish({.pendingProductOperation = waiting.first(),
            .pendingProductOperations = waiting.mid(1),
            .clearProductCandidates = true});
  co_await _processCurrentProductOperation();
}

void InvoiceVoiceNotifier::_finishProductOperations() { _publish(_finishedPatch()); }

// Builds the closing patch without publishing it, so _answerHeldChange() can put another message
// in it. The next step follows from the draft: confirmation with customer and items, products with
// only a customer, and the customer question otherwise, even if there are items.
InvoiceVoiceState::Patch InvoiceVoiceNotifier::_finishedPatch() const {
  const PosDraft draft = _draft();
  InvoiceVoiceState::Patch patch{.isProcessing = false,
                                 .clearProductCandidates = true,
                                 .clearPendingProductOperation = true,
                                 .clearPendingProductOperations = true};
  if (draft.hasCustomer() && draft.hasItems()) {
    patch.step = Step::waitingConfirmation;
    patch.assistantMessage = kDone;
  } else if (draft.hasCustomer()) {
    patch.step = Step::waitingProducts;
    patch.assistantMessage = QStringLiteral("¿Qué productos agrego?");
  } else {
    patch.step = Step::waitingCustomer;
    patch.assistantMessage = QStringLiteral("Listo. ¿El cliente?");
  }
  return patch;
}

// Applies the waiting operation to the candidate the answer picks, then lets the rest of the queue
// run on.
QCoro::Task<> InvoiceVoiceNotifier::_resolveProductCandidate(QString answer) {
  const QList<Product> candidates = state().productCandidates;
  // A choice needs both an operation to carry out and candidates to pick from; if either is
  // missing, the product question starts over.
  if (!state().pendingProductOperation || candidates.isEmpty()) {
    _publish({.step = Step::waitingProducts,
              .assistantMessage = QStringLiteral("¿Qué producto?"),
              .clearProductCandidates = true,
              .clearPendingProductOperation = true,
              .clearPendingProductOperations = true});
    co_return;
  }
  const InvoiceVoiceIntent reading = _parser->parse(state().step, answer);
  if (reading.type == IntentType::cancel) {
    cancel();
    co_return;
  }
  // A no gives up the waiting operations too, not just the one being chosen for.
  if (reading.type == IntentType::reject) {
    _publish({.step = Step::waitingProducts,
              .assistantMessage = QStringLiteral("Listo. ¿Otro producto?"),
              .clearProductCandidates = true,
              .clearPendingProductOperation = true,
              .clearPendingProductOperations = true});
    co_return;
  }
  const std::optional<Product> product = _productResolver->resolveCandidate(candidates, answer);
  // Operation and candidates are kept, so the next answer can still pick one.
  if (!product) {
    _publish({.assistantMessage = _productResolver->buildDisambiguationMessage(candidates)});
    co_return;
  }
  const InvoiceVoiceProductOperation operation = state().pendingProductOperation->operation;
  if (const auto question = _questionBefore(operation, product->id, product->name)) {
    _hold({.operation = operation, .product = *product}, *question);
    co_return;
  }
  const quint64 generation = generation_;
  QPointer<InvoiceVoiceNotifier> self(this);
  std::exception_ptr failure;
  // Raised for the change itself; the refusal, the success and the failure below each lower it.
  _publish({.isProcessing = true, .clearError = true});
  try {
    if (const ChangeRefusal refusal = _applyProductOperation(operation, *product)) {
      _refuseProductChange(*refusal);
      co_return;
    }
    _publish({.isProcessing = false, .clearProductCandidates = true});
    co_await _advanceProductQueue();
  } catch (...) {
    failure = std::current_exception();
  }
  // Reported after the try block, and only if the notifier still lives and no new conversation has
  // begun.
  if (failure && self && self->generation_ == generation) {
    self->_handleProcessingError(failure, Step::waitingProducts, InvoiceVoiceProductQueue::kChangeFailed, true);
  }
}

// A command whose gate closed meanwhile changes nothing.
InvoiceVoiceNotifier::ChangeRefusal InvoiceVoiceNotifier::_applyProductOperation(
    const InvoiceVoiceProductOperation& operation, const Product& product) {
  if (!_canApplyCommand()) return std::nullopt;
  return productQueue_.applyToProduct(operation, product);
}

InvoiceVoiceNotifier::ChangeRefusal InvoiceVoiceNotifier::_applyCartOperation(
    const InvoiceVoiceProductOperation& operation, const QString& productId) {
  if (!_canApplyCommand()) return std::nullopt;
  return productQueue_.applyToLine(operation, productId);
}

// The refusal serves both as the spoken answer and as the error. The waiting operations are
// dropped, while changes made before this one stay in the sale.
void InvoiceVoiceNotifier::_refuseProductChange(const QString& refusal) {
  _log(QStringLiteral("cambio de producto no aplicado"));
  _publish({.step = Step::waitingProducts,
            .assistantMessage = refusal,
            .isProcessing = false,
            .errorMessage = refusal,
            .clearProductCandidates = true,
            .clearPendingProductOperation = true,
            .clearPendingProductOperations = true});
}

// --- Changes that wait for a yes ---

std::optional<QString> InvoiceVoiceNotifier::_questionBefore(const InvoiceVoiceProductOperation& operation,
                                                             const QString& productId, const QString& name) const {
  const std::optional<PosItem> line = _draft().itemByProductId(productId);
  if (operation.type == InvoiceVoiceProductOperationType::remove) {
    // Nothing in the sale to lose, so nothing to ask.
    if (!line) return std::nullopt;
    // Asked even when the words were clear, because removing takes the whole line: "quita 2" from
    // a line of 5 would take all 5. Saying 5 or more, or no number, skips this question.
    if (operation.countSaid && *operation.countSaid < line->quantity) {
      return QStringLiteral("Hay ") + QuantityText::exact(line->quantity) + QStringLiteral(" de ") + name +
             QStringLiteral(" en la factura. ¿Quito la línea completa?");
    }
    if (unsure_) return QStringLiteral("¿Quito ") + name + QStringLiteral(" de la factura?");
    return std::nullopt;
  }
  // Only a product new to the sale is asked about when unsure; a change to a line already there
  // goes ahead. Without a spoken quantity the question says 1.
  if (unsure_ && operation.type == InvoiceVoiceProductOperationType::add && !line) {
    return QStringLiteral("¿Agrego ") + QuantityText::exact(operation.quantity.value_or(1)) + u' ' + name + u'?';
  }
  return std::nullopt;
}

// Replacing another customer is asked about even when clearly heard. Naming the same one again
// needs no question, and a first customer needs one only when unsure.
std::optional<QString> InvoiceVoiceNotifier::_questionBefore(const Customer& customer) const {
  const PosDraft draft = _draft();
  if (draft.hasCustomer()) {
    if (draft.customerId == customer.id) return std::nullopt;
    return QStringLiteral("¿Cambio el cliente a ") + customer.name + u'?';
  }
  if (unsure_) return QStringLiteral("¿Facturo a ") + customer.name + u'?';
  return std::nullopt;
}

void InvoiceVoiceNotifier::_hold(HeldChange change, const QString& question) {
  // The id is filled from the product too, so the held change names its product in either form.
  if (change.product) change.productId = change.product->id;
  _log(QStringLiteral("cambio retenido, pregunta antes de hacerlo"));
  // Stored before the question is published, so a listener that reacts to it at once finds the
  // change in place.
  held_ = std::move(change);
  // isProcessing must come down here, or submit() would turn the yes away.
  _publish({.assistantMessage = question, .isProcessing = false, .clearProductCandidates = true});
}

// Returns true when the words were used up as the answer, and false when submit() should go on to
// read them as a new instruction.
QCoro::Task<bool> InvoiceVoiceNotifier::_answerHeldChange(QString answer) {
  // Needs a held change, which submit() has tested. It is taken out before anything else, so one
  // answer, whatever it is, ends the wait.
  HeldChange change = *std::exchange(held_, std::nullopt);
  // Read as an answer to a choice: yes, no or cancel, nothing else.
  const IntentType answered = _parser->parse(Step::resolvingProduct, answer).type;
  if (answered == IntentType::confirm) {
    // The yes settles the doubt, so the operations still queued behind this one are not asked
    // about for the same utterance.
    unsure_ = false;
    co_await _makeHeldChange(std::move(change));
    co_return true;
  }
  if (answered == IntentType::cancel) {
    cancel();
    co_return true;
  }
  if (change.customer) {
    // Words that are neither yes, no nor cancel drop the customer change silently and are then
    // read as a command.
    if (answered != IntentType::reject) co_return false;
    if (_draft().hasCustomer()) {
      // The sale goes on with the customer it had.
      InvoiceVoiceState::Patch kept = _finishedPatch();
      kept.assistantMessage = QStringLiteral("No cambié el cliente.");
      _publish(kept);
    } else {
      _publish({.assistantMessage = QStringLiteral("No cambié el cliente. ¿Qué cliente?")});
    }
    co_return true;
  }
  // Giving up a product change also clears the operations waiting behind it, through the finished
  // patch.
  InvoiceVoiceState::Patch dropped = _finishedPatch();
  if (answered == IntentType::reject) {
    dropped.assistantMessage = QStringLiteral("No cambié nada.");
  } else {
    // The words are about to be read as a new instruction, whose own answer should be the one
    // heard.
    dropped.assistantMessage.reset();
  }
  _publish(dropped);
  co_return answered == IntentType::reject;
}

// Carries out a confirmed change: the customer is selected directly, while a product change is
// applied and the queue it had stopped goes on.
QCoro::Task<> InvoiceVoiceNotifier::_makeHeldChange(HeldChange change) {
  if (change.customer) {
    _flow()->selectCustomer(*change.customer);
    _publish({.step = Step::waitingProducts,
              .assistantMessage = change.customer->name + QStringLiteral(". Listo."),
              .selectedCustomer = *change.customer,
              .clearCustomerCandidates = true,
              .clearError = true});
    co_return;
  }
  const quint64 generation = generation_;
  QPointer<InvoiceVoiceNotifier> self(this);
  std::exception_ptr failure;
  try {
    // A held product came from a lookup or a choice; without one, the change is for the existing
    // line with that id.
    const ChangeRefusal refusal = change.product ? _applyProductOperation(*change.operation, *change.product)
                                                 : _applyCartOperation(*change.operation, change.productId);
    if (refusal) {
      _refuseProductChange(*refusal);
      co_return;
    }
    // Goes on with the operations that waited behind the question; with none left, it publishes
    // the closing message.
    co_await _advanceProductQueue();
  } catch (...) {
    failure = std::current_exception();
  }
  // Advancing may have waited on lookups, so the failure is reported only if this is still the
  // same conversation.
  if (failure && self && self->generation_ == generation) {
    self->_handleProcessingError(failure, Step::waitingProducts, InvoiceVoiceProductQueue::kChangeFailed, true);
  }
}

}  // namespace tallora
