/*
 * Joins the segments of several recogniser runs into one text per press. `startListening`
 * initialises, clears the previous turn and calls `nativeStart`; results fill the open segment,
 * and a pause or passing error commits it and schedules `restartAfterPause`, which starts the
 * recogniser again. `stopListening` waits for late results, commits the last segment and returns
 * the joined text. The flags `turnOn_`, `stopping_` and `restartPending_` decide whether a
 * callback may restart, and are read again after waits because another call may have run
 * meanwhile. Coroutines hold a QPointer to the service and their own share of the recogniser, so
 * they can finish when the service is gone.
 */
#include "core/speech/assistant_speech_service.h"

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/security/voice_permissions.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tallora {
namespace {

using namespace std::chrono_literals;

const QString kUnavailableMessage = QStringLiteral("El reconocimiento de voz no está disponible en este dispositivo.");
const QString kMicrophoneMessage = QStringLiteral(
    "No se pudo iniciar el micrófono. Revisa los permisos de micrófono y reconocimiento de voz y vuelve a intentarlo.");

constexpr auto kRecognizerInitializePoll = 50ms;
constexpr auto kStartPoll = 40ms;
constexpr auto kStartLimit = 2000ms;
constexpr auto kRestartDelay = 180ms;
constexpr auto kSettlePoll = 40ms;
constexpr auto kSettleQuiet = 220ms;
constexpr auto kSettleLimit = 900ms;

// Lower case with runs of whitespace collapsed, so "Hola  Mundo" and "hola mundo" compare equal;
// accents and punctuation still count.
QString normalized(const QString& text) { return text.toLower().simplified(); }

// Whether `committed` already ends with `segment`, so appending would repeat it.
bool endsWithSegment(const QString& committed, const QString& segment) {
  // With "voy a casa" committed, the segment "Casa" counts as already there. An empty segment
  // would match everything, so callers rule it out first.
  return normalized(committed).endsWith(normalized(segment));
}

qint64 elapsedMs(const QDateTime& since, const QDateTime& now) { return since.msecsTo(now); }

}  // namespace

AssistantSpeechService::AssistantSpeechService(std::shared_ptr<SpeechRecognizer> recognizer, Clock& clock,
                                               QObject* parent)
    : QObject(parent), recognizer_(std::move(recognizer)), clock_(clock) {}

AssistantSpeechService::~AssistantSpeechService() = default;

// Stays true in the gaps between two recogniser runs of one turn, because `turnOn_` is not cleared
// by a pause.
bool AssistantSpeechService::isListening() const { return turnOn_ || recognizer_->isListening(); }

void AssistantSpeechService::setVocabulary(const SpeechVocabulary& vocabulary) {
  if (!disposed_) recognizer_->setVocabulary(vocabulary);
}

QCoro::Task<bool> AssistantSpeechService::initialize() {
  if (disposed_) co_return false;
  const QPointer<AssistantSpeechService> self(this);
  // Copied out of the member so that the polling loop does not read `this` after a sleep during
  // which the service may have been destroyed.
  Clock& clock = clock_;
  if (initializing_) {
    while (self && self->initializing_ && !self->disposed_) co_await sleepFor(clock, kRecognizerInitializePoll);
    if (!self) co_return false;
    const bool available = available_;
    co_return available;
  }
  initializing_ = true;
  QCoro::Task<bool> running = runInitialize();
  const bool available = co_await std::move(running);
  // Failures of the permission request and the recogniser are turned into false inside
  // `runInitialize`, so the flag is cleared after those too. Left set, it would keep later callers
  // polling.
  if (self) initializing_ = false;
  co_return available;
}

// A missing permission or a recogniser that answers no ends in `unavailable`; an exception ends in
// `error`. In each case `lastError_` is set before the state is published, so a listener can read
// the reason.
QCoro::Task<bool> AssistantSpeechService::runInitialize() {
  const QPointer<AssistantSpeechService> self(this);
  const std::shared_ptr<SpeechRecognizer> recognizer = recognizer_;
  lastError_.reset();
  publishState(AssistantSpeechState::initializing);
  std::exception_ptr failure;
  try {
    const std::optional<QString> refusal = co_await requestVoicePermissions();
    if (!self || disposed_) co_return false;
    lastError_ = refusal;
    if (refusal) {
      available_ = false;
      publishState(AssistantSpeechState::unavailable);
      co_return false;
    }
    // The recogniser is shared and may outlive the service, so the handlers hold a weak pointer
    // and do nothing once it is null.
    SpeechRecognizer::ErrorHandler onError = [self](const SpeechRecognitionError& error) {
      if (self) self->onError(error);
    };
    SpeechRecognizer::StatusHandler onStatus = [self](const QString& status) {
      if (self) self->onStatus(status);
    };
    QCoro::Task<bool> initializing = recognizer->initialize(std::move(onError), std::move(onStatus));
    const bool available = co_await std::move(initializing);
    if (!self || disposed_) co_return false;
    available_ = available;
    if (available) {
      publishState(AssistantSpeechState::ready);
      co_return true;
    }
    lastError_ = kUnavailableMessage;
    publishState(AssistantSpeechState::unavailable);
    co_return false;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || disposed_) co_return false;
  available_ = false;
  lastError_ = describeError(failure);
  publishState(AssistantSpeechState::error);
  co_return false;
}

QCoro::Task<bool> AssistantSpeechService::startListening() {
  if (disposed_) co_return false;
  // If one start takes turn 1 and a second takes turn 2 while initialisation runs, the first then
  // finds `turn_` at 2 and returns false; only the second goes on.
  const quint64 turn = ++turn_;
  const QPointer<AssistantSpeechService> self(this);
  const std::shared_ptr<SpeechRecognizer> recognizer = recognizer_;
  QCoro::Task<bool> initializing = initialize();
  const bool available = co_await std::move(initializing);
  if (!self || !available || disposed_ || turn_ != turn) co_return false;
  // A turn already on is left as it is, including the text heard so far.
  if (turnOn_) co_return true;

  // The recogniser is running although no turn is on. It is cancelled so that its words do not
  // land in the new turn, and a failure to cancel does not prevent the start.
  if (recognizer->isListening()) {
    try {
      co_await recognizer->cancel();
    } catch (...) {
    }
    if (!self || disposed_ || turn_ != turn) co_return false;
  }

  listenOptions_ = SpeechListenOptions{};
  lastEmittedText_.clear();
  committedText_.clear();
  currentSegment_.clear();
  segmentFinal_ = false;
  segmentConfidence_ = 1.0;
  // Confidences are combined with a minimum, so 1.0 is the neutral start: the first committed
  // segment sets the real value.
  turnConfidence_ = 1.0;
  segmentWordConfidences_.clear();
  committedWordConfidences_.clear();
  lastError_.reset();
  turnOn_ = true;
  stopping_ = false;
  restartPending_ = false;
  resultCount_ = 0;
  resetLevel();
  publishText(QString());
  publishLevel(0);
  publishState(AssistantSpeechState::listening);

  const bool started = co_await nativeStart();
  if (!self) co_return false;
  if (!started) {
    turnOn_ = false;
    co_return false;
  }
  co_return true;
}

// Starts one recogniser run within the current turn. The end of `listen` is not taken as proof
// that the microphone is open, so `isListening` is polled until it says yes or the limit passes.
// The open segment is cleared here, which is why a restart has to commit it first; the committed
// text stays.
QCoro::Task<bool> AssistantSpeechService::nativeStart() {
  if (disposed_ || !turnOn_ || stopping_ || nativeStartRunning_) co_return false;
  nativeStartRunning_ = true;
  const QPointer<AssistantSpeechService> self(this);
  const std::shared_ptr<SpeechRecognizer> recognizer = recognizer_;
  Clock& clock = clock_;
  // The outcome is only noted inside the try block and published after `nativeStartRunning_` is
  // cleared, so a listener reacting to the state does not find a start still marked as running.
  enum class Outcome { started, gaveUp, timedOut };
  Outcome outcome = Outcome::gaveUp;
  std::exception_ptr failure;
  try {
    if (recognizer->isListening()) {
      nativeStartRunning_ = false;
      co_return true;
    }
    currentSegment_.clear();
    segmentWordConfidences_.clear();
    SpeechRecognizer::ResultHandler onResult = [self](const SpeechRecognitionResult& result) {
      if (self) self->onResult(result);
    };
    SpeechRecognizer::SoundLevelHandler onLevel = [self](double level) {
      if (self) self->onSoundLevel(level);
    };
    // Taken before `listen`, so the time that call needs counts towards the limit: if it takes
    // 1500 ms, about 500 ms of polling remain.
    const QDateTime requested = clock.now();
    QCoro::Task<> listening = recognizer->listen(std::move(onResult), std::move(onLevel), listenOptions_);
    co_await std::move(listening);
    if (!self) co_return false;
    while (!recognizer->isListening() && !disposed_ && turnOn_ && !stopping_ &&
           elapsedMs(requested, clock.now()) < kStartLimit.count()) {
      co_await sleepFor(clock, kStartPoll);
      if (!self) co_return false;
    }
    // The turn ended while the recogniser was starting. Without this cancel the microphone could
    // open with no turn to own it. Nothing is published for this outcome, as the call that ended
    // the turn reports its own state.
    if (disposed_ || !turnOn_ || stopping_) {
      co_await recognizer->cancel();
      outcome = Outcome::gaveUp;
    } else if (recognizer->isListening()) {
      outcome = Outcome::started;
    } else {
      // Cleared before the cancel, so that a "done" status sent in response does not schedule a
      // restart.
      turnOn_ = false;
      lastError_ = kMicrophoneMessage;
      co_await recognizer->cancel();
      outcome = Outcome::timedOut;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return false;
  nativeStartRunning_ = false;
  if (failure) {
    if (disposed_) co_return false;
    lastError_ = describeError(failure);
    turnOn_ = false;
    publishState(AssistantSpeechState::error);
    co_return false;
  }
  switch (outcome) {
    case Outcome::started:
      publishState(AssistantSpeechState::listening);
      co_return true;
    case Outcome::timedOut:
      publishState(AssistantSpeechState::error);
      co_return false;
    case Outcome::gaveUp:
      break;
  }
  co_return false;
}

// One pause can be reported more than once, for example as "notListening" and then "done". The
// pending flag folds such reports into a single restart.
void AssistantSpeechService::scheduleRestart() {
  if (disposed_ || !turnOn_ || stopping_ || restartPending_) return;
  restartPending_ = true;
  runDetached(restartAfterPause());
}

QCoro::Task<> AssistantSpeechService::restartAfterPause() {
  const QPointer<AssistantSpeechService> self(this);
  const std::shared_ptr<SpeechRecognizer> recognizer = recognizer_;
  co_await sleepFor(clock_, kRestartDelay);
  if (!self) co_return;
  if (disposed_ || !turnOn_ || stopping_) {
    restartPending_ = false;
    co_return;
  }
  try {
    // Words may still arrive during the delay, and `nativeStart` clears the open segment, so they
    // are committed now.
    commitSegment();
    if (recognizer->isListening()) {
      try {
        co_await recognizer->stop();
      } catch (...) {
      }
      if (!self) co_return;
    }
    if (!disposed_ && turnOn_ && !stopping_) co_await nativeStart();
  } catch (...) {
    // Without this the flag would stay set and block later restarts in the same turn. The
    // exception itself goes on to the detached runner.
    if (self) self->restartPending_ = false;
    throw;
  }
  if (self) restartPending_ = false;
}

QCoro::Task<std::optional<QString>> AssistantSpeechService::stopListening() {
  // Raised even when nothing is listening, so a start still waiting for initialisation gives up.
  ++turn_;
  if (disposed_) co_return std::nullopt;
  const QPointer<AssistantSpeechService> self(this);
  const std::shared_ptr<SpeechRecognizer> recognizer = recognizer_;
  Clock& clock = clock_;

  // Reached, for instance, when a permanent error has already ended the turn: the words heard
  // before it are still returned. They stay stored until the next turn or a successful cancel
  // clears them.
  if (!turnOn_ && !recognizer->isListening()) {
    const QString text = lastEmittedText_.trimmed();
    resetLevel();
    publishLevel(0);
    if (!text.isEmpty()) {
      publishState(AssistantSpeechState::processing);
      co_return text;
    }
    publishState(AssistantSpeechState::ready);
    co_return std::nullopt;
  }

  turnOn_ = false;
  restartPending_ = false;
  // Set before the recogniser is asked to stop, so the status it sends in reply neither restarts
  // it nor publishes `ready` before the text is complete.
  stopping_ = true;
  publishState(AssistantSpeechState::processing);

  std::exception_ptr failure;
  try {
    if (recognizer->isListening()) {
      co_await recognizer->stop();
      if (!self) co_return std::nullopt;
    }
    // The recogniser may still deliver its last words: wait until they stop coming.
    const QDateTime waitStart = clock.now();
    QDateTime lastNewText = waitStart;
    // The counter rises only when the joined text changes, so a result repeating the same words
    // does not prolong the wait.
    quint64 seen = resultCount_;
    while (!disposed_) {
      if (resultCount_ != seen) {
        seen = resultCount_;
        lastNewText = clock.now();
      }
      const QDateTime now = clock.now();
      // With exact 40 ms polls, text arriving at 100 ms is noticed at 120 ms, and the wait ends at
      // the 360 ms poll, the first with 220 ms of quiet. Without new text it ends at 240 ms. Words
      // that keep coming are cut off by the 900 ms limit.
      if (elapsedMs(lastNewText, now) >= kSettleQuiet.count() || elapsedMs(waitStart, now) >= kSettleLimit.count()) {
        break;
      }
      co_await sleepFor(clock, kSettlePoll);
      if (!self) co_return std::nullopt;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return std::nullopt;
  if (failure) {
    lastError_ = describeError(failure);
    stopping_ = false;
    resetLevel();
    publishLevel(0);
    publishState(AssistantSpeechState::error);
    co_return std::nullopt;
  }

  // The last words are included even if the recogniser never made them final; they then bring the
  // turn's confidence down to 0.
  commitSegment();
  const QString text = fullText().trimmed();
  lastEmittedText_ = text;
  // Published directly, not through `publishIfNew`, so listeners get the closing text even when it
  // equals the last one.
  if (!text.isEmpty()) publishText(text);
  stopping_ = false;
  resetLevel();
  publishLevel(0);
  if (text.isEmpty()) {
    publishState(AssistantSpeechState::ready);
    co_return std::nullopt;
  }
  // The state stays at `processing` until the caller reports back through `completeProcessing`.
  publishState(AssistantSpeechState::processing);
  co_return text;
}

QCoro::Task<> AssistantSpeechService::cancelListening() {
  ++turn_;
  if (disposed_) co_return;
  const QPointer<AssistantSpeechService> self(this);
  const std::shared_ptr<SpeechRecognizer> recognizer = recognizer_;
  turnOn_ = false;
  restartPending_ = false;
  // Keeps status callbacks that arrive during the cancel from publishing `ready` early.
  stopping_ = true;
  std::exception_ptr failure;
  if (recognizer->isListening()) {
    try {
      co_await recognizer->cancel();
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return;
  }
  stopping_ = false;
  resetLevel();
  if (failure) {
    lastError_ = describeError(failure);
    publishLevel(0);
    publishState(AssistantSpeechState::error);
    co_return;
  }
  // Cleared after the wait, not before, because results may still come in while the recogniser
  // cancels.
  lastEmittedText_.clear();
  committedText_.clear();
  currentSegment_.clear();
  committedWordConfidences_.clear();
  segmentWordConfidences_.clear();
  publishText(QString());
  publishLevel(0);
  publishState(AssistantSpeechState::ready);
}

void AssistantSpeechService::completeProcessing() {
  if (!disposed_ && !turnOn_) publishState(AssistantSpeechState::ready);
}

QCoro::Task<> AssistantSpeechService::dispose() {
  if (disposed_) co_return;
  // Set before the cancel, so callbacks it triggers return at once and running coroutines stop at
  // their next check.
  disposed_ = true;
  turnOn_ = false;
  restartPending_ = false;
  stopping_ = true;
  const std::shared_ptr<SpeechRecognizer> recognizer = recognizer_;
  if (recognizer->isListening()) {
    try {
      co_await recognizer->cancel();
    } catch (...) {
    }
  }
}

// A result replaces the open segment instead of adding to it: "hola" followed by "hola mundo"
// leaves "hola mundo". Empty results are skipped so they cannot erase words already heard.
void AssistantSpeechService::onResult(const SpeechRecognitionResult& result) {
  if (disposed_) return;
  const QString words = result.recognizedWords.trimmed();
  if (words.isEmpty()) return;
  currentSegment_ = words;
  segmentFinal_ = result.finalResult;
  // Only a final result brings its confidence along. A later partial result sets it back to 0 and
  // drops the word values, which belonged to the replaced text.
  segmentConfidence_ = result.finalResult ? result.confidence : 0.0;
  segmentWordConfidences_ = result.finalResult ? result.wordConfidences : QList<double>();
  publishIfNew(fullText());
  if (turnOn_ && !stopping_) publishState(AssistantSpeechState::listening);
}

void AssistantSpeechService::onStatus(const QString& status) {
  if (disposed_) return;
  if (status == QLatin1String("listening")) {
    if (turnOn_ && !stopping_) publishState(AssistantSpeechState::listening);
  } else if (status == QLatin1String("notListening") || status == QLatin1String("done")) {
    // While the turn is on, a pause is not shown to listeners: the state remains `listening`
    // during the gap before the restart.
    if (turnOn_ && !stopping_) {
      commitSegment();
      publishState(AssistantSpeechState::listening);
      scheduleRestart();
    } else {
      resetLevel();
      publishLevel(0);
      if (!stopping_) publishState(AssistantSpeechState::ready);
    }
  }
}

void AssistantSpeechService::onError(const SpeechRecognitionError& error) {
  if (disposed_) return;
  lastError_ = error.message;
  // A permanent error, or one outside an active turn, ends in `error`. Any other is handled like a
  // pause, though its message stays in `lastError_`.
  if (error.permanent || !turnOn_ || stopping_) {
    turnOn_ = false;
    resetLevel();
    publishLevel(0);
    publishState(AssistantSpeechState::error);
    return;
  }
  commitSegment();
  publishState(AssistantSpeechState::listening);
  scheduleRestart();
}

void AssistantSpeechService::onSoundLevel(double value) {
  // An infinite value would stay in the range for the rest of the turn and spoil its scale.
  if (disposed_ || !turnOn_ || stopping_ || !std::isfinite(value)) return;
  lowestLevel_ = std::min(lowestLevel_, value);
  highestLevel_ = std::max(highestLevel_, value);
  const double range = highestLevel_ - lowestLevel_;
  // The first value of a turn is both lowest and highest, so the range is 0 and the level is 0
  // instead of a division by zero.
  const double normalizedLevel = range >= 0.0001 ? std::clamp((value - lowestLevel_) / range, 0.0, 1.0) : 0.0;
  // The lowest 8 percent counts as silence and the rest is stretched back to 0..1. In a range of 0
  // to 10, the value 5 gives 0.5 and then 0.42 / 0.92, about 0.457.
  const double gated = normalizedLevel >= 0.08 ? (normalizedLevel - 0.08) / 0.92 : 0.0;
  // The level rises faster than it falls: from 0 towards 1 the first step reaches 0.55, while from
  // 1 towards 0 it only drops to 0.78.
  const double factor = gated > smoothedLevel_ ? 0.55 : 0.22;
  smoothedLevel_ = std::clamp(smoothedLevel_ * (1 - factor) + gated * factor, 0.0, 1.0);
  publishLevel(smoothedLevel_);
}

// "quiero pagar" with the open segment "la luz" gives "quiero pagar la luz"; with "pagar" it stays
// unchanged, as a recogniser may deliver the same words again.
QString AssistantSpeechService::fullText() const {
  const QString committed = committedText_.trimmed();
  const QString segment = currentSegment_.trimmed();
  if (committed.isEmpty()) return segment;
  if (segment.isEmpty() || endsWithSegment(committed, segment)) return committed;
  return (committed + QLatin1Char(' ') + segment).trimmed();
}

// Committed segments at 0.9 and 0.7 give 0.7; an open partial segment after them brings the result
// to 0.
double AssistantSpeechService::lastConfidence() const {
  // Words the recogniser never settled on count as unsure.
  const double segment = currentSegment_.trimmed().isEmpty() ? 1.0 : segmentConfidence_;
  return std::min(turnConfidence_, segment);
}

// The branches mirror `fullText` and `commitSegment`. A change to the joining rule has to be made
// in all three, or the values no longer line up with the words.
QList<double> AssistantSpeechService::lastWordConfidences() const {
  // Word for word as fullText() joins the turn's segments.
  const QString committed = committedText_.trimmed();
  const QString segment = currentSegment_.trimmed();
  if (committed.isEmpty()) return segmentWordConfidences_;
  if (segment.isEmpty() || endsWithSegment(committed, segment)) return committedWordConfidences_;
  return committedWordConfidences_ + segmentWordConfidences_;
}

// Leaves the open segment empty, so a second call does nothing. That lets both the pause callback
// and the later restart call it.
void AssistantSpeechService::commitSegment() {
  const QString segment = currentSegment_.trimmed();
  if (segment.isEmpty()) return;
  // Lowered even when the segment turns out to be a repeat and is not appended.
  turnConfidence_ = std::min(turnConfidence_, segmentFinal_ ? segmentConfidence_ : 0.0);
  const QString committed = committedText_.trimmed();
  if (committed.isEmpty()) {
    committedText_ = segment;
    committedWordConfidences_ = segmentWordConfidences_;
  } else if (!endsWithSegment(committed, segment)) {
    committedText_ = committed + QLatin1Char(' ') + segment;
    committedWordConfidences_ += segmentWordConfidences_;
  }
  currentSegment_.clear();
  segmentWordConfidences_.clear();
  publishIfNew(fullText());
}

void AssistantSpeechService::publishIfNew(const QString& text) {
  if (text == lastEmittedText_) return;
  lastEmittedText_ = text;
  ++resultCount_;
  publishText(text);
}

// With infinities at both ends, the first value of the next turn becomes its lowest and highest
// alike.
void AssistantSpeechService::resetLevel() {
  smoothedLevel_ = 0;
  lowestLevel_ = std::numeric_limits<double>::infinity();
  highestLevel_ = -std::numeric_limits<double>::infinity();
}

// Signals leave only through the three publish methods, so their check of `disposed_` is enough to
// silence whatever still runs after `dispose`.
void AssistantSpeechService::publishState(AssistantSpeechState state) {
  if (!disposed_) emit stateStream(state);
}

void AssistantSpeechService::publishText(const QString& text) {
  if (!disposed_) emit textStream(text);
}

void AssistantSpeechService::publishLevel(double level) {
  if (!disposed_) emit soundLevelStream(std::clamp(level, 0.0, 1.0));
}

}  // namespace tallora
