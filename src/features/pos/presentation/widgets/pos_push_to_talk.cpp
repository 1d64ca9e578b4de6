/*
 * Runs a voice command for as long as a button is held: pressing opens the microphone, releasing
 * ends the recording and passes the recognised words to a command handler. Both halves are
 * coroutines that can outlive the widget, so they work on a QPointer and their own shared
 * references to the speech services. Each press takes a new number in token_ and cancel() moves it
 * on, which is how a resumed coroutine learns that its session is over. Phase changes go through
 * setPhase, which also keeps the shared listening flag in step.
 */
#include "features/pos/presentation/widgets/pos_push_to_talk.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "core/speech/assistant_speech_providers.h"
#include "core/speech/assistant_speech_service.h"
#include "core/speech/assistant_tts_service.h"
#include "core/speech/assistant_voice_responses_provider.h"
#include "core/time/clock_provider.h"
#include "features/pos/application/pos_voice_responses.h"
#include "features/pos/application/voice/invoice_voice_hearing.h"
#include "features/pos/presentation/providers/invoice_voice_providers.h"
#include "features/pos/presentation/providers/pos_voice_listening_provider.h"
#include "presentation/widgets/app_snack_bar.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace tallora {
namespace {

const QString kMicrophoneFailed = QStringLiteral("No se pudo activar el micrófono.");

}  // namespace

PosPushToTalk::PosPushToTalk(bool enabled, const Builder& builder, CommandHandler onCommand, QWidget* parent)
    : QWidget(parent), enabled_(enabled), onCommand_(std::move(onCommand)), face_(new PosVoiceButtonFace) {
  setObjectName(QStringLiteral("PosPushToTalk"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The face is created without a parent; the builder decides where it sits in the widget added
  // here.
  layout->addWidget(builder(face_));
  face_->setUsable(enabled_);
  face_->setToolTip(tooltipFor(phase_));
  face_->setAccessibleName(tooltipFor(phase_));
  face_->installEventFilter(this);
  connect(face_, &PosVoiceButtonFace::pointerDown, this, &PosPushToTalk::down);
  connect(face_, &PosVoiceButtonFace::pointerMoved, this, &PosPushToTalk::move);
  connect(face_, &PosVoiceButtonFace::pointerUp, this, &PosPushToTalk::up);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    // A desktop app counts as in the background once none of its windows can be seen.
    const bool resumed = state != Qt::ApplicationHidden && state != Qt::ApplicationSuspended;
    if (resumed == resumed_) return;
    resumed_ = resumed;
    if (!resumed) cancel();
  });
}

// Coroutines still waiting find their QPointer null and leave the widget alone. The connection is
// cut before speech is stopped, so no state change reaches a half-destroyed object. The listening
// flag is shared through the container and would stay on if it weren't cleared here.
PosPushToTalk::~PosPushToTalk() {
  holdTimer_.reset();
  feedbackTimer_.reset();
  ++token_;
  disconnect(speechStates_);
  if (speech_) runDetached(stopSpeech(speech_, tts_));
  if (container_ && phase_ == Phase::listening) container_->read(posVoiceListeningProvider)->setListening(false);
}

QWidget* PosPushToTalk::button() const { return face_; }

QString PosPushToTalk::tooltipFor(Phase phase) {
  switch (phase) {
    case Phase::idle: return QStringLiteral("Mantener presionado para hablar");
    case Phase::listening: return QStringLiteral("Escuchando. Suelta para ejecutar");
    case Phase::processing: return QStringLiteral("Procesando instrucción");
    case Phase::confirmed: return QStringLiteral("Acción realizada");
    case Phase::error: return QStringLiteral("No se pudo ejecutar la instrucción");
  }
  return {};
}

void PosPushToTalk::setTalkEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  face_->setUsable(enabled);
  if (!enabled) cancel();
}

bool PosPushToTalk::eventFilter(QObject* watched, QEvent* event) {
  // The button left the screen (another step, route or layout): a session ends with it.
  if (watched == face_ && event->type() == QEvent::Hide && (pointerActive_ || phase_ == Phase::listening)) cancel();
  return QWidget::eventFilter(watched, event);
}

// Done at the first press, since the scope is looked up through the widget's place in the tree.
// container_ doubles as the mark of success: it is set back to null when a service can't be read,
// so the next press tries again.
bool PosPushToTalk::bind() {
  if (container_) return true;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return false;
  try {
    speech_ = container_->read(assistantSpeechServiceProvider);
    tts_ = container_->read(assistantTtsServiceProvider);
    clock_ = container_->read(clockProvider);
  } catch (const std::exception& error) {
    qWarning("[POS] push-to-talk: %s", error.what());
    container_ = nullptr;
    return false;
  }
  speechStates_ = connect(speech_.get(), &AssistantSpeechService::stateStream, this,
                          [this](AssistantSpeechState state) { onSpeechState(state); });
  return true;
}

