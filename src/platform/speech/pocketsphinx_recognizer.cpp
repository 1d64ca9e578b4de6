/*
 * Runs speech turns between the UI thread and a decoder worker on another thread. `listen` numbers
 * a turn, has the worker prepare, waits for the answer and only then starts the microphone.
 * Samples go to the worker as queued calls, and levels, words and endings come back as signals
 * carrying the turn's number. `endRun` stops the capture and notes the turn in `endings_`;
 * `onFinished` removes it, reports the outcome and wakes the coroutines waiting for it.
 */
#include "platform/speech/pocketsphinx_recognizer.h"

#include "platform/speech/speech_decoder_worker.h"

#include <QFileInfo>

#include <vector>

namespace tallora {
namespace {

const QString kNotInGrammarMessage = QStringLiteral(
    "No reconocí lo que dijiste. Las direcciones, los correos y otros textos libres escríbelos en el chat.");
const QString kNoMicrophoneMessage = QStringLiteral(
    "No se pudo iniciar el micrófono. Revisa los permisos de micrófono y reconocimiento de voz y vuelve a intentarlo.");
const QString kNoModelMessage = QStringLiteral("No se pudo preparar el reconocimiento de voz.");

}  // namespace

QString PocketsphinxRecognizer::defaultModelPath() { return QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us"); }

PocketsphinxRecognizer::PocketsphinxRecognizer(std::unique_ptr<AudioCapture> capture, QString modelPath)
    : capture_(std::move(capture)),
      modelPath_(std::move(modelPath)),
      inbox_(std::make_unique<QObject>()) {
  worker_ = new SpeechDecoderWorker(modelPath_);
  worker_->moveToThread(&thread_);
  // Deferred deletion lets the worker be destroyed as its own thread ends, not from the UI thread.
  QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  // The worker lives on its own thread: these arrive queued on the UI thread.
  QObject::connect(worker_, &SpeechDecoderWorker::started, inbox_.get(),
                   [this](quint64, bool ok) { onStarted(ok); });
  QObject::connect(worker_, &SpeechDecoderWorker::finished, inbox_.get(),
                   [this](quint64 run, const QString& words, bool heardSpeech, double confidence,
                          const QList<double>& wordConfidences) {
                     onFinished(run, words, heardSpeech, confidence, wordConfidences);
                   });
  QObject::connect(worker_, &SpeechDecoderWorker::soundLevel, inbox_.get(), [this](quint64 run, double level) {
    // A signal queued by an earlier turn can arrive after a new one has begun, or after this one
    // ended; the number and the flag drop it.
    if (run == run_ && listening_ && onSoundLevel_) onSoundLevel_(level);
  });
  QObject::connect(worker_, &SpeechDecoderWorker::partialResult, inbox_.get(), [this](quint64 run, const QString& words) {
    if (run == run_ && listening_ && onResult_) onResult_(SpeechRecognitionResult{.recognizedWords = words});
  });
  QObject::connect(worker_, &SpeechDecoderWorker::limitReached, inbox_.get(), [this](quint64 run) {
    // Ends the turn as `stop` does, so the words heard up to the limit are still delivered.
    if (run == run_) endRun(true);
  });
  thread_.setObjectName(QStringLiteral("speech decoder"));
  thread_.start();
}

PocketsphinxRecognizer::~PocketsphinxRecognizer() {
  // The capture stops first so that it hands over no more samples, and waiting keeps the members
  // alive until the worker's thread has ended.
  if (listening_) capture_->stop();
  thread_.quit();
  thread_.wait();
}

QCoro::Task<bool> PocketsphinxRecognizer::initialize(ErrorHandler onError, StatusHandler onStatus) {
  onError_ = std::move(onError);
  onStatus_ = std::move(onStatus);
  // Only looks for the model's definition file; the worker is first asked to prepare in `listen`.
  co_return QFileInfo(modelPath_ + QStringLiteral("/mdef")).isFile();
}

void PocketsphinxRecognizer::setVocabulary(const SpeechVocabulary& vocabulary) {
  // Set before every turn: the decoder is only rebuilt for new words.
  if (vocabulary == vocabulary_) return;
  vocabulary_ = vocabulary;
  vocabularyChanged_ = true;
}

QCoro::Task<> PocketsphinxRecognizer::listen(ResultHandler onResult, SoundLevelHandler onSoundLevel,
                                              SpeechListenOptions options) {
  // A second call during a turn returns before it can replace that turn's handlers.
  if (listening_ || starting_) co_return;
  onResult_ = std::move(onResult);
  onSoundLevel_ = std::move(onSoundLevel);
  const quint64 run = ++run_;
  starting_ = true;
  startAnswer_.reset();
  // Taken now, so a vocabulary set during the wait below raises the flag again for the next turn.
  const bool vocabularyChanged = std::exchange(vocabularyChanged_, false);
  // Building the grammar and loading the model take a while: on the worker too.
  QMetaObject::invokeMethod(
      worker_,
      [worker = worker_, run, vocabulary = vocabulary_, vocabularyChanged, options = std::move(options)] {
        worker->begin(run, vocabulary, vocabularyChanged, options);
      },
      Qt::QueuedConnection);
  while (!startAnswer_) co_await nextAnswer();
  starting_ = false;
  const bool started = *startAnswer_;
  if (!started) {
    // The failed start did not use the new words, so the flag is raised again and the next turn
    // asks for the rebuild.
    vocabularyChanged_ = vocabularyChanged_ || vocabularyChanged;
    if (run == run_ && onError_) onError_(SpeechRecognitionError{.message = kNoModelMessage, .permanent = true});
    co_return;
  }
  // A stop or cancel while the decoder was getting ready: this run never listens.
  const bool current = run == run_;
  // For example, turn 3 stopped while preparing finds `run_` at 4: the microphone stays off and no
  // error is reported.
  const bool capturing =
      current && capture_->start(kSampleRate, [this, run](std::span<const qint16> samples) { postSamples(run, samples); });
  if (!capturing) {
    // The worker has already begun this turn, so it is told to finish it. No entry is made in
    // `endings_`, so `onFinished` ignores the answer and sends no status.
    QMetaObject::invokeMethod(worker_, [worker = worker_, run] { worker->finish(run, false); }, Qt::QueuedConnection);
    // No microphone (none plugged, no audio server): said, and tried again at the next start.
    if (current && onError_) onError_(SpeechRecognitionError{.message = kNoMicrophoneMessage, .permanent = true});
    co_return;
  }
  listening_ = true;
  if (onStatus_) onStatus_(QStringLiteral("listening"));
}

void PocketsphinxRecognizer::onStarted(bool ok) {
  // One start is asked at a time, and `listen` waits for its answer.
  if (!starting_ || startAnswer_) return;
  startAnswer_ = ok;
  wakeWaiters();
}

void PocketsphinxRecognizer::postSamples(quint64 run, std::span<const qint16> samples) {
  if (!listening_ || run != run_ || samples.empty()) return;
  // The span does not own its samples and the worker reads them later, so the queued call carries
  // its own copy.
  std::vector<qint16> copy(samples.begin(), samples.end());
  QMetaObject::invokeMethod(
      worker_, [worker = worker_, run, copy = std::move(copy)] { worker->process(run, copy); }, Qt::QueuedConnection);
}

quint64 PocketsphinxRecognizer::endRun(bool deliver) {
  if (!listening_) {
    // A start still waiting for the decoder gives up.
    if (starting_) ++run_;
    // The new number makes the waiting `listen` see that it is out of date. Returning 0 means
    // there is no ending to wait for.
    return 0;
  }
  listening_ = false;
  capture_->stop();
  const quint64 run = run_;
  // The result handler is copied because another `listen` may replace `onResult_` before the
  // decoder answers.
  endings_[run] = Ending{.deliver = deliver, .onResult = onResult_};
  QMetaObject::invokeMethod(worker_, [worker = worker_, run, deliver] { worker->finish(run, deliver); },
                            Qt::QueuedConnection);
  return run;
}

void PocketsphinxRecognizer::onFinished(quint64 run, const QString& words, bool heardSpeech, double confidence,
                                        const QList<double>& wordConfidences) {
  const auto found = endings_.find(run);
  if (found == endings_.end()) return;
  // Copied and erased before any handler runs, so a handler that starts or stops a turn finds this
  // one already closed.
  const Ending ending = found->second;
  endings_.erase(found);
  wakeWaiters();
  if (ending.deliver) {
    if (!words.isEmpty()) {
      if (ending.onResult) {
        ending.onResult(
            SpeechRecognitionResult{.recognizedWords = words, .finalResult = true, .confidence = confidence,
                                    .wordConfidences = wordConfidences});
      }
    } else if (heardSpeech && onError_) {
      // Reached when speech was heard but no words matched; silence gives neither a result nor an
      // error.
      onError_(SpeechRecognitionError{.message = kNotInGrammarMessage, .permanent = false});
    }
  }
  // Sent for cancelled turns too, after any result or error.
  if (onStatus_) {
    onStatus_(QStringLiteral("notListening"));
    onStatus_(QStringLiteral("done"));
  }
}

void PocketsphinxRecognizer::wakeWaiters() {
  // Resumed through the inbox: a recogniser destroyed meanwhile drops them.
  for (const std::coroutine_handle<> waiter : std::exchange(waiters_, {})) {
    QMetaObject::invokeMethod(inbox_.get(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
  }
}

// Returns at once for 0 or a turn already answered. Every waiter is woken by any answer, including
// one to a start, hence the check in a loop.
QCoro::Task<> PocketsphinxRecognizer::awaitEnding(quint64 run) {
  while (run != 0 && endings_.contains(run)) co_await nextAnswer();
}

QCoro::Task<> PocketsphinxRecognizer::stop() {
  const quint64 run = endRun(true);
  co_await awaitEnding(run);
}

QCoro::Task<> PocketsphinxRecognizer::cancel() {
  // Differs from `stop` only in that the last words are dropped; the wait for the decoder is the
  // same.
  const quint64 run = endRun(false);
  co_await awaitEnding(run);
}

}  // namespace tallora
