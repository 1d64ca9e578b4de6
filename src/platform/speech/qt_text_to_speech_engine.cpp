/*
 * Adapts one lazily created QTextToSpeech to coroutine requests and callback handlers. Requests
 * that need a usable engine pass through ensureWorking(), which creates it or throws if it is in
 * error, while Qt's state changes return through onStateChanged() and become handler calls.
 * lastState_ and stopRequested_ give those changes their meaning: start or resume, completion or
 * cancellation. Handlers should be set before speaking, since events without one are dropped.
 */
#include "platform/speech/qt_text_to_speech_engine.h"

#include "platform/errors/platform_error.h"

#include <QTextToSpeech>
#include <QVariantList>

#include <algorithm>

namespace tallora {

// Qt's engine is made at the first call that needs it: speech-dispatcher's
// plugin lists every voice it has (thousands, over a megabyte) as it starts,
// and the assistant holds this engine from sign-in on, mostly unused.
QtTextToSpeechEngine::QtTextToSpeechEngine(const QString& engineName, QObject* parent)
    : QObject(parent), engineName_(engineName) {}

QtTextToSpeechEngine::~QtTextToSpeechEngine() = default;

QTextToSpeech& QtTextToSpeechEngine::engine() {
  if (!speech_) {
    speech_ = engineName_.isEmpty() ? new QTextToSpeech(this) : new QTextToSpeech(engineName_, this);
    // Read before connecting, so the first change is compared with the engine's real state and not
    // with the initial 0.
    lastState_ = speech_->state();
    connect(speech_, &QTextToSpeech::stateChanged, this,
            [this](QTextToSpeech::State state) { onStateChanged(state); });
  }
  return *speech_;
}

// Called inside the coroutines below, so a throw here reaches the caller through the awaited task.
QTextToSpeech& QtTextToSpeechEngine::ensureWorking() {
  QTextToSpeech& speech = engine();
  if (speech.state() == QTextToSpeech::Error) {
    const QString reason = speech.errorString();
    throw PlatformUnavailableError(reason.isEmpty() ? QStringLiteral("El motor de voz no está disponible.") : reason);
  }
  return speech;
}

void QtTextToSpeechEngine::onStateChanged(int state) {
  // The new state is stored before any handler runs, so a handler that causes another change finds
  // lastState_ current. States without a case below just update it.
  const int previous = std::exchange(lastState_, state);
  switch (state) {
    case QTextToSpeech::Speaking:
      if (previous == QTextToSpeech::Paused) {
        if (handlers_.onContinue) handlers_.onContinue();
      } else if (handlers_.onStart) {
        handlers_.onStart();
      }
      break;
    case QTextToSpeech::Paused:
      if (handlers_.onPause) handlers_.onPause();
      break;
    case QTextToSpeech::Ready:
      // Ready follows both a natural end and a stop. Reading the flag also clears it, so one stop
      // request yields one onCancel and the next Ready counts as completion.
      if (std::exchange(stopRequested_, false)) {
        if (handlers_.onCancel) handlers_.onCancel();
      } else if (handlers_.onCompletion) {
        handlers_.onCompletion();
      }
      break;
    case QTextToSpeech::Error:
      if (handlers_.onError) handlers_.onError(speech_->errorString());
      break;
  }
}

// Uses engine() directly, so it may create the engine but does not throw when that engine is in
// error.
QVoice QtTextToSpeechEngine::voice() { return engine().voice(); }

void QtTextToSpeechEngine::setHandlers(TextToSpeechHandlers handlers) { handlers_ = std::move(handlers); }

// Qt's `say` never waits for the end of the utterance.
QCoro::Task<> QtTextToSpeechEngine::awaitSpeakCompletion(bool) { co_return; }

std::optional<QLocale> QtTextToSpeechEngine::localeFor(const QString& language, const QList<QLocale>& offered) {
  const QLocale wanted(language);
  for (const QLocale& locale : offered) {
    // The second comparison bridges the separators: "es-ES" becomes "es_ES" in QLocale's own
    // naming.
    if (locale.bcp47Name() == language || locale.name() == wanted.name()) return locale;
  }
  // Spain's Spanish gets no substitute: with just "es_419" on offer, "es-EC" goes on to the search
  // below while "es-ES" yields none.
  if (wanted.language() != QLocale::Spanish || wanted.territory() == QLocale::Spain) return std::nullopt;
  const auto latinAmerican = std::find_if(offered.begin(), offered.end(), [](const QLocale& locale) {
    return locale.language() == QLocale::Spanish && locale.territory() == QLocale::LatinAmerica;
  });
  if (latinAmerican != offered.end()) return *latinAmerican;
  return std::nullopt;
}

QCoro::Task<QVariant> QtTextToSpeechEngine::isLanguageAvailable(QString language) {
  QTextToSpeech& speech = ensureWorking();
  // Shares localeFor() with setLanguage(), so a regional Spanish served by the Latin American
  // voice counts as available.
  co_return QVariant(localeFor(language, speech.availableLocales()).has_value());
}

QCoro::Task<> QtTextToSpeechEngine::setLanguage(QString language) {
  QTextToSpeech& speech = ensureWorking();
  const QList<QLocale> offered = speech.availableLocales();
  const std::optional<QLocale> locale = localeFor(language, offered);
  if (locale) {
    speech.setLocale(*locale);
    co_return;
  }
  for (const QLocale& candidate : offered) {
    if (candidate.bcp47Name() == language) {
      speech.setLocale(candidate);
      co_return;
    }
  }
  // The engine's locale is still the earlier one when this is thrown.
  throw PlatformError(QStringLiteral("El motor de voz no tiene el idioma %1.").arg(language));
}

QCoro::Task<QVariant> QtTextToSpeechEngine::languages() {
  QTextToSpeech& speech = ensureWorking();
  QVariantList names;
  // The same form localeFor() compares first, so a listed name can be passed back to
  // setLanguage().
  for (const QLocale& locale : speech.availableLocales()) names << locale.bcp47Name();
  co_return names;
}

QCoro::Task<> QtTextToSpeechEngine::setSpeechRate(double rate) {
  // 0.5 becomes 0 and 0.75 becomes 0.5; a rate of 1.2 would give 1.4 and is held at 1.
  ensureWorking().setRate(std::clamp((rate - 0.5) * 2, -1.0, 1.0));
  co_return;
}

QCoro::Task<> QtTextToSpeechEngine::setVolume(double volume) {
  ensureWorking().setVolume(std::clamp(volume, 0.0, 1.0));
  co_return;
}

QCoro::Task<> QtTextToSpeechEngine::setPitch(double pitch) {
  // 1 becomes 0 and 2 becomes 1, but 0.5 becomes -0.5, so the lowest normal pitch stays above Qt's
  // minimum.
  ensureWorking().setPitch(std::clamp(pitch - 1, -1.0, 1.0));
  co_return;
}

// Qt speaks one utterance at a time: a new one replaces the running one.
QCoro::Task<> QtTextToSpeechEngine::setQueueMode(int) { co_return; }

QCoro::Task<QVariant> QtTextToSpeechEngine::speak(QString text) {
  QTextToSpeech& speech = ensureWorking();
  // A leftover stop request would make this utterance's end look like a cancellation.
  stopRequested_ = false;
  speech.say(text);
  // The 1 is returned as soon as the text is handed over; the end of speech is reported through
  // the handlers.
  co_return QVariant(1);
}

QCoro::Task<> QtTextToSpeechEngine::stop() {
  // Without an engine nothing can be speaking, and stopping should not be what creates one.
  if (!speech_) co_return;
  // Set before stop(), as the state change may arrive during that call. When idle, no Ready need
  // follow, and the flag would linger.
  if (speech_->state() == QTextToSpeech::Speaking || speech_->state() == QTextToSpeech::Paused) stopRequested_ = true;
  speech_->stop();
  co_return;
}

}  // namespace tallora
