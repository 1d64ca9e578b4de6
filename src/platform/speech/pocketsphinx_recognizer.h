#pragma once

#include "platform/speech/audio_capture.h"
#include "platform/speech/speech_grammar.h"
#include "platform/speech/speech_recognizer.h"

#include <QString>

#include <memory>

namespace tallora {

// Speech recognition on Linux: pocketsphinx decoding a closed grammar of the
// caller's phrases, names and Spanish number words, with pronunciations made
// from espeak-ng's Spanish phonemes for the packaged English acoustic model
// (no Spanish model is packaged). Audio comes from `capture` at 16 kHz;
// results are partial while the user speaks and final when the run ends.
// Speech the grammar cannot hold gives a passing error that asks for the chat.
// Decoding runs on the UI event loop as the samples arrive.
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
  struct Decoder;

  bool prepareDecoder();
  void onSamples(std::span<const qint16> samples);
  void endRun(bool deliver);

  std::unique_ptr<AudioCapture> capture_;
  QString modelPath_;
  SpeechVocabulary vocabulary_;
  bool vocabularyChanged_ = true;
  std::unique_ptr<Decoder> decoder_;
  SpeechGrammar grammar_;
  ErrorHandler onError_;
  StatusHandler onStatus_;
  ResultHandler onResult_;
  SoundLevelHandler onSoundLevel_;
  SpeechListenOptions options_;
  bool listening_ = false;
  bool heardSpeech_ = false;
  qint64 samplesInRun_ = 0;
  qint64 samplesSinceSpeech_ = 0;
  QString lastHypothesis_;
};

}  // namespace tallora
