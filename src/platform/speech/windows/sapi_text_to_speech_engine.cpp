/*
 * Speaks text through one SAPI voice and reports its progress to the handlers. speak() queues the
 * text and notes the stream number SAPI gives it; onEvents() later compares the numbers of start
 * and end events with latestStream_ to decide whether the handlers should hear of them.
 * endedStream_ serves callers that wait for completion: each end, and stop(), raises it and wakes
 * them to check their own number. Language lookups read the installed voices afresh through
 * SapiTokenCatalog.
 */
#include "platform/speech/windows/sapi_text_to_speech_engine.h"

#include "platform/errors/platform_error.h"
#include "platform/speech/windows/sapi_event.h"
#include "platform/speech/windows/sapi_token_catalog.h"

#include <QVariantList>
#include <QWinEventNotifier>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tallora {
namespace {

// Spanish for Latin America as a region (es-419), tried right after the exact language.
constexpr LANGID kLatinAmericanSpanish = 0x580A;

// Windows has two ids for Spain, one for the traditional sort order (0x040A) and one for the
// modern (0x0C0A); both count.
bool isSpanishOfSpain(LANGID language) {
  return PRIMARYLANGID(language) == LANG_SPANISH &&
         (SUBLANGID(language) == SUBLANG_SPANISH || SUBLANGID(language) == SUBLANG_SPANISH_MODERN);
}

// 0 when Windows does not know the name ("es-EC" → 0x300A).
LANGID languageIdOf(const QString& language) {
  const std::wstring name = language.toStdWString();
  return LANGIDFROMLCID(LocaleNameToLCID(name.c_str(), 0));
}

QString languageNameOf(LANGID language) {
  std::array<wchar_t, LOCALE_NAME_MAX_LENGTH> name{};
  const int length = LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), name.data(), int(name.size()), 0);
  // The returned length includes the closing null: "es-EC" gives 6, of which 5 characters are
  // kept. 0 means failure and yields an empty name.
  return length > 1 ? QString::fromWCharArray(name.data(), length - 1) : QString();
}

// The result is borrowed from `voices` and must not outlive it. For "es-EC" the order is 0x300A,
// 0x580A, then any Spanish outside Spain; "en-US" or "es-ES" accepts only its exact id.
ISpObjectToken* voiceFor(const SapiTokenCatalog& voices, const QString& language) {
  const LANGID wanted = languageIdOf(language);
  if (wanted == 0) return nullptr;
  const std::array<LANGID, 1> exact{wanted};
  if (PRIMARYLANGID(wanted) != LANG_SPANISH || isSpanishOfSpain(wanted)) return voices.find(exact);
  const std::array<LANGID, 2> order{wanted, kLatinAmericanSpanish};
  return voices.find(order, [](LANGID offered) {
    return PRIMARYLANGID(offered) == LANG_SPANISH && !isSpanishOfSpain(offered);
  });
}

}  // namespace

// Does not throw: on any failure voice_ stays null, and the methods that need it throw through
// ensureWorking().
SapiTextToSpeechEngine::SapiTextToSpeechEngine() {
  if (!apartment_.usable()) return;
  Microsoft::WRL::ComPtr<ISpVoice> voice;
  constexpr ULONGLONG interest = SPFEI(SPEI_START_INPUT_STREAM) | SPFEI(SPEI_END_INPUT_STREAM);
  if (FAILED(CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&voice))) ||
      FAILED(voice->SetNotifyWin32Event()) || FAILED(voice->SetInterest(interest, interest))) {
    return;
  }
  const HANDLE signal = voice->GetNotifyEventHandle();
  if (!signal) return;
  voice_ = voice;
  notifier_ = std::make_unique<QWinEventNotifier>(signal);
  QObject::connect(notifier_.get(), &QWinEventNotifier::activated, notifier_.get(), [this] { onEvents(); });
}

SapiTextToSpeechEngine::~SapiTextToSpeechEngine() {
  // Speaking nothing with the purge flag drops the current utterance and those still queued.
  if (voice_) voice_->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
}

void SapiTextToSpeechEngine::ensureWorking() const {
  if (!voice_) throw PlatformUnavailableError(QStringLiteral("El motor de voz no está disponible."));
}

void SapiTextToSpeechEngine::onEvents() {
  for (SapiEvent event; event.next(voice_.Get());) {
    // Copied: a handler may replace the handlers.
    const TextToSpeechHandlers handlers = handlers_;
    if (event.id() == SPEI_START_INPUT_STREAM) {
      if (event.stream() != latestStream_) continue;
      speaking_ = true;
      if (handlers.onStart) handlers.onStart();
    } else if (event.id() == SPEI_END_INPUT_STREAM) {
      // Every end counts here, even of a replaced utterance, since someone may be waiting for it.
      // With streams 4 and 5 queued, the end of 4 wakes the waiters but calls no handler; the end
      // of 5 does both.
      endedStream_ = std::max(endedStream_, event.stream());
      wakeWaiters();
      if (event.stream() != latestStream_) continue;
      speaking_ = false;
      // Reads and clears the flag in one step, so one stop() turns only one end into a
      // cancellation.
      if (std::exchange(stopRequested_, false)) {
        if (handlers.onCancel) handlers.onCancel();
      } else if (handlers.onCompletion) {
        handlers.onCompletion();
      }
    }
  }
}

