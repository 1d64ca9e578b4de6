#pragma once

#include "platform/speech/text_to_speech_engine.h"
#include "platform/speech/windows/com_apartment.h"

// SAPI's header needs Windows' basic types first.
#include <windows.h>

#include <sapi.h>
#include <wrl/client.h>

#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

class QWinEventNotifier;

namespace tallora {

// Speech output on Windows through the system's SAPI voices. The service's
// language names meet the voices' language ids as on Linux: the exact
// language when a voice has it; for Spanish outside Spain, else a Latin
// American voice (es-419 first), else any Spanish voice but Spain's.
// Utterances are spoken asynchronously; the voice's start and end-of-stream
// events arrive through a Win32 event watched by Qt's loop (QWinEventNotifier),
// so the handlers run on the UI thread. Only the latest utterance reports its
// end: one replaced by a newer one ends silently.
class SapiTextToSpeechEngine final : public TextToSpeechEngine {
 public:
  SapiTextToSpeechEngine();
  ~SapiTextToSpeechEngine() override;

  void setHandlers(TextToSpeechHandlers handlers) override;
  QCoro::Task<> awaitSpeakCompletion(bool wait) override;
  QCoro::Task<QVariant> isLanguageAvailable(QString language) override;
  QCoro::Task<> setLanguage(QString language) override;
  QCoro::Task<QVariant> languages() override;
  QCoro::Task<> setSpeechRate(double rate) override;
  QCoro::Task<> setVolume(double volume) override;
  QCoro::Task<> setPitch(double pitch) override;
  QCoro::Task<> setQueueMode(int mode) override;
  QCoro::Task<QVariant> speak(QString text) override;
  QCoro::Task<> stop() override;

 private:
  void ensureWorking() const;
  void onEvents();

  // Waits for the next end of an utterance; resumed on a later turn of the
  // event loop, never inside the handler that woke it.
  struct NextEnd {
    SapiTextToSpeechEngine* self;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) { self->waiters_.push_back(waiter); }
    void await_resume() const noexcept {}
  };
  void wakeWaiters();

  ComApartment apartment_;
  Microsoft::WRL::ComPtr<ISpVoice> voice_;
  TextToSpeechHandlers handlers_;
  bool awaitCompletion_ = false;
  // Queue mode 0 replaces what is being said, 1 queues after it.
  bool flush_ = true;
  // SAPI voices take pitch only as markup: -10..10 around the voice's own.
  int pitch_ = 0;
  ULONG latestStream_ = 0;
  ULONG endedStream_ = 0;
  bool speaking_ = false;
  bool stopRequested_ = false;
  std::vector<std::coroutine_handle<>> waiters_;
  // Declared last: it stops watching before the voice goes.
  std::unique_ptr<QWinEventNotifier> notifier_;
};

}  // namespace tallora
