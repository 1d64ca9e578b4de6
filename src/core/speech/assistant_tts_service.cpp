/*
 * Speaks one text at a time through the platform engine and publishes what it is doing. `speak`
 * prepares the engine when needed, stops an utterance still running and hands over the text; the
 * installed handlers then report its start and end. `follow` records that progress and arms a
 * timer, so a missing engine event does not leave the state at `speaking`. A failed preparation,
 * or an error or silence from the engine on `speak` or `stop`, sets `failed_`, which nothing here
 * clears: from then on `speak` returns false.
 */
#include "core/speech/assistant_tts_service.h"

#include "core/async/deadline.h"
#include "core/errors/app_errors.h"

#include <QPointer>
#include <QVariantList>

#include <exception>

namespace tallora {
namespace {

using namespace std::chrono_literals;

// `kSilentEngineMessage` states this limit in words, so the two have to change together.
constexpr auto kEngineLimit = 8000ms;
constexpr auto kSpeakerInitializePoll = 50ms;

const QString kRefusedMessage = QStringLiteral("El motor de voz no pudo reproducir el mensaje.");
const QString kSilentEngineMessage = QStringLiteral("El motor de voz no respondió en 8 segundos.");

// Spanish as spoken in Ecuador first, then Spain's, then the Americas'.
const QStringList kLanguageOrder{QStringLiteral("es-EC"), QStringLiteral("es-ES"), QStringLiteral("es-US")};

// Engines answer the availability question as a bool or as 1/0.
bool answersYes(const QVariant& answer) {
  // Integers mean yes only when exactly 1, so 2 and -1 are a no, as is any other type, including
  // the empty QVariant.
  switch (answer.typeId()) {
    case QMetaType::Bool:
      return answer.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return answer.toLongLong() == 1;
    default:
      return false;
  }
}

// Only a signed integer below zero counts as a refusal; `false` or an empty answer does not.
bool isNegativeInteger(const QVariant& answer) {
  switch (answer.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
      return answer.toLongLong() < 0;
    default:
      return false;
  }
}

}  // namespace

AssistantTtsService::AssistantTtsService(std::shared_ptr<TextToSpeechEngine> engine, Clock& clock, QObject* parent)
    : QObject(parent), engine_(std::move(engine)), clock_(clock) {}

AssistantTtsService::~AssistantTtsService() = default;

// After one success later calls return at once. Calls made while the engine is being prepared poll
// for that run's outcome instead of starting another.
QCoro::Task<bool> AssistantTtsService::initialize() {
  if (initialized_) co_return true;
  const QPointer<AssistantTtsService> self(this);
  Clock& clock = clock_;
  if (initializing_) {
    while (self && self->initializing_) co_await sleepFor(clock, kSpeakerInitializePoll);
    if (!self) co_return false;
    const bool initialized = initialized_;
    co_return initialized;
  }
  initializing_ = true;
  lastError_.reset();
  publish(AssistantTtsState::initializing);
  const std::shared_ptr<TextToSpeechEngine> engine = engine_;
  std::exception_ptr failure;
  try {
    installHandlers();
    // The inner catch makes this setting optional, like the queue mode below. A failure in rate,
    // volume or pitch instead fails the whole preparation.
    try {
      co_await engine->awaitSpeakCompletion(false);
    } catch (...) {
    }
    if (!self) co_return false;
    co_await chooseLanguage();
    if (!self) co_return false;
    // These calls use only the local engine pointer, so a single check of `self` after them is
    // enough.
    co_await engine->setSpeechRate(0.45);
    co_await engine->setVolume(1.0);
    co_await engine->setPitch(1.0);
    try {
      co_await engine->setQueueMode(0);
    } catch (...) {
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return false;
  initializing_ = false;
  if (failure) {
    initialized_ = false;
    failed_ = true;
    lastError_ = describeError(failure);
    publish(AssistantTtsState::error);
    co_return false;
  }
  initialized_ = true;
  publish(AssistantTtsState::ready);
  co_return true;
}

// Takes the first language in `kLanguageOrder` that the engine both offers and accepts; an error
// on one moves on to the next. After that it falls back to the engine's own list. When nothing
// fits, the language is left alone and preparation continues.
QCoro::Task<> AssistantTtsService::chooseLanguage() {
  const std::shared_ptr<TextToSpeechEngine> engine = engine_;
  for (const QString& language : kLanguageOrder) {
    QVariant available;
    try {
      QCoro::Task<QVariant> asking = engine->isLanguageAvailable(language);
      available = co_await std::move(asking);
    } catch (...) {
      continue;
    }
    if (!answersYes(available)) continue;
    try {
      QCoro::Task<> setting = engine->setLanguage(language);
      co_await std::move(setting);
      co_return;
    } catch (...) {
    }
  }
  QVariant listed;
  try {
    listed = co_await engine->languages();
  } catch (...) {
    co_return;
  }
  if (!listed.canConvert<QVariantList>()) co_return;
  const QVariantList languages = listed.toList();
  for (const QVariant& entry : languages) {
    const QString name = entry.toString();
    if (!name.toLower().startsWith(QLatin1String("es"))) continue;
    try {
      QCoro::Task<> setting = engine->setLanguage(name);
      co_await std::move(setting);
    } catch (...) {
    }
    // Only the first matching entry is tried, whether or not the engine accepts it.
    co_return;
  }
}

void AssistantTtsService::installHandlers() {
  const QPointer<AssistantTtsService> self(this);
  // The flag and the timer are updated before the state is published, so listeners see them
  // already settled. A pause counts as ended, which turns the timer off while the engine is
  // silent; continuing arms a new one.
  auto onEvent = [self](bool speaking, AssistantTtsState state) {
    if (!self) return;
    self->speaking_ = speaking;
    self->follow(speaking ? Utterance::started : Utterance::ended);
    self->publish(state);
  };
  TextToSpeechHandlers handlers{
      .onStart = [onEvent] { onEvent(true, AssistantTtsState::speaking); },
      .onCompletion = [onEvent] { onEvent(false, AssistantTtsState::ready); },
      .onPause = [onEvent] { onEvent(false, AssistantTtsState::paused); },
      .onContinue = [onEvent] { onEvent(true, AssistantTtsState::speaking); },
      .onCancel = [onEvent] { onEvent(false, AssistantTtsState::ready); },
      .onError =
          [self](const QString& message) {
            if (!self) return;
            self->speaking_ = false;
            self->follow(Utterance::ended);
            self->lastError_ = message;
            self->publish(AssistantTtsState::error);
          },
  };
  engine_->setHandlers(std::move(handlers));
}

// True means that the engine took the text, not that it has been spoken; the end comes through the
// handlers or the timer.
QCoro::Task<bool> AssistantTtsService::speak(QString text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || failed_) co_return false;
  const QPointer<AssistantTtsService> self(this);
  const std::shared_ptr<TextToSpeechEngine> engine = engine_;
  const bool initialized = co_await initialize();
  if (!self || !initialized || failed_) co_return false;
  if (speaking_) {
    co_await stop();
    if (!self || failed_) co_return false;
  }
  lastError_.reset();
  // Set before the engine is called, because the time limit armed on its start event is worked out
  // from this length.
  utteranceLength_ = trimmed.size();
  // Done before `engine->speak`, since the start event may arrive before the answer and would
  // otherwise be overwritten by `taken`.
  follow(Utterance::taken);
  publish(AssistantTtsState::speaking);
  QVariant answer;
  std::exception_ptr failure;
  try {
    QCoro::Task<QVariant> speaking = engine->speak(trimmed);
    QCoro::Task<QVariant> bounded = awaitWithin(clock_, kEngineLimit, std::move(speaking), kSilentEngineMessage, engine);
    answer = co_await std::move(bounded);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return false;
  if (failure) {
    fail(describeError(failure));
    co_return false;
  }
  if (isNegativeInteger(answer)) {
    fail(kRefusedMessage);
    co_return false;
  }
  co_return true;
}

// Replaces the previous timer at each step. A text only taken gets `kStartLimit` to start, a
// started one gets a limit based on its length, and an ended one gets none.
void AssistantTtsService::follow(Utterance utterance) {
  utterance_ = utterance;
  utteranceWatch_.reset();
  if (utterance == Utterance::ended) return;
  const auto limit = utterance == Utterance::taken ? kStartLimit : utteranceLimit(utteranceLength_);
  utteranceWatch_ = clock_.startTimer(limit, [self = QPointer<AssistantTtsService>(this)] {
    if (!self || self->utterance_ == Utterance::ended) return;
    // Running out of time is treated as a normal end: the state returns to `ready`, with no error
    // set.
    self->follow(Utterance::ended);
    self->speaking_ = false;
    self->publish(AssistantTtsState::ready);
  });
}

QCoro::Task<> AssistantTtsService::stop() {
  // A failed engine is not asked again, and the published state stays `error`.
  if (failed_) {
    speaking_ = false;
    co_return;
  }
  const QPointer<AssistantTtsService> self(this);
  const std::shared_ptr<TextToSpeechEngine> engine = engine_;
  std::exception_ptr failure;
  try {
    QCoro::Task<> stopping = engine->stop();
    QCoro::Task<> bounded = awaitWithin(clock_, kEngineLimit, std::move(stopping), kSilentEngineMessage, engine);
    co_await std::move(bounded);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) {
    fail(describeError(failure));
    co_return;
  }
  speaking_ = false;
  follow(Utterance::ended);
  publish(AssistantTtsState::ready);
}

// Closes at once and asks nothing of the engine: the container is disposed
// when the app closes, after its event loop has ended, and a wait for the
// engine's answer would never end (the task and all it holds would be lost).
// Releasing the engine stops what it says (ThreadedTextToSpeechEngine waits
// a bounded time for its thread to end).
QCoro::Task<> AssistantTtsService::dispose() {
  speaking_ = false;
  follow(Utterance::ended);
  closed_ = true;
  co_return;
}

// Ending the utterance also drops its timer, which could otherwise fire later and replace `error`
// with `ready`.
void AssistantTtsService::fail(const QString& message) {
  speaking_ = false;
  follow(Utterance::ended);
  failed_ = true;
  lastError_ = message;
  publish(AssistantTtsState::error);
}

void AssistantTtsService::publish(AssistantTtsState state) {
  if (!closed_) emit stateStream(state);
}

}  // namespace tallora
