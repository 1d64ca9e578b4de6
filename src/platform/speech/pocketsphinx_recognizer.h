#pragma once

#include "platform/speech/audio_capture.h"
#include "platform/speech/speech_recognizer.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <coroutine>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tallora {

class SpeechDecoderWorker;

// Speech recognition on Linux: pocketsphinx decoding a closed grammar of the
// caller's phrases, names and Spanish number words, with pronunciations made
// from espeak-ng's Spanish phonemes for the packaged English acoustic model
// (no Spanish model is packaged). Audio comes from `capture` at 16 kHz;
// results are partial while the user speaks and final when the run ends.
// Speech the grammar cannot hold gives a passing error that asks for the chat.
// Decoding runs on a thread of its own; results, levels and statuses are
// delivered on the UI event loop. `stop` and `cancel` complete once the run's
// last words have been delivered. Destroying the recogniser joins the thread.
class PocketsphinxRecognizer final : public SpeechRecognizer {
 public:
  static constexpr int kSampleRate = 16000;
  static QString defaultModelPath();

  PocketsphinxRecognizer(std::unique_ptr<AudioCapture> capture, QString modelPath = defaultModelPath());
  ~PocketsphinxRecognizer() override;

  QCoro::Task<bool> initialize(ErrorHandler onError, StatusHandler onStatus) override;
  QCoro::Task<> listen(ResultHandler onResult, SoundLevelHandler onSoundLevel, SpeechListenOptions options) override;
  QCoro::Task<> stop() override;
  QCoro::Task<> cancel() override;
  bool isListening() const override { return listening_; }
  void setVocabulary(const SpeechVocabulary& vocabulary) override;

 private:
  // A run whose end was asked of the decoder and not yet answered.
  struct Ending {
    bool deliver = false;
    ResultHandler onResult;
  };

  void postSamples(quint64 run, std::span<const qint16> samples);
  void onStarted(bool ok);
  void onFinished(quint64 run, const QString& words, bool heardSpeech, double confidence,
                  const QList<double>& wordConfidences);
  // Ends the listening run (if any) and returns its number, 0 without one.
  quint64 endRun(bool deliver);
  QCoro::Task<> awaitEnding(quint64 run);

  // Waits for the decoder's next answer. Waiters resume on a later turn of the
  // event loop, never inside the handler that woke them; they re-check what
  // they wait for.
  struct NextAnswer {
    PocketsphinxRecognizer* self;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) { self->waiters_.push_back(waiter); }
    void await_resume() const noexcept {}
  };
  NextAnswer nextAnswer() { return NextAnswer{this}; }
  void wakeWaiters();

  std::unique_ptr<AudioCapture> capture_;
  QString modelPath_;
  SpeechVocabulary vocabulary_;
  bool vocabularyChanged_ = true;
  ErrorHandler onError_;
  StatusHandler onStatus_;
  ResultHandler onResult_;
  SoundLevelHandler onSoundLevel_;
  quint64 run_ = 0;
  bool starting_ = false;
  std::optional<bool> startAnswer_;
  bool listening_ = false;
  std::map<quint64, Ending> endings_;
  // Receives the decoder's signals on the UI thread; declared before the
  // thread so that it outlives it.
  std::unique_ptr<QObject> inbox_;
  std::vector<std::coroutine_handle<>> waiters_;
  QThread thread_;
  SpeechDecoderWorker* worker_ = nullptr;
};

}  // namespace tallora
