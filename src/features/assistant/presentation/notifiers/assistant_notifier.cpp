/*
 * Drives an assistant turn from the user's words to the spoken answer. Typed text enters through
 * submitText, speech through startPushToTalk and stopPushToTalkAndProcess, and both lead to
 * processInput, which asks the orchestrator, lets carryOut create a customer if the answer calls
 * for it, and hands the result to handleResult for speaking. Signals from the recogniser and the
 * speech output are folded into the same state on their own path. Other calls can run during any
 * co_await, so operations hold the awaited services in locals and check a QPointer to the notifier
 * before touching members again.
 */
#include "features/assistant/presentation/notifiers/assistant_notifier.h"

#include "core/errors/app_errors.h"
#include "core/network/user_message.h"
#include "core/speech/speech_error_text.h"
#include "features/assistant/application/assistant_action_execution_exception.h"

#include <QPointer>

namespace tallora {

namespace {

// The answer to words heard without enough certainty.
const QString kNotUnderstood = QStringLiteral(
    "No estoy seguro de haberte entendido. Repítelo, o escríbelo en el chat si es un nombre, una dirección o un correo.");

using namespace Qt::StringLiterals;

// Blank counts as missing, so an error of only spaces yields the fallback; other text is returned
// untrimmed.
QString orDefault(const std::optional<QString>& text, const QString& fallback) {
  return text && !text->trimmed().isEmpty() ? *text : fallback;
}

// The customer a confirmed answer carries; a missing field refuses the creation.
CustomerCreateData customerDataOf(const AssistantData& data) {
  // Throws the given message when the key is absent or blank. Fields are read in the order below,
  // so with both name and phone missing only the name's message is raised.
  const auto field = [&data](const QString& key, const QString& missing) {
    const QString value = data.text(key).value_or(QString()).trimmed();
    if (value.isEmpty()) throw AssistantActionExecutionException(missing);
    return value;
  };
  CustomerCreateData customer;
  customer.typeId = field(u"typeId"_s, u"El tipo de identificación es obligatorio."_s);
  customer.identification = field(u"identification"_s, u"La identificación es obligatoria."_s);
  customer.name = field(u"name"_s, u"El nombre del cliente es obligatorio."_s);
  customer.address = field(u"address"_s, u"La dirección del cliente es obligatoria."_s);
  customer.email = field(u"email"_s, u"El correo electrónico es obligatorio."_s);
  customer.phone = field(u"phone"_s, u"El número de teléfono es obligatorio."_s);
  return customer;
}

// An incomplete answer is not an error here: with a blank phone, say, this returns false, carryOut
// passes the answer on unchanged and the orchestrator's own message is shown.
bool asksForCreation(const AssistantResult& result) {
  if (result.module != AssistantModule::customer || result.action != AssistantAction::create) return false;
  if (!result.data.isTrue(u"shouldCreateCustomer"_s)) return false;
  // The same six keys customerDataOf insists on. A key required there but not checked here would
  // turn an incomplete answer into a failed creation.
  for (const QString& key : {u"typeId"_s, u"identification"_s, u"name"_s, u"address"_s, u"email"_s, u"phone"_s}) {
    if (result.data.text(key).value_or(QString()).trimmed().isEmpty()) return false;
  }
  return true;
}

}  // namespace

AssistantNotifier::AssistantNotifier(Services services, Clock& clock, QObject* parent)
    : StateNotifier<AssistantState>(AssistantState{}, parent), services_(std::move(services)), clock_(clock) {
  // Reads services_, not the parameter, which has been moved from. Speech and output must be
  // non-null; the connections are kept so that they can be cut before destruction.
  subscriptions_ << connect(services_.speech.get(), &AssistantSpeechInput::stateChanged, this,
                            &AssistantNotifier::onSpeechState);
  subscriptions_ << connect(services_.speech.get(), &AssistantSpeechInput::textChanged, this,
                            &AssistantNotifier::onSpeechText);
  subscriptions_ << connect(services_.output.get(), &AssistantSpeechOutput::stateChanged, this,
                            &AssistantNotifier::onOutputState);
}

AssistantNotifier::~AssistantNotifier() {
  // Cuts the signals while the members their handlers use still exist. After onDisposed the list
  // is empty and this does nothing.
  for (const auto& subscription : subscriptions_) disconnect(subscription);
}

void AssistantNotifier::onDisposed() {
  closed_ = true;
  // The services are shared and may outlive this object, so the signals stop at disposal instead
  // of waiting for the destructor.
  for (const auto& subscription : subscriptions_) disconnect(subscription);
  subscriptions_.clear();
  services_.orchestrator->reset();
}

QCoro::Task<> AssistantNotifier::open() {
  if (isDisposed()) co_return;
  // Lowered before initialize, because ignoresEvents would otherwise drop whatever the services
  // report while they start.
  closed_ = false;
  services_.vocabulary->forget();
  setState(state().copyWith({.isOpen = true, .clearError = true}));
  co_await initialize();
}

// Returns at once while another initialisation runs or when speech is already available. If the
// recogniser was not available, the guard lets the next call through, so each push-to-talk press
// gives it another chance.
QCoro::Task<> AssistantNotifier::initialize() {
  if (isDisposed() || state().isInitializing || (state().isInitialized && state().speechAvailable)) co_return;
  const QPointer<AssistantNotifier> self(this);
  const auto speech = services_.speech;
  const auto output = services_.output;
  // Raised before the first wait: it keeps a second call out and makes submitText hold what is
  // typed meanwhile.
  setState(state().copyWith({.isInitializing = true, .clearError = true}));
  std::exception_ptr failure;
  try {
    const bool speechReady = co_await speech->initialize();
    if (!self || isDisposed()) co_return;
    const bool outputReady = co_await output->initialize();
    if (!self || isDisposed()) co_return;
    setState(state().copyWith({.isInitialized = true, .isInitializing = false, .speechAvailable = speechReady,
                               .ttsAvailable = outputReady}));
  } catch (...) {
    // C++ does not allow co_await inside a catch block, so the exception is carried out and the
    // held texts can still be awaited below.
    failure = std::current_exception();
  }
  if (!self || isDisposed()) co_return;
  // isInitializing has to come down on failure too, since sendHeldTexts sends nothing while it is
  // up.
  if (failure) setState(state().copyWith({.isInitializing = false, .error = userMessageOf(failure)}));
  co_await sendHeldTexts();
}

// Typing needs neither the recogniser nor the voice: what was typed while
// they got ready goes out now, in order, whether they are there or not.
QCoro::Task<> AssistantNotifier::sendHeldTexts() {
  const QPointer<AssistantNotifier> self(this);
  // The conditions are read again before each text, because during an answer the notifier may go
  // away or a reset may empty the list. With two held texts, the second leaves only when
  // processInput has finished with the first.
  while (self && !isDisposed() && !state().isInitializing && !heldTexts_.isEmpty()) {
    const QString text = heldTexts_.takeFirst();
    // Passes true because submitText has already put the text in the transcript; it would
    // otherwise appear twice.
    co_await processInput(text, true);
  }
}

// Typing takes over from voice: a turn in progress is cancelled and an answer being spoken is
// silenced before the text is processed.
QCoro::Task<> AssistantNotifier::submitText(QString text) {
  const QString trimmed = text.trimmed();
  if (isDisposed() || trimmed.isEmpty()) co_return;
  if (state().isInitializing) {
    // Shown at once, answered once the assistant is ready.
    heldTexts_.append(trimmed);
    appendMessage(AssistantChatMessageRole::user, trimmed);
    co_return;
  }
  // isProcessing rises only in processInput, so submitting_ covers the waits between here and
  // there, when a second text could otherwise slip in.
  if (state().isProcessing || creatingCustomer_ || submitting_) co_return;
  const QPointer<AssistantNotifier> self(this);
  const auto speech = services_.speech;
  const auto output = services_.output;
  submitting_ = true;
  if (pushToTalk_ || speech->isListening()) {
    // Lowered before the wait so that a listening state arriving meanwhile does not mark the
    // assistant as listening again.
    pushToTalk_ = false;
    co_await speech->cancelListening();
    if (!self) co_return;
  }
  // The answer counts as spoken from the request on, before the engine reports it started.
  if (!isDisposed() && (output->isSpeaking() || state().isSpeaking)) {
    co_await output->stop();
    if (!self) co_return;
  }
  // Comes before the disposal check, and the waits above return early only when the notifier is
  // gone, so a disposal during them does not leave the flag raised.
  submitting_ = false;
  if (isDisposed()) co_return;
  // Lets the user say the same words again after typing; processUtterance drops a text equal to
  // this one.
  lastUtterance_.reset();
  setState(state().copyWith({.isListening = false, .recognizedText = trimmed, .clearError = true}));
  co_await processInput(trimmed);
}

QCoro::Task<> AssistantNotifier::startPushToTalk() {
  if (isDisposed() || pushToTalk_ || state().isProcessing || creatingCustomer_) co_return;
  // Marks this press. If it makes pushTurn_ 5 and a release raises it to 6 while the vocabulary is
  // read, turn is still 5 and the start gives up before listening.
  const quint64 turn = ++pushTurn_;
  const QPointer<AssistantNotifier> self(this);
  const auto speech = services_.speech;
  const auto output = services_.output;
  co_await initialize();
  if (!self || isDisposed()) co_return;
  if (!state().speechAvailable) {
    setState(state().copyWith({.error = orDefault(speech->lastError(), u"El reconocimiento de voz no está disponible."_s)}));
    co_return;
  }
  const auto source = services_.vocabulary;
  QCoro::Task<SpeechVocabulary> reading = source->vocabulary();
  const SpeechVocabulary vocabulary = co_await std::move(reading);
  if (!self || isDisposed() || pushTurn_ != turn) co_return;
  // The answer is silenced first, so that listening does not begin while the assistant is still
  // talking.
  if (output->isSpeaking() || state().isSpeaking) {
    co_await output->stop();
    if (!self || isDisposed()) co_return;
  }
  lastUtterance_.reset();
  speechProcessing_ = false;
  // Raised before startListening: onSpeechState accepts the listening state only while this is
  // true, and its ready case would otherwise clear isListening.
  pushToTalk_ = true;
  setState(state().copyWith({.isListening = true, .isSpeaking = false, .isProcessing = false, .recognizedText = QString(),
                             .clearError = true}));
  // The point of sale may have set its sale's words since the last turn.
  speech->setVocabulary(vocabulary);
  const bool started = co_await speech->startListening();
  // A successful start needs nothing more here; the turn goes on through the signals until it is
  // stopped or cancelled.
  if (!self || isDisposed() || started) co_return;
  pushToTalk_ = false;
  // Let go before listening began: nothing failed.
  if (pushTurn_ != turn) {
    setState(state().copyWith({.isListening = false}));
    co_return;
  }
  reportListeningFailure(speech->lastError().value_or(QString()));
}

// A failed start (no microphone, no audio server) is said where the user
// looks, in the words the sale's voice sheet uses: as the answer in the chat
// and the voice view, and as the error the header marks. Not spoken: the
// failure may be the sound device's.
void AssistantNotifier::reportListeningFailure(const QString& error) {
  const QString message = SpeechErrorText::of(error);
  appendMessage(AssistantChatMessageRole::assistant, message);
  setState(state().copyWith({.isListening = false, .recognizedText = QString(), .assistantMessage = message,
                             .error = message}));
}

QCoro::Task<> AssistantNotifier::stopPushToTalkAndProcess() {
  const auto speech = services_.speech;
  // Raised before the guard on purpose: a release during startPushToTalk's early waits finds
  // pushToTalk_ still false and returns, yet that start must learn that the button was let go.
  ++pushTurn_;
  if (isDisposed() || (!pushToTalk_ && !speech->isListening())) co_return;
  const QPointer<AssistantNotifier> self(this);
  pushToTalk_ = false;
  const std::optional<QString> heard = co_await speech->stopListening();
  if (!self || isDisposed()) co_return;
  setState(state().copyWith({.isListening = false}));
  const QString text = heard.value_or(QString()).trimmed();
  // Hearing nothing ends the turn without a chat message, but the recogniser is still told that
  // the caller is done.
  if (text.isEmpty()) {
    speech->completeProcessing();
    co_return;
  }
  // Words the recogniser is unsure of are never acted on, nor stored as a
  // customer's name, address or e-mail: the user is asked again, or to type.
  if (!(speech->lastConfidence() >= SpeechRecognitionResult::kMinimumConfidence)) {
    co_await answerNotUnderstood();
    if (!self || isDisposed()) co_return;
    speech->completeProcessing();
    co_return;
  }
  co_await processUtterance(text);
  if (!self || isDisposed()) co_return;
  // Called only after the answer has been handled, since it tells the recogniser that the text has
  // been dealt with.
  speech->completeProcessing();
}

// Takes the way of a normal answer without asking the orchestrator: transcript, state, then speech
// through handleResult. The doubtful words themselves are not added to the transcript.
QCoro::Task<> AssistantNotifier::answerNotUnderstood() {
  const QString answer = kNotUnderstood;
  appendMessage(AssistantChatMessageRole::assistant, answer);
  setState(state().copyWith({.isListening = false, .isProcessing = false, .recognizedText = QString(),
                             .assistantMessage = answer, .clearError = true}));
  AssistantResult result = AssistantResult::failure(answer, answer, true);
  co_await handleResult(std::move(result));
}

QCoro::Task<> AssistantNotifier::processUtterance(QString text) {
  const QString trimmed = text.trimmed();
  // An unset lastUtterance_ equals no text, so the first request after a reset of it passes. The
  // same words arriving twice without such a reset are processed once.
  if (isDisposed() || speechProcessing_ || creatingCustomer_ || trimmed.isEmpty() || lastUtterance_ == trimmed) co_return;
  const QPointer<AssistantNotifier> self(this);
  lastUtterance_ = trimmed;
  speechProcessing_ = true;
  std::exception_ptr failure;
  try {
    co_await processInput(trimmed);
  } catch (...) {
    failure = std::current_exception();
  }
  // Lowered on failure too, before the exception goes on; left up, it would refuse spoken requests
  // until a new start, cancel, reset or close cleared it.
  if (self) speechProcessing_ = false;
  if (failure) std::rethrow_exception(failure);
}

// Common path of typed and spoken requests. isProcessing is lowered with the answer and before it
// is spoken, so a new request can interrupt the speech instead of being dropped.
QCoro::Task<> AssistantNotifier::processInput(QString text, bool shown) {
  const QString trimmed = text.trimmed();
  if (isDisposed() || creatingCustomer_ || trimmed.isEmpty()) co_return;
  const QPointer<AssistantNotifier> self(this);
  const auto orchestrator = services_.orchestrator;
  if (!shown) appendMessage(AssistantChatMessageRole::user, trimmed);
  setState(state().copyWith({.isListening = false, .isProcessing = true, .recognizedText = trimmed, .clearError = true}));
  std::exception_ptr failure;
  try {
    AssistantResult answer = co_await orchestrator->processText(trimmed);
    if (!self || isDisposed()) co_return;
    // Runs before anything is shown, because a creation replaces the orchestrator's message with
    // its own outcome.
    AssistantResult result = co_await carryOut(std::move(answer));
    if (!self || isDisposed()) co_return;
    appendMessage(AssistantChatMessageRole::assistant, result.message);
    // The state takes its copy of result here, before the move into handleResult below.
    setState(state().copyWith(
        {.isProcessing = false, .assistantMessage = result.message, .result = result, .clearError = true}));
    co_await handleResult(std::move(result));
  } catch (...) {
    failure = std::current_exception();
  }
  // Exceptions from speaking arrive here as well; the answer is then already in the transcript and
  // the problem message follows it.
  if (!failure || !self || isDisposed()) co_return;
  const QString problem = u"Ocurrió un problema procesando tu solicitud."_s;
  appendMessage(AssistantChatMessageRole::assistant, problem);
  // The chat gets the general sentence, while the error field carries the text made from the
  // actual failure.
  setState(state().copyWith({.isProcessing = false, .assistantMessage = problem, .error = userMessageOf(failure)}));
}

QCoro::Task<AssistantResult> AssistantNotifier::carryOut(AssistantResult result) {
  if (isDisposed() || !asksForCreation(result)) co_return result;
  AssistantResult created = co_await createCustomer(std::move(result));
  co_return created;
}

// Replaces the answer with the outcome of the creation: completed, with the new customer's id and
// name, or failed, with the collected data kept. What is thrown inside the try becomes a failure
// result instead of reaching processInput.
QCoro::Task<AssistantResult> AssistantNotifier::createCustomer(AssistantResult result) {
  if (creatingCustomer_) co_return result;
  const QPointer<AssistantNotifier> self(this);
  // Cleared at every exit, also when the notifier went away meanwhile.
  struct CreationFlag {
    QPointer<AssistantNotifier> owner;
    ~CreationFlag() {
      if (owner) owner->creatingCustomer_ = false;
    }
  } flag{self};
  // While this is up, startPushToTalk, processUtterance and processInput return at once, so an
  // overlapping request cannot start a second creation.
  creatingCustomer_ = true;
  const auto useCase = services_.createCustomer;
  const auto customers = services_.customers;
  const auto orchestrator = services_.orchestrator;
  std::exception_ptr failure;
  try {
    // Has to stay inside the try, as a missing field throws and must end as a failure result.
    CustomerCreateData data = customerDataOf(result.data);
    setState(state().copyWith({.isProcessing = true, .assistantMessage = u"Creando cliente..."_s, .clearError = true}));
    const Customer customer = co_await useCase->call(std::move(data));
    // Only destruction stops it here. After a mere disposal the list is still reloaded, since the
    // customer now exists; processInput then discards the returned result.
    if (!self) co_return result;
    // A failed reload leaves the list as it was; the customer exists.
    const std::shared_ptr<CustomersNotifier> list = customers ? customers() : nullptr;
    if (list) co_await list->refresh();
    if (!self || isDisposed()) co_return result;
    orchestrator->reset();
    AssistantData data2 = result.data;
    // Lowered so that asksForCreation is false for this result and it cannot trigger the creation
    // again.
    data2.set(u"shouldCreateCustomer"_s, false);
    data2.set(u"customerCreated"_s, true);
    data2.set(u"customerId"_s, customer.id);
    data2.set(u"customerName"_s, customer.name);
    co_return AssistantResult::completed(std::move(data2), u"Cliente "_s + customer.name + u" creado correctamente."_s);
  } catch (...) {
    failure = std::current_exception();
  }
  // Unlike the success path, this one does not reset the orchestrator, so the dialogue remains for
  // the user to correct a field. A new attempt needs a fresh answer that asks for creation.
  AssistantData data = result.data;
  data.set(u"shouldCreateCustomer"_s, false);
  data.set(u"creationFailed"_s, true);
  co_return AssistantResult::failure(userMessageOf(failure),
                                     u"No pude crear el cliente. Puedes revisar los datos e intentarlo nuevamente."_s,
                                     true, AssistantModule::customer, AssistantAction::create, std::move(data));
}

// Speaks the answer if there is a voice and a message. The wait on speak covers only its
// acceptance; the end of the speech arrives through onOutputState.
QCoro::Task<> AssistantNotifier::handleResult(AssistantResult result) {
  if (isDisposed()) co_return;
  const QPointer<AssistantNotifier> self(this);
  const auto speech = services_.speech;
  const auto output = services_.output;
  if (!result.message.trimmed().isEmpty() && state().ttsAvailable) {
    // Listening still in progress is cancelled first, so the recogniser does not take the spoken
    // answer for the user's words.
    if (pushToTalk_ || speech->isListening()) {
      pushToTalk_ = false;
      co_await speech->cancelListening();
      if (!self || isDisposed()) co_return;
    }
    co_await output->speak(result.message);
    if (!self || isDisposed()) co_return;
  }
  // Lowers only the activity flags; isOpen is left to close.
  if (result.shouldClose) setState(state().copyWith({.isListening = false, .isProcessing = false}));
}

QCoro::Task<> AssistantNotifier::cancelPushToTalk() {
  // Makes a start that is still reading the vocabulary give up. Unlike a stop, cancelling goes on
  // even when no turn is active, and whatever was heard is thrown away.
  ++pushTurn_;
  if (isDisposed()) co_return;
  const QPointer<AssistantNotifier> self(this);
  const auto speech = services_.speech;
  pushToTalk_ = false;
  co_await speech->cancelListening();
  if (!self || isDisposed()) co_return;
  lastUtterance_.reset();
  speechProcessing_ = false;
  setState(state().copyWith({.isListening = false, .recognizedText = QString(), .clearError = true}));
}

// Waits for silence first and clears afterwards, so text or states arriving during the two waits
// are overwritten. isOpen is untouched and the chat stays on screen.
QCoro::Task<> AssistantNotifier::resetConversation() {
  if (isDisposed()) co_return;
  const QPointer<AssistantNotifier> self(this);
  const auto speech = services_.speech;
  const auto output = services_.output;
  pushToTalk_ = false;
  co_await speech->cancelListening();
  if (!self || isDisposed()) co_return;
  co_await output->stop();
  if (!self || isDisposed()) co_return;
  services_.orchestrator->reset();
  heldTexts_.clear();
  lastUtterance_.reset();
  speechProcessing_ = false;
  creatingCustomer_ = false;
  // Numbering can start again because the transcript is emptied in the same step.
  messageCounter_ = 0;
  setState(state().copyWith({.isListening = false, .isSpeaking = false, .isProcessing = false,
                             .recognizedText = QString(), .assistantMessage = QString(),
                             .messages = QList<AssistantChatMessage>(), .clearResult = true, .clearError = true}));
}

QCoro::Task<> AssistantNotifier::close(bool resetConversation) {
  if (isDisposed() || closed_) co_return;
  const QPointer<AssistantNotifier> self(this);
  const auto speech = services_.speech;
  const auto output = services_.output;
  // Raised before the waits: a second close returns at once, and signals caused by cancelling and
  // stopping are ignored.
  closed_ = true;
  pushToTalk_ = false;
  if (resetConversation) heldTexts_.clear();
  // Closing has to finish even if a service throws; otherwise isOpen would stay true while closed_
  // already turns away another close.
  try {
    co_await speech->cancelListening();
  } catch (...) {
  }
  if (!self) co_return;
  try {
    co_await output->stop();
  } catch (...) {
  }
  if (!self) co_return;
  // If the notifier was disposed during the waits, onDisposed has already reset the orchestrator.
  if (!isDisposed() && resetConversation) {
    services_.orchestrator->reset();
    messageCounter_ = 0;
  }
  lastUtterance_.reset();
  speechProcessing_ = false;
  creatingCustomer_ = false;
  AssistantState::Patch patch{.isOpen = false, .isListening = false, .isSpeaking = false, .isProcessing = false,
                              .recognizedText = QString(), .clearError = true};
  // Without a reset these fields stay unset in the patch, so the transcript, last answer and
  // result are there on reopening.
  if (resetConversation) {
    patch.assistantMessage = QString();
    patch.messages = QList<AssistantChatMessage>();
    patch.clearResult = true;
  }
  setState(state().copyWith(patch));
}

void AssistantNotifier::appendMessage(AssistantChatMessageRole role, const QString& text) {
  const QString trimmed = text.trimmed();
  if (isDisposed() || trimmed.isEmpty()) return;
  const QDateTime now = clock_.now();
  // The id is the time in milliseconds times 1000, an underscore and the counter: 1700000000000 ms
  // and a second message give 1700000000000000_2. The counter tells apart messages stamped in the
  // same millisecond.
  const QString id = QString::number(now.toMSecsSinceEpoch() * 1000) + u"_"_s + QString::number(++messageCounter_);
  QList<AssistantChatMessage> messages = state().messages;
  messages.append({id, role, trimmed, now});
  setState(state().copyWith({.messages = std::move(messages)}));
}

void AssistantNotifier::onSpeechState(AssistantSpeechState speechState) {
  if (ignoresEvents()) return;
  switch (speechState) {
    case AssistantSpeechState::ready:
      // startPushToTalk shows listening before the recogniser confirms it, so a ready state during
      // a turn must not switch it off.
      if (!pushToTalk_) setState(state().copyWith({.isListening = false}));
      break;
    case AssistantSpeechState::listening:
      // The point of sale uses the same recogniser, so listening counts only when this notifier
      // asked for it.
      if (pushToTalk_) setState(state().copyWith({.isListening = true}));
      break;
    case AssistantSpeechState::processing: setState(state().copyWith({.isListening = false})); break;
    case AssistantSpeechState::unavailable:
      pushToTalk_ = false;
      // Clearing speechAvailable also reopens initialize's guard, so the next press tries the
      // recogniser again.
      setState(state().copyWith(
          {.speechAvailable = false, .isListening = false,
           .error = orDefault(services_.speech->lastError(), u"El reconocimiento de voz no está disponible."_s)}));
      break;
    case AssistantSpeechState::error:
      pushToTalk_ = false;
      setState(state().copyWith(
          {.isListening = false,
           .error = orDefault(services_.speech->lastError(), u"Ocurrió un error durante el reconocimiento de voz."_s)}));
      break;
    case AssistantSpeechState::idle:
    case AssistantSpeechState::initializing: break;
  }
}

// Replaces the shown words instead of adding to them. This is display only: the text acted on
// comes from stopListening.
void AssistantNotifier::onSpeechText(const QString& text) {
  if (ignoresEvents()) return;
  setState(state().copyWith({.recognizedText = text}));
}

void AssistantNotifier::onOutputState(AssistantTtsState outputState) {
  if (ignoresEvents()) return;
  switch (outputState) {
    case AssistantTtsState::ready:
    // This is how the end of an answer reaches the state, as handleResult does not wait for it.
    case AssistantTtsState::paused: setState(state().copyWith({.isSpeaking = false})); break;
    case AssistantTtsState::speaking: setState(state().copyWith({.isListening = false, .isSpeaking = true})); break;
    case AssistantTtsState::error:
      setState(state().copyWith(
          {.isSpeaking = false,
           .error = orDefault(services_.output->lastError(), u"Ocurrió un error durante la reproducción de voz."_s)}));
      break;
    case AssistantTtsState::idle:
    case AssistantTtsState::initializing: break;
  }
}

}  // namespace tallora
