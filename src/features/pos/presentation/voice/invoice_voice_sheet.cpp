/*
 * Runs the spoken side of an invoice: it opens the microphone, passes what was heard to the voice
 * notifier and speaks the notifier's answers. The conversation and the sale live in providers; the
 * sheet keeps just the state of the microphone and the output, and render() combines both for the
 * header, the view and the controls. Listening and speaking take turns, each stopping the other
 * first. The asynchronous steps are static coroutines that hold a QPointer and check it after an
 * await, since the sheet may be gone by then. closing_ is set once and stops new work.
 */
#include "features/pos/presentation/voice/invoice_voice_sheet.h"

#include "core/async/deadline.h"
#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "core/security/voice_permissions.h"
#include "core/speech/assistant_speech_providers.h"
#include "core/speech/assistant_voice_responses_provider.h"
#include "core/speech/speech_error_text.h"
#include "core/time/clock.h"
#include "core/time/clock_provider.h"
#include "features/pos/application/pos_voice_responses.h"
#include "features/pos/application/voice/invoice_voice_hearing.h"
#include "features/pos/presentation/providers/invoice_voice_providers.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/voice/invoice_voice_controls.h"
#include "features/pos/presentation/voice/invoice_voice_header.h"
#include "features/pos/presentation/voice/invoice_voice_view.h"
#include "platform/speech/text_to_speech_engine.h"
#include "presentation/widgets/app_snack_bar.h"

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tallora {
namespace {

// Lines carry counts, never the words: they may hold a customer's name or identification.
void logLine(const char* prefix, const QString& value = {}) {
  qDebug("%s%s", prefix, qPrintable(value));
}

// Kept as a constant because onSoundLevelChange() compares against it, to take back this one
// message and no other.
const QString kNoSoundMessage = QStringLiteral("No llega sonido del micrófono");

QString trimmedMessage(const std::optional<QString>& text) { return text ? text->trimmed() : QString(); }

// Asked both when a turn opens and just before its words are submitted, because the step or the
// sale can change in between.
bool refusesInput(const InvoiceVoiceState& voice, const PosState& sale) {
  return invoice_voice_step::blocksUserInput(voice.step) || sale.isCreatingInvoice;
}

// There is no default case, so a compiler that checks enum switches can point out a new step that
// lacks a text. The empty string below is for a value outside the enum.
QString stepSubtitle(InvoiceVoiceStep step) {
  switch (step) {
    case InvoiceVoiceStep::idle: return QStringLiteral("Preparando");
    case InvoiceVoiceStep::waitingCustomer: return QStringLiteral("Esperando cliente");
    case InvoiceVoiceStep::resolvingCustomer: return QStringLiteral("Buscando cliente");
    case InvoiceVoiceStep::waitingProducts: return QStringLiteral("Esperando productos");
    case InvoiceVoiceStep::resolvingProduct: return QStringLiteral("Buscando producto");
    case InvoiceVoiceStep::waitingConfirmation: return QStringLiteral("Esperando confirmación");
    case InvoiceVoiceStep::processing: return QStringLiteral("Procesando");
    case InvoiceVoiceStep::completed: return QStringLiteral("Factura generada");
    case InvoiceVoiceStep::error: return QStringLiteral("Ocurrió un problema");
  }
  return {};
}

}  // namespace

// Only builds the widgets. The providers are looked up in bind() at the first show, when the sheet
// has its place in the widget tree.
InvoiceVoiceSheet::InvoiceVoiceSheet(QWidget* parent)
    : QWidget(parent), header_(new InvoiceVoiceHeader), view_(new InvoiceVoiceView),
      controls_(new InvoiceVoiceControls) {
  setObjectName(QStringLiteral("InvoiceVoiceSheet"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header_);
  layout->addWidget(view_, 1);
  layout->addWidget(controls_);
  connect(header_, &InvoiceVoiceHeader::closeRequested, this, &InvoiceVoiceSheet::requestClose);
  // The controls keep these actions and may run them late, so they hold a guarded pointer. With
  // the sheet gone they return a coroutine that finishes at once, which leaves the caller
  // something valid to await.
  const QPointer<InvoiceVoiceSheet> self(this);
  controls_->setActions(
      [self]() -> QCoro::Task<> {
        if (self) return self->startListening();
        return []() -> QCoro::Task<> { co_return; }();
      },
      [self]() -> QCoro::Task<> {
        if (self) return self->stopListening();
        return []() -> QCoro::Task<> { co_return; }();
      });
}

InvoiceVoiceSheet::~InvoiceVoiceSheet() {
  // However it closed: the conversation stays as it is, the microphone and the voice stop.
  closing_ = true;
  // Dropped first, so that no provider change calls into a sheet being destroyed.
  voiceSubscription_ = {};
  saleSubscription_ = {};
  // The cleanup gets shared ownership of the two engines and no pointer to the sheet, so it can
  // finish after the sheet is gone. An output that already failed is left out.
  if (recognizer_ || engine_) runDetached(quietStop(recognizer_, outputFailed_ ? nullptr : engine_));
}

// Each engine has its own try block, so a recogniser that fails to cancel does not keep the voice
// from being stopped. Null arguments are skipped.
QCoro::Task<> InvoiceVoiceSheet::quietStop(std::shared_ptr<SpeechRecognizer> recognizer,
                                           std::shared_ptr<TextToSpeechEngine> engine) {
  try {
    if (recognizer) co_await recognizer->cancel();
  } catch (...) {
  }
  try {
    if (engine) co_await engine->stop();
  } catch (...) {
  }
}

// A set container_ means the sheet is bound, so later calls return at once. On failure it stays or
// becomes null, and the next show event tries again.
bool InvoiceVoiceSheet::bind() {
  if (container_) return true;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return false;
  try {
    clock_ = container_->read(clockProvider);
    recognizer_ = container_->read(speechRecognizerProvider);
    // The provider yields a factory; the second pair of parentheses calls it.
    engine_ = container_->read(invoiceVoiceSpeechOutputProvider)();
    controls_->setClock(clock_);
    // The present state is the baseline. An answer left by an earlier sheet counts as known, so it
    // is not read aloud at the next change.
    previous_ = container_->read(invoiceVoiceProvider)->state();
    voiceSubscription_ = container_->listenState(
        invoiceVoiceProvider, [this](const InvoiceVoiceState& next) { onVoiceStateChanged(next); });
    // The sale's changes only alter what is shown; answers and the confirmation request come from
    // the voice state.
    saleSubscription_ = container_->listenState(posProvider, [this](const PosState&) { render(); });
  } catch (const std::exception& error) {
    logLine("InvoiceVoice init error: ", QString::fromUtf8(error.what()));
    container_ = nullptr;
    return false;
  }
  return true;
}

// Null until bind() has succeeded, so a caller has to know that the sheet is bound or check the
// result.
std::shared_ptr<InvoiceVoiceNotifier> InvoiceVoiceSheet::voice() const {
  return container_ ? container_->read(invoiceVoiceProvider) : nullptr;
}

void InvoiceVoiceSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // opened_ limits the set-up to the first successful show; hiding and showing again does not
  // repeat it.
  if (opened_ || !bind()) return;
  opened_ = true;
  render();
  // After the first frame; listening never starts by itself.
  QTimer::singleShot(0, this, [self = QPointer<InvoiceVoiceSheet>(this)] {
    if (self) runDetached(initializeConversation(self));
  });
}

QCoro::Task<> InvoiceVoiceSheet::initializeConversation(QPointer<InvoiceVoiceSheet> self) {
  if (!self || self->closing_ || !self->container_) co_return;
  try {
    // The names the recogniser hears are read again each time a sheet opens.
    runDetached(refreshSaleVocabulary(self->container_));
    const std::shared_ptr<InvoiceVoiceNotifier> voice = self->voice();
    // A conversation left by an earlier sheet goes on where it was, without a
    // greeting, while it is about the same sale; a new sale starts its own.
    if (voice && (voice->state().step == InvoiceVoiceStep::idle || !voice->isAboutCurrentSale())) voice->start();
  } catch (const std::exception& error) {
    logLine("InvoiceVoice init error: ", QString::fromUtf8(error.what()));
  }
  co_return;
}

// Works only from its arguments, so each combination of states gives one fixed result. The
// subtitle, the label and the status each have their own ranking: with speaking and listening both
// true, the subtitle reads "Respondiendo" while the label reads "Escuchando".
InvoiceVoiceSheetDisplay InvoiceVoiceSheet::derive(const InvoiceVoiceState& voice, const PosState& sale,
                                                   bool listening, bool speaking) {
  InvoiceVoiceSheetDisplay shown;
  // A sale being quoted does not clear this flag. It sets processing instead, which makes the
  // controls busy and so still keeps the microphone from being used.
  shown.maySpeak = !voice.isProcessing && !invoice_voice_step::blocksUserInput(voice.step) && !sale.isCreatingInvoice;
  shown.processing =
      voice.isProcessing || voice.step == InvoiceVoiceStep::processing || sale.isQuoting || sale.isCreatingInvoice;

  if (speaking) {
    shown.subtitle = QStringLiteral("Respondiendo");
  } else if (listening) {
    shown.subtitle = QStringLiteral("Te estoy escuchando");
  } else if (sale.isCreatingInvoice) {
    shown.subtitle = QStringLiteral("Generando factura");
  } else if (sale.isQuoting) {
    shown.subtitle = QStringLiteral("Calculando valores");
  } else {
    shown.subtitle = stepSubtitle(voice.step);
  }

  // Collects errors from both the conversation and the sale. The label tests completion before
  // this flag and the status tests it after, so a completed step with a sale error reads
  // "Completado" with the error status.
  const bool failed = voice.hasError() || voice.step == InvoiceVoiceStep::error || sale.hasError();
  if (listening) {
    shown.statusLabel = QStringLiteral("Escuchando");
  } else if (speaking) {
    shown.statusLabel = QStringLiteral("Hablando");
  } else if (sale.isCreatingInvoice) {
    shown.statusLabel = QStringLiteral("Generando");
  } else if (sale.isQuoting || voice.isProcessing || voice.step == InvoiceVoiceStep::processing) {
    shown.statusLabel = QStringLiteral("Procesando");
  } else if (voice.step == InvoiceVoiceStep::completed) {
    shown.statusLabel = QStringLiteral("Completado");
  } else if (failed) {
    shown.statusLabel = QStringLiteral("Error");
  } else {
    shown.statusLabel = QStringLiteral("Listo");
  }

  if (listening) {
    shown.status = InvoiceVoiceStatusType::listening;
  } else if (failed) {
    shown.status = InvoiceVoiceStatusType::error;
  } else if (voice.step == InvoiceVoiceStep::completed) {
    shown.status = InvoiceVoiceStatusType::completed;
  } else if (speaking || shown.processing) {
    // If none of the branches applies, the status keeps the default of InvoiceVoiceSheetDisplay.
    shown.status = InvoiceVoiceStatusType::processing;
  }

  // The conversation's own message wins over the sale's, and the general sentence is used just for
  // an error step that brought neither. Messages made of spaces count as absent.
  if (const QString own = trimmedMessage(voice.errorMessage); !own.isEmpty()) {
    shown.errorMessage = own;
  } else if (const QString sales = trimmedMessage(sale.errorMessage); !sales.isEmpty()) {
    shown.errorMessage = sales;
  } else if (voice.step == InvoiceVoiceStep::error) {
    shown.errorMessage = QStringLiteral("Ocurrió un problema durante la facturación.");
  }
  // Speaking makes the controls busy as well, so a press cannot open a turn while an answer is
  // being said.
  shown.busy = shown.processing || speaking;
  shown.enabled = shown.maySpeak && !speaking;
  return shown;
}

double InvoiceVoiceSheet::calibratedLevel(double raw) {
  // Written as a negation so that NaN gives 0 too, along with zero and negative levels.
  if (!(raw > 0)) return 0;
  // Levels up to 1 are taken as they are and larger ones divided by ten: 0.4 stays 0.4, 5 becomes
  // 0.5, and 14 is capped at 1.
  return std::clamp(raw > 1 ? raw / 10 : raw, 0.0, 1.0);
}

void InvoiceVoiceSheet::watchForSound() {
  // A negative value marks that this turn has no reading yet.
  lastRawLevel_ = -1;
  soundWatch_ = clock_->startTimer(kNoSoundAfter, [self = QPointer<InvoiceVoiceSheet>(this)] {
    // The timer only shows a message; the turn stays open, and sound arriving later clears the
    // message again.
    if (!self || !self->open() || !self->listening_) return;
    self->speechError_ = kNoSoundMessage;
    self->render();
  });
}

// The single place that passes state to the three child widgets. Code that changes a flag calls it
// afterwards, and it does nothing before the sheet is bound.
void InvoiceVoiceSheet::render() {
  if (!container_) return;
  // Only an open turn is watched for sound.
  if (!listening_) soundWatch_.reset();
  const InvoiceVoiceState& voiceState = voice()->state();
  const PosState& sale = container_->read(posProvider)->state();
  const InvoiceVoiceSheetDisplay shown = derive(voiceState, sale, listening_, speaking_);
  header_->setValues(QStringLiteral("Facturación por voz"), shown.subtitle, shown.statusLabel, shown.processing);
  view_->setValues({.recognizedText = recognizedText_,
                    .status = shown.status,
                    .listening = listening_,
                    .speaking = speaking_,
                    .soundLevel = soundLevel_,
                    .processing = shown.processing,
                    .errorMessage = speechError_.isEmpty() ? shown.errorMessage : std::optional<QString>(speechError_),
                    .answer = trimmedMessage(voiceState.assistantMessage)});
  controls_->setValues(listening_, shown.busy, shown.enabled);
}

void InvoiceVoiceSheet::showSpeechMessage(const QString& message) {
  lastMessage_ = message;
  AppSnackBar::hideCurrent(this);
  AppSnackBar::show(this, {.message = message});
}

void InvoiceVoiceSheet::onVoiceStateChanged(const InvoiceVoiceState& next) {
  if (closing_) return;
  const bool askedBefore = previous_ && previous_->requestOpenConfirmation;
  const QString before = previous_ ? trimmedMessage(previous_->assistantMessage) : QString();
  // Replaced before anything else runs, after the two old values needed below were taken out of
  // it.
  previous_ = next;
  render();
  const QPointer<InvoiceVoiceSheet> self(this);
  // Acts on the change from false to true, so further states that still carry the request open
  // nothing more. The return also leaves an answer in the same state unspoken.
  if (next.requestOpenConfirmation && !askedBefore) {
    QTimer::singleShot(0, this, [self] {
      if (self) runDetached(openConfirmation(self));
    });
    return;
  }
  const QString message = trimmedMessage(next.assistantMessage);
  // Each new answer is said, the same words again too; a change that keeps
  // the answer says nothing.
  if (message.isEmpty() || message == before) return;
  // Put off to the event loop, so the notifier finishes its state change before the speech begins.
  QTimer::singleShot(0, this, [self, message] {
    if (self) runDetached(speak(self, message));
  });
}

void InvoiceVoiceSheet::requestClose() { runDetached(close(QPointer<InvoiceVoiceSheet>(this))); }

QCoro::Task<> InvoiceVoiceSheet::startListening() { return listen(QPointer<InvoiceVoiceSheet>(this)); }
QCoro::Task<> InvoiceVoiceSheet::stopListening() {
  // The cashier ending a turn still opening: it ends once it opens. (An
  // answer spoken meanwhile stops only an open turn.)
  if (startingToListen_) stopAsked_ = true;
  return stop(QPointer<InvoiceVoiceSheet>(this));
}

// Opens one turn: it silences the voice, prepares the recogniser, loads the vocabulary, resets the
// turn's state and then listens. startingToListen_ guards the whole stretch, because listening_ is
// still false during the first awaits. A path that leaves while the sheet lives has to clear it,
// or no later turn could start.
QCoro::Task<> InvoiceVoiceSheet::listen(QPointer<InvoiceVoiceSheet> self) {
  if (!self || self->closing_ || self->startingToListen_ || self->listening_ || !self->container_) co_return;
  if (refusesInput(self->voice()->state(), self->container_->read(posProvider)->state())) co_return;
  self->startingToListen_ = true;
  self->stopAsked_ = false;
  // The local share keeps the recogniser alive across the awaits, even if the sheet is destroyed.
  const std::shared_ptr<SpeechRecognizer> recognizer = self->recognizer_;
  try {
    if (self->speaking_) co_await stopSpeaking(self);
    if (!self) co_return;
    co_await initializeSpeech(self);
    if (!self || !self->speechAvailable_ || self->closing_) {
      if (self) self->startingToListen_ = false;
      co_return;
    }
    // Each turn hears the sale's words and the names loaded when the sheet
    // opened. A tap let go while they still load keeps its turn; a hold let
    // go, or a second tap, meanwhile starts none.
    QCoro::Task<SpeechVocabulary> reading = saleVocabulary(self->container_);
    const SpeechVocabulary vocabulary = co_await std::move(reading);
    if (!self || self->closing_ || !self->container_ || self->stopAsked_) {
      if (self) self->startingToListen_ = false;
      co_return;
    }
    recognizer->setVocabulary(vocabulary);
    // Ends a session left open before this turn's handlers are passed in.
    if (recognizer->isListening()) co_await recognizer->cancel();
    if (!self) co_return;
    // The last turn's words, error and submitted mark have to go before listen() runs, because
    // results may arrive while it is still awaited.
    self->submitted_ = false;
    self->speechError_.clear();
    self->recognizedText_.clear();
    // Set before the microphone has really opened, so the display reacts at once. The check after
    // listen() takes it back if no session came about.
    self->listening_ = true;
    self->soundLevel_ = 0;
    self->watchForSound();
    self->render();
    SpeechListenOptions options;
    options.listenFor = kListenFor;
    options.pauseFor = kPauseFor;
    options.partialResults = true;
    options.onDeviceOnly = false;
    // Short answers, as a confirmation is, rather than dictation.
    options.dictation = false;
    options.autoPunctuation = true;
    options.hapticFeedback = false;
    options.cancelOnError = true;
    const SpeechRecognizer::ResultHandler onResult = [self](const SpeechRecognitionResult& result) {
      if (self) self->onSpeechResult(result);
    };
    const SpeechRecognizer::SoundLevelHandler onLevel = [self](double level) {
      if (self) self->onSoundLevelChange(level);
    };
    co_await recognizer->listen(onResult, onLevel, options);
    if (!self) co_return;
    // Ended while the microphone opened: the turn ends as soon as it is open.
    if (self->stopAsked_ && recognizer->isListening()) {
      self->startingToListen_ = false;
      co_await stop(self);
      co_return;
    }
    if (!recognizer->isListening() && self->listening_) {
      self->listening_ = false;
      self->soundLevel_ = 0;
      self->render();
    }
  } catch (const std::exception& error) {
    logLine("InvoiceVoice Speech listen error: ", QString::fromUtf8(error.what()));
    // Undoes the early listening state, so the controls do not go on showing a turn that never
    // opened.
    if (self) {
      self->listening_ = false;
      self->soundLevel_ = 0;
      self->render();
      self->showSpeechMessage(QStringLiteral("No fue posible iniciar el reconocimiento de voz."));
    }
  }
  if (self) self->startingToListen_ = false;
}

// Runs at the start of each turn: first the permissions, then the recogniser. The outcome is left
// in speechAvailable_, which listen() checks afterwards. Overlapping calls return at once through
// initializingSpeech_.
QCoro::Task<> InvoiceVoiceSheet::initializeSpeech(QPointer<InvoiceVoiceSheet> self) {
  if (!self || self->initializingSpeech_) co_return;
  self->initializingSpeech_ = true;
  const std::shared_ptr<SpeechRecognizer> recognizer = self->recognizer_;
  try {
    const std::optional<QString> missing = co_await requestVoicePermissions();
    if (!self) co_return;
    // The optional holds the text to show the cashier, and an empty one means that nothing is
    // missing.
    if (missing) {
      self->speechAvailable_ = false;
      self->showSpeechMessage(*missing);
      self->initializingSpeech_ = false;
      co_return;
    }
    // The recogniser is shared and can outlive the sheet, so both handlers check the guarded
    // pointer before they use it.
    const SpeechRecognizer::ErrorHandler onError = [self](const SpeechRecognitionError& error) {
      logLine("InvoiceVoice Speech error: ",
              error.message + QStringLiteral(" permanent=") + (error.permanent ? u"true"_qs : u"false"_qs));
      if (self) self->onSpeechError(error);
    };
    const SpeechRecognizer::StatusHandler onStatus = [self](const QString& status) {
      logLine("InvoiceVoice Speech status: ", status);
      if (self) self->onSpeechStatus(status);
    };
    const bool available = co_await recognizer->initialize(onError, onStatus);
    if (!self) co_return;
    self->speechAvailable_ = available;
    if (!available) self->showSpeechMessage(QStringLiteral("El reconocimiento de voz no está disponible en este dispositivo."));
  } catch (const std::exception& error) {
    logLine("InvoiceVoice Speech initialization error: ", QString::fromUtf8(error.what()));
    if (self) self->showSpeechMessage(QStringLiteral("No fue posible inicializar el reconocimiento de voz."));
  }
  if (self) self->initializingSpeech_ = false;
}

// Receives partial and final results alike. New words are shown at once, but a turn acts one time
// at most: submitted_ is set before the decision, so a repeated final result changes nothing.
void InvoiceVoiceSheet::onSpeechResult(const SpeechRecognitionResult& result) {
  if (!open()) return;
  const QString words = result.recognizedWords.trimmed();
  logLine("InvoiceVoice recognized: ", QStringLiteral("%1 caracteres final=%2 confianza=%3")
                                           .arg(words.size())
                                           .arg(result.finalResult ? u"true"_qs : u"false"_qs)
                                           .arg(result.confidence, 0, 'f', 2));
  if (!words.isEmpty() && words != recognizedText_) {
    recognizedText_ = words;
    render();
  }
  // Only a final result the recogniser is sure of acts; partial words are
  // only shown.
  if (!result.finalResult || submitted_) return;
  submitted_ = true;
  const std::shared_ptr<InvoiceVoiceNotifier> voice = this->voice();
  // The copy carries the trimmed words, so the check and the submission judge the same text.
  SpeechRecognitionResult heard = result;
  heard.recognizedWords = words;
  if (!voice || !InvoiceVoiceHearing::mayAct(heard, voice->readingOf(words), voice->awaitsYesOrNo())) {
    answerNotUnderstood();
    return;
  }
  // How sure the recogniser was travels with the words, for the notifier to weigh.
  scheduleSubmit(words, InvoiceVoiceHearing::heardForSure(heard));
}

void InvoiceVoiceSheet::answerNotUnderstood() {
  logLine("InvoiceVoice not understood");
  // The notifier is told and decides on the reply; an answer it sets comes back through
  // onVoiceStateChanged() like any other.
  if (const std::shared_ptr<InvoiceVoiceNotifier> voice = this->voice()) voice->notUnderstood();
}

void InvoiceVoiceSheet::onSpeechStatus(const QString& status) {
  if (!open()) return;
  // Lower case lets "notListening" and "notlistening" match the same test. Statuses other than the
  // three named here are ignored.
  const QString state = status.toLower();
  if (state == QLatin1String("listening")) {
    if (!listening_) {
      listening_ = true;
      render();
    }
    return;
  }
  if (state != QLatin1String("done") && state != QLatin1String("notlistening")) return;
  if (listening_) {
    listening_ = false;
    soundLevel_ = 0;
    render();
  }
  // Words heard but never settled on (the recogniser found no match) are
  // not acted on: the cashier is asked to repeat.
  if (!recognizedText_.trimmed().isEmpty() && !submitted_) {
    submitted_ = true;
    answerNotUnderstood();
  }
}

void InvoiceVoiceSheet::onSpeechError(const SpeechRecognitionError& error) {
  if (!open()) return;
  listening_ = false;
  soundLevel_ = 0;
  // Speech the recogniser could not match is a sentence not understood.
  if (!error.permanent && !submitted_ && !recognizedText_.trimmed().isEmpty()) {
    submitted_ = true;
    render();
    answerNotUnderstood();
    return;
  }
  // Stays in the view until the next turn clears it, while the snack bar shows it once more.
  speechError_ = SpeechErrorText::of(error.message);
  render();
  showSpeechMessage(speechError_);
}

void InvoiceVoiceSheet::onSoundLevelChange(double level) {
  if (!open() || !listening_) return;
  // A level that moves is sound arriving; a microphone that is muted or
  // gives nothing keeps it flat.
  // Once sound came, the turn has a microphone: the flat level after the
  // speaker stops, while the recogniser settles, is silence, not a fault.
  const double previous = std::exchange(lastRawLevel_, level);
  if (previous >= 0 && std::abs(level - previous) > 1e-6) {
    soundWatch_.reset();
    if (speechError_ == kNoSoundMessage) {
      speechError_.clear();
      render();
    }
  }
  const double shown = calibratedLevel(level);
  // Tiny changes are not worth a render. The comparison is with the last level shown, so slow
  // drifts still get through: from 0.50, a level of 0.51 is skipped but 0.53 is drawn.
  if (std::abs(shown - soundLevel_) < 0.02) return;
  soundLevel_ = shown;
  render();
}

void InvoiceVoiceSheet::scheduleSubmit(const QString& text, bool heardForSure) {
  // Submitting stops the recogniser, so it waits until the recogniser's own callback has returned.
  QTimer::singleShot(0, this, [self = QPointer<InvoiceVoiceSheet>(this), text, heardForSure] {
    if (self) runDetached(submitRecognizedSpeech(self, text, heardForSure));
  });
}

// May be called with no turn open: the recogniser is stopped only if it listens, and the display
// is reset only if something is left to reset. Both submitting and speaking rely on that.
QCoro::Task<> InvoiceVoiceSheet::stop(QPointer<InvoiceVoiceSheet> self) {
  if (!self) co_return;
  const std::shared_ptr<SpeechRecognizer> recognizer = self->recognizer_;
  if (recognizer && recognizer->isListening()) {
    try {
      // The recogniser then delivers its final result, which submits the turn.
      co_await recognizer->stop();
    } catch (const std::exception& error) {
      logLine("InvoiceVoice Speech stop error: ", QString::fromUtf8(error.what()));
    }
  }
  if (!self) co_return;
  // The status handler may have done this during the await. If no status came, or stopping failed,
  // the display is put right here.
  if (self->listening_ || self->soundLevel_ != 0) {
    self->listening_ = false;
    self->soundLevel_ = 0;
    self->render();
  }
}

// The text is taken by value, because a reference could dangle once the coroutine suspends.
QCoro::Task<> InvoiceVoiceSheet::submitRecognizedSpeech(QPointer<InvoiceVoiceSheet> self, QString text,
                                                        bool heardForSure) {
  text = text.trimmed();
  if (!self || text.isEmpty() || self->closing_) co_return;
  co_await stop(self);
  if (!self || self->closing_ || !self->container_) co_return;
  const std::shared_ptr<InvoiceVoiceNotifier> voice = self->voice();
  // Checked again after the await: an invoice that started being created meanwhile makes these
  // words be dropped.
  if (refusesInput(voice->state(), self->container_->read(posProvider)->state())) co_return;
  logLine("InvoiceVoice submitting speech: ", QStringLiteral("%1 caracteres").arg(text.size()));
  try {
    co_await voice->submit(text, heardForSure);
  } catch (const std::exception& error) {
    logLine("InvoiceVoice speech submit error: ", QString::fromUtf8(error.what()));
    if (self) self->showSpeechMessage(QStringLiteral("Reconocí tu voz, pero ocurrió un error al procesarla."));
  }
}

// Says one answer, if spoken responses are on and the output works. It sets up the output on first
// use, closes the microphone, cuts off what is still being said and then queues the text. An
// exception on the way ends in failOutput().
QCoro::Task<> InvoiceVoiceSheet::speak(QPointer<InvoiceVoiceSheet> self, QString text) {
  if (!self || !self->container_) co_return;
  QCoro::Task<bool> reading = voiceResponsesOn(self->container_->read(assistantVoiceResponsesProvider));
  const bool on = co_await std::move(reading);
  text = text.trimmed();
  // Tested after reading the setting, since the sheet can close or the output can fail during that
  // wait.
  if (!on || !self || text.isEmpty() || self->closing_ || self->outputFailed_) co_return;
  if (!self->outputReady_) {
    co_await initializeTts(self);
    if (!self || !self->outputReady_) co_return;
  }
  // The microphone closes before the voice starts, so that the recogniser does not take the answer
  // for the cashier's words.
  co_await stop(self);
  if (!self || self->closing_) co_return;
  self->lastSpoken_ = text;
  const std::shared_ptr<TextToSpeechEngine> engine = self->engine_;
  Clock& clock = *self->clock_;
  logLine("InvoiceVoice speaking: ", QStringLiteral("%1 caracteres").arg(text.size()));
  try {
    QCoro::Task<> stopping = engine->stop();
    QCoro::Task<> stopped = awaitWithin(clock, kOutputLimit, std::move(stopping), QStringLiteral("stop"), engine);
    co_await std::move(stopped);
    if (!self) co_return;
    // Set before the engine reports its start, so the controls are already busy while the text is
    // being queued.
    self->speaking_ = true;
    self->render();
    QCoro::Task<QVariant> speaking = engine->speak(text);
    QCoro::Task<QVariant> spoken = awaitWithin(clock, kOutputLimit, std::move(speaking), QStringLiteral("speak"), engine);
    co_await std::move(spoken);
    // The words are queued; the output says when it has said them. One that
    // never does (no audio device, a service that hangs) ends its turn here.
    if (self && self->speaking_) {
      self->speechWatch_ = clock.startTimer(outputTimeFor(text), [self] {
        if (self && self->speaking_) self->failOutput();
      });
    }
  } catch (const std::exception& error) {
    logLine("InvoiceVoice TTS speak error: ", QString::fromUtf8(error.what()));
    if (self) self->failOutput();
  }
}

// The allowance grows with the text, so a long answer is not mistaken for a hang: 40 characters
// get kOutputLimit plus 40 times kOutputPerCharacter.
std::chrono::milliseconds InvoiceVoiceSheet::outputTimeFor(const QString& text) {
  return kOutputLimit + kOutputPerCharacter * text.size();
}

// Gives up on the voice for as long as this sheet lives, as nothing sets outputFailed_ back. Later
// answers then return early in speak() and are only shown.
void InvoiceVoiceSheet::failOutput() {
  logLine("InvoiceVoice TTS gave no answer");
  // The null recogniser keeps the microphone out of this; only the voice is stopped.
  runDetached(quietStop(nullptr, engine_));
  speechWatch_.reset();
  outputFailed_ = true;
  speaking_ = false;
  render();
  if (open()) showSpeechMessage(QStringLiteral("La voz no responde: las respuestas se muestran en pantalla."));
}

QCoro::Task<> InvoiceVoiceSheet::initializeTts(QPointer<InvoiceVoiceSheet> self) {
  if (!self || self->outputInitializing_ || self->outputReady_) co_return;
  self->outputInitializing_ = true;
  const std::shared_ptr<TextToSpeechEngine> engine = self->engine_;
  try {
    // A flag carries the failure out of the handler, because C++ does not allow co_await inside a
    // catch block.
    bool ecuador = true;
    try {
      co_await engine->setLanguage(QStringLiteral("es-EC"));
    } catch (const std::exception&) {
      ecuador = false;
    }
    if (!ecuador) co_await engine->setLanguage(QStringLiteral("es-ES"));
    co_await engine->setSpeechRate(0.48);
    co_await engine->setPitch(1.0);
    co_await engine->setVolume(1.0);
    // An engine that refuses this setting can still speak, so the failure is passed over and the
    // set-up goes on.
    try {
      co_await engine->awaitSpeakCompletion(false);
    } catch (const std::exception&) {
    }
    // Shared by the four handlers below. It ignores reports that change nothing, and a late start
    // after the output was given up, which would otherwise leave the controls busy with no watch
    // running.
    const auto speaking = [self](bool on) {
      if (!self || !self->open() || self->speaking_ == on || (on && self->outputFailed_)) return;
      if (!on) self->speechWatch_.reset();
      self->speaking_ = on;
      self->render();
    };
    TextToSpeechHandlers handlers;
    handlers.onStart = [speaking] { speaking(true); };
    handlers.onCompletion = [speaking] { speaking(false); };
    handlers.onCancel = [speaking] { speaking(false); };
    handlers.onError = [speaking](const QString& message) {
      logLine("InvoiceVoice TTS error: ", message);
      speaking(false);
    };
    engine->setHandlers(std::move(handlers));
    // Set after the handlers are in place, so speak() never queues text whose end nobody would
    // report.
    if (self) self->outputReady_ = true;
    logLine("InvoiceVoice TTS initialized");
  } catch (const std::exception& error) {
    logLine("InvoiceVoice TTS initialization error: ", QString::fromUtf8(error.what()));
    // No message is shown here; speak() sees that the output is not ready and leaves the answer on
    // the screen.
    if (self) self->outputFailed_ = true;
  }
  if (self) self->outputInitializing_ = false;
}

// Silences the voice before a turn opens. The wait is limited, and an engine that fails to stop is
// marked as failed, but the turn goes on either way.
QCoro::Task<> InvoiceVoiceSheet::stopSpeaking(QPointer<InvoiceVoiceSheet> self) {
  if (!self) co_return;
  if (!self->outputFailed_) {
    const std::shared_ptr<TextToSpeechEngine> engine = self->engine_;
    try {
      QCoro::Task<> stopping = engine->stop();
      QCoro::Task<> stopped = awaitWithin(*self->clock_, kOutputLimit, std::move(stopping), QStringLiteral("stop"), engine);
      co_await std::move(stopped);
    } catch (const std::exception& error) {
      logLine("InvoiceVoice TTS stop error: ", QString::fromUtf8(error.what()));
      if (self) self->outputFailed_ = true;
    }
  }
  // Cleared here too, in case the engine sent no cancel report; if it did, the flag is already
  // false.
  if (self && self->speaking_) {
    self->speechWatch_.reset();
    self->speaking_ = false;
    self->render();
  }
}

QCoro::Task<> InvoiceVoiceSheet::openConfirmation(QPointer<InvoiceVoiceSheet> self) {
  if (!self || self->closing_) co_return;
  // Set before the first await, so a close request or a further state change during the cleanup
  // starts nothing alongside it.
  self->closing_ = true;
  const std::shared_ptr<SpeechRecognizer> recognizer = self->recognizer_;
  const std::shared_ptr<TextToSpeechEngine> engine = self->outputFailed_ ? nullptr : self->engine_;
  try {
    if (recognizer->isListening()) co_await recognizer->cancel();
    if (engine) co_await engine->stop();
  } catch (const std::exception& error) {
    logLine("InvoiceVoice open confirmation cleanup error: ", QString::fromUtf8(error.what()));
  }
  // If the sheet was hidden meanwhile, the request is left unconsumed and no confirmation is asked
  // for.
  if (!self || !self->isVisible()) co_return;
  // Consumed before the signal, because the receiver closes the sheet. Otherwise the request would
  // still stand in the notifier, which outlives this sheet.
  self->voice()->consumeOpenConfirmationRequest();
  emit self->closeRequested(true);
}

// The way out without a confirmation. The first caller sets closing_ and later ones return, so the
// signal goes out once.
QCoro::Task<> InvoiceVoiceSheet::close(QPointer<InvoiceVoiceSheet> self) {
  if (!self || self->closing_) co_return;
  self->closing_ = true;
  const std::shared_ptr<SpeechRecognizer> recognizer = self->recognizer_;
  const std::shared_ptr<TextToSpeechEngine> engine = self->outputFailed_ ? nullptr : self->engine_;
  try {
    if (recognizer && recognizer->isListening()) co_await recognizer->cancel();
    if (engine) co_await engine->stop();
  } catch (const std::exception& error) {
    logLine("InvoiceVoice close error: ", QString::fromUtf8(error.what()));
  }
  // Reached after a failed cleanup as well, so an engine that throws cannot keep the sheet open.
  if (self) emit self->closeRequested(false);
}

}  // namespace tallora