// A session with token 5 that is cancelled finds token_ at 6 here and stops, even if another press
// has begun meanwhile. A hidden button or an app in the background ends it as well.
bool PosPushToTalk::current(quint64 token) const { return face_->isVisible() && resumed_ && token == token_; }

void PosPushToTalk::down() {
  // starting_ and processing_ outlast cancel(): only the coroutine that they stand for clears
  // them. A new press is thus refused until the previous start or command has wound down.
  if (!enabled_ || pointerActive_ || starting_ || processing_ || phase_ == Phase::processing) return;
  if (!bind()) return;
  feedbackTimer_.reset();
  const quint64 token = ++token_;
  pointerActive_ = true;
  held_ = false;
  // The microphone doesn't wait for this timer. It only notes that the press lasted long enough
  // for up() to accept it as a command.
  holdTimer_ = clock_->startTimer(std::chrono::milliseconds(kHoldMs), [self = QPointer<PosPushToTalk>(this), token] {
    if (self && self->token_ == token) self->held_ = true;
  });
  listeningStarted_ = false;
  starting_ = true;
  setPhase(Phase::listening);
  runDetached(press(QPointer<PosPushToTalk>(this), token));
}

// Every wait may end with the widget gone, the session cancelled or the button released, so all
// three are checked again after each one, `self` first. Each way out with a live widget clears
// starting_, or no further press would be accepted.
QCoro::Task<> PosPushToTalk::press(QPointer<PosPushToTalk> self, quint64 token) {
  const std::shared_ptr<AssistantSpeechService> speech = self->speech_;
  const std::shared_ptr<AssistantTtsService> tts = self->tts_;
  try {
    if (tts->isSpeaking()) co_await tts->stop();
    if (!self) co_return;
    if (!self->current(token) || !self->pointerActive_) {
      self->starting_ = false;
      co_return;
    }
    // The sale's words and names; loaded on the first press, then kept.
    QCoro::Task<SpeechVocabulary> reading = saleVocabulary(self->container_);
    const SpeechVocabulary vocabulary = co_await std::move(reading);
    if (!self) co_return;
    if (!self->current(token) || !self->pointerActive_) {
      self->starting_ = false;
      co_return;
    }
    speech->setVocabulary(vocabulary);
    const bool started = co_await speech->startListening();
    if (!self || !self->current(token) || !self->pointerActive_) {
      // Released or cancelled while the microphone started: it must not stay open.
      co_await speech->cancelListening();
      if (self) self->starting_ = false;
      co_return;
    }
    self->listeningStarted_ = started;
    if (!started) {
      // The order matters: cancel() returns to idle and drops the feedback timer, so the message
      // has to come after it.
      self->cancel();
      self->feedback({speech->lastError().value_or(kMicrophoneFailed), false});
    }
  } catch (const std::exception& error) {
    qWarning("[POS] push-to-talk start: %s", error.what());
    // When the session was already cancelled the error is only logged, with no message for a press
    // that the user gave up.
    if (self && self->current(token)) {
      self->cancel();
      self->feedback({kMicrophoneFailed, false});
    }
  }
  if (self) self->starting_ = false;
}

// The position is relative to the face. Sliding off by more than the margin on any side abandons
// the command.
void PosPushToTalk::move(const QPointF& position) {
  if (!pointerActive_) return;
  const double low = -kLeaveMargin;
  const double high = kFaceSize + kLeaveMargin;
  if (position.x() < low || position.x() > high || position.y() < low || position.y() > high) cancel();
}

void PosPushToTalk::up() {
  if (!pointerActive_) return;
  // A tap, or a release before the microphone opened: no command.
  if (!listeningStarted_ || !held_) {
    cancel();
    return;
  }
  pointerActive_ = false;
  holdTimer_.reset();
  // The token is kept, not advanced: the command belongs to the same session as the press, and
  // cancel() can still end it.
  const quint64 token = token_;
  processing_ = true;
  setPhase(Phase::processing);
  runDetached(release(QPointer<PosPushToTalk>(this), token));
}

