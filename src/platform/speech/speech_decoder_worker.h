#pragma once

#include "platform/speech/speech_recognizer.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace tallora {

// The pocketsphinx decoder, driven from its own thread: the recogniser posts
// its calls here (queued) and hears back through the signals, so decoding
// never holds up the UI event loop. Every call and signal carries the run it
// belongs to; calls are handled in the order they were posted.
class SpeechDecoderWorker final : public QObject {
  Q_OBJECT

 public:
  // What the acoustic model was trained on.
  static constexpr int kSampleRate = 16000;

  explicit SpeechDecoderWorker(QString modelPath);
  ~SpeechDecoderWorker() override;

  // Builds the decoder for `vocabulary` when it changed (or none exists yet)
  // and opens an utterance; answers with `started`.
  void begin(quint64 run, const SpeechVocabulary& vocabulary, bool vocabularyChanged, SpeechListenOptions options);
  void process(quint64 run, const std::vector<qint16>& samples);
  // Closes the utterance; answers with `finished`, with the words and their
  // confidence only when `deliver` is set.
  void finish(quint64 run, bool deliver);

 signals:
  void started(quint64 run, bool ok);
  void soundLevel(quint64 run, double level);
  void partialResult(quint64 run, const QString& words);
  // Sound after speech went quiet for the pause, or the run grew too long.
  void limitReached(quint64 run);
  // `confidence`: the utterance's posterior probability, 0..1.
  void finished(quint64 run, const QString& words, bool heardSpeech, double confidence);

 private:
  struct Decoder;

  bool prepare(const SpeechVocabulary& vocabulary);
  QString hypothesis() const;
  double confidence() const;

  // The decoder normalises each utterance by a running mean of the audio's
  // spectrum, which starts from the model's training data and learns the
  // microphone (its level, its room) only when an utterance ends. Until it
  // has learnt from one, the run's audio is kept and decoded again at its
  // end, with what it learnt; the first press to talk is misheard otherwise.
  static constexpr qint64 kMaxReplaySamples = 30 * kSampleRate;
  bool meanLearnt_ = false;
  std::vector<qint16> replay_;

  // A line of exact zeros (a noise gate, a muted or virtual input; never a
  // real microphone's room), and the empty bands of a synthetic voice, leave
  // the decoder's noise estimate, speech detection and spectrum nothing to
  // measure: it mishears most words. A faint noise (about -61 dBFS, under a
  // quiet room's -55) goes under every sample, the same on every line; at
  // -58 dBFS it began to cover short words over a room's noise ("dos").
  static constexpr int kDitherAmplitude = 70;
  std::vector<qint16> dithered(const std::vector<qint16>& samples);
  quint32 ditherState_ = 1;

  QString modelPath_;
  std::unique_ptr<Decoder> decoder_;
  quint64 run_ = 0;
  bool inUtterance_ = false;
  bool limitSent_ = false;
  SpeechListenOptions options_;
  bool heardSpeech_ = false;
  qint64 samplesInRun_ = 0;
  qint64 samplesSinceSpeech_ = 0;
  QString lastHypothesis_;
};

}  // namespace tallora