void SapiTextToSpeechEngine::wakeWaiters() {
  // Resumed through the notifier: an engine destroyed meanwhile drops them.
  for (const std::coroutine_handle<> waiter : std::exchange(waiters_, {})) {
    QMetaObject::invokeMethod(notifier_.get(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
  }
}

void SapiTextToSpeechEngine::setHandlers(TextToSpeechHandlers handlers) { handlers_ = std::move(handlers); }

QCoro::Task<> SapiTextToSpeechEngine::awaitSpeakCompletion(bool wait) {
  awaitCompletion_ = wait;
  co_return;
}

QCoro::Task<QVariant> SapiTextToSpeechEngine::isLanguageAvailable(QString language) {
  ensureWorking();
  const SapiTokenCatalog voices(SPCAT_VOICES);
  co_return QVariant(voiceFor(voices, language) != nullptr);
}

QCoro::Task<> SapiTextToSpeechEngine::setLanguage(QString language) {
  ensureWorking();
  const SapiTokenCatalog voices(SPCAT_VOICES);
  // `voices` must live until SetVoice has been called, because it owns the token.
  ISpObjectToken* voice = voiceFor(voices, language);
  if (!voice || FAILED(voice_->SetVoice(voice))) {
    throw PlatformError(QStringLiteral("El motor de voz no tiene el idioma %1.").arg(language));
  }
  co_return;
}

QCoro::Task<QVariant> SapiTextToSpeechEngine::languages() {
  ensureWorking();
  QStringList names;
  for (const SapiTokenCatalog::Entry& entry : SapiTokenCatalog(SPCAT_VOICES).entries()) {
    for (const LANGID language : entry.languages) {
      const QString name = languageNameOf(language);
      if (!name.isEmpty() && !names.contains(name)) names << name;
    }
  }
  co_return QVariant(QVariantList(names.begin(), names.end()));
}

QCoro::Task<> SapiTextToSpeechEngine::setSpeechRate(double rate) {
  ensureWorking();
  // Maps 0..1 onto SAPI's -10..10 with 0.5 as the normal speed: 0.75 gives 5, and 1.5 would give
  // 20 but is held at 10.
  voice_->SetRate(std::clamp(static_cast<long>(std::lround((rate - 0.5) * 20)), -10L, 10L));
  co_return;
}

QCoro::Task<> SapiTextToSpeechEngine::setVolume(double volume) {
  ensureWorking();
  // Clamped before the conversion, since a negative number would wrap in the unsigned type. 0.35
  // becomes 35 of SAPI's 100.
  voice_->SetVolume(static_cast<USHORT>(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
  co_return;
}

QCoro::Task<> SapiTextToSpeechEngine::setPitch(double pitch) {
  ensureWorking();
  // 0.5 (an octave down) .. 2 (an octave up) onto the markup's -10..10.
  pitch_ = std::clamp(static_cast<int>(std::lround(std::log2(std::clamp(pitch, 0.5, 2.0)) * 10)), -10, 10);
  co_return;
}

QCoro::Task<> SapiTextToSpeechEngine::setQueueMode(int mode) {
  flush_ = mode == 0;
  co_return;
}

QCoro::Task<QVariant> SapiTextToSpeechEngine::speak(QString text) {
  ensureWorking();
  // The text is escaped when it goes inside markup, so it never becomes markup itself.
  const bool markup = pitch_ != 0;
  const std::wstring spoken =
      (markup ? QStringLiteral("<pitch absmiddle=\"%1\">%2</pitch>").arg(pitch_).arg(text.toHtmlEscaped()) : text)
          .toStdWString();
  DWORD flags = SPF_ASYNC | (markup ? SPF_IS_XML : SPF_IS_NOT_XML);
  if (flush_) flags |= SPF_PURGEBEFORESPEAK;
  // A stop meant for the previous utterance must not make this one end as cancelled.
  stopRequested_ = false;
  ULONG stream = 0;
  if (FAILED(voice_->Speak(spoken.c_str(), flags, &stream))) {
    throw PlatformError(QStringLiteral("El motor de voz no pudo leer el texto."));
  }
  latestStream_ = stream;
  if (awaitCompletion_) {
    while (endedStream_ < stream) co_await NextEnd{this};
  }
  co_return QVariant(1);
}

QCoro::Task<> SapiTextToSpeechEngine::stop() {
  if (!voice_) co_return;
  // Set only when the latest utterance has reported its start; onEvents() then answers its end
  // with onCancel instead of onCompletion.
  if (speaking_) stopRequested_ = true;
  voice_->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
  // Purged utterances that never started may never report an end: whoever
  // waits for one is done now.
  endedStream_ = latestStream_;
  wakeWaiters();
  co_return;
}

}  // namespace tallora