QCoro::Task<> PosPushToTalk::release(QPointer<PosPushToTalk> self, quint64 token) {
  const std::shared_ptr<AssistantSpeechService> speech = self->speech_;
  const std::shared_ptr<AssistantTtsService> tts = self->tts_;
  const QPointer<ProviderContainer> container = self->container_;
  // Copied before the first wait, because the member goes away with the widget.
  const CommandHandler handler = self->onCommand_;
  try {
    const std::optional<QString> text = co_await speech->stopListening();
    if (self && self->current(token)) {
      // Words the recogniser is unsure of never change the sale.
      const SpeechRecognitionResult heard{.recognizedWords = text.value_or(QString()),
                                          .finalResult = true,
                                          .confidence = speech->lastConfidence(),
                                          .wordConfidences = speech->lastWordConfidences()};
      const bool customerStep = self->isCustomerStep_ && self->isCustomerStep_();
      const bool yesOrNoAsked = saleAwaitsYesOrNo(container);
      // The test for no text comes first, as the other operand dereferences it.
      if (!text || !InvoiceVoiceHearing::mayAct(heard, InvoiceVoiceHearing::readingOfPushToTalk(*text, customerStep),
                                                yesOrNoAsked)) {
        self->feedback({QStringLiteral("No se reconoció una instrucción. Inténtalo de nuevo."), false});
      } else {
        // Lets the handler ask, after waits of its own, whether the session still counts before it
        // acts.
        const IsCurrent isCurrent = [self, token] { return self && self->current(token); };
        QCoro::Task<PosVoiceFeedback> running = handler(*text, InvoiceVoiceHearing::heardForSure(heard), isCurrent);
        const PosVoiceFeedback result = co_await std::move(running);
        // If the session ended while the handler ran, its result is dropped without message or
        // speech.
        if (self && self->current(token)) {
          self->feedback(result);
          if (result.success && container) {
            QCoro::Task<bool> reading = voiceResponsesOn(container->read(assistantVoiceResponsesProvider));
            const bool speak = co_await std::move(reading);
            if (speak && self && self->current(token)) {
              co_await tts->speak(result.message);
              // The session ended while it spoke: its words end with it.
              if (!self || !self->current(token)) co_await tts->stop();
            }
          }
        }
      }
    }
  } catch (const std::exception& error) {
    qWarning("[POS] push-to-talk command: %s", error.what());
    if (self && self->current(token)) self->feedback({QStringLiteral("No se pudo ejecutar la instrucción."), false});
  }
  // Reached after a command, a refusal and a caught exception alike. The service is told even when
  // the widget is gone, through the reference held by this coroutine.
  if (self) self->processing_ = false;
  speech->completeProcessing();
}

// Static, with the services taken by value, so that the coroutine keeps them alive when the
// destructor starts it.
QCoro::Task<> PosPushToTalk::stopSpeech(std::shared_ptr<AssistantSpeechService> speech,
                                        std::shared_ptr<AssistantTtsService> tts) {
  try {
    co_await speech->cancelListening();
    if (tts) co_await tts->stop();
  } catch (const std::exception& error) {
    qWarning("[POS] push-to-talk cancel: %s", error.what());
  }
}

// Ends a session from any phase. The token moves on before speech is stopped, so whatever that
// wakes already sees an old session. A command under way isn't interrupted; its handler finds out
// through isCurrent.
void PosPushToTalk::cancel() {
  holdTimer_.reset();
  ++token_;
  pointerActive_ = false;
  listeningStarted_ = false;
  feedbackTimer_.reset();
  if (speech_) runDetached(stopSpeech(speech_, tts_));
  setPhase(Phase::idle);
}

void PosPushToTalk::setPhase(Phase phase) {
  if (phase == phase_) return;
  const bool wasListening = phase_ == Phase::listening;
  phase_ = phase;
  face_->setPhase(phase);
  face_->setToolTip(tooltipFor(phase));
  face_->setAccessibleName(tooltipFor(phase));
  const bool listening = phase == Phase::listening;
  // Only entering or leaving listening is passed on; a change such as confirmed to idle leaves the
  // shared flag alone.
  if (container_ && listening != wasListening) container_->read(posVoiceListeningProvider)->setListening(listening);
}

void PosPushToTalk::feedback(const PosVoiceFeedback& result) {
  setPhase(result.success ? Phase::confirmed : Phase::error);
  AppSnackBar::hideCurrent(this);
  AppSnackBar::show(this, {.message = result.message});
  if (!clock_) return;
  // No token is needed here: down() and cancel() both drop this timer, so it can't put a newer
  // session back to idle.
  feedbackTimer_ = clock_->startTimer(std::chrono::milliseconds(kFeedbackMs), [self = QPointer<PosPushToTalk>(this)] {
    if (self) self->setPhase(Phase::idle);
  });
}

void PosPushToTalk::onSpeechState(AssistantSpeechState state) {
  // Only while the button is held; after the release, release() reports what went wrong.
  if (!pointerActive_) return;
  if (state != AssistantSpeechState::error && state != AssistantSpeechState::unavailable) return;
  // Moving the token on also keeps press(), if it is still starting, from showing a second message
  // for the same failure.
  cancel();
  feedback({speech_->lastError().value_or(kMicrophoneFailed), false});
}

}  // namespace tallora
