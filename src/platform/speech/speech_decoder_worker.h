#pragma once

#include "platform/speech/speech_grammar.h"
#include "platform/speech/speech_recognizer.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct ps_decoder_s;

namespace tallora {

// A word (or phone, silence or noise) of a decoder's best path: its acoustic
// score over its frames, first to last inclusive.
struct SpeechPathSegment {
  qint32 acoustic = 0;
  int first = 0;
  int last = 0;
  // Neither silence nor a noise.
  bool speech = false;
  // A word of what was heard: speech, and no empty link of the grammar.
  bool word = false;
};

// The pocketsphinx decoder, driven from its own thread: the recogniser posts
// its calls here (queued) and hears back through the signals, so decoding
// never holds up the UI event loop. Every call and signal carries the run it
// belongs to; calls are handled in the order they were posted.
class SpeechDecoderWorker final : public QObject {
  Q_OBJECT

 public:
  // What the acoustic model was trained on.
  static constexpr int kSampleRate = 16000;

  // How sure a final result is: how much worse the grammar's words explain
  // the utterance's audio than the best free sequence of phones does, per
  // frame of speech (the decoder's log score units, 0 at best). What was
  // said and is in the grammar costs little; other speech forced into the
  // grammar's nearest sentence costs more. bench_speech (both espeak voices,
  // on silence and noise, 212 results) measured: heard exactly right, median
  // -40, 5th percentile -52; heard otherwise, median -47; a sale's command
  // acted on wrongly, median -50, 75th percentile -43. At -52, 95 % of the
  // right results pass, and 13 of the 31 wrong commands and 22 % of all
  // wrong results do not (at -48: 83 %, 17 and 44 %; a cashier repeating one
  // right command in six was judged worse). It maps to 0..1 by a logistic
  // that gives 0.5 (the confidence asked of a command) there.
  static constexpr double kGapAtHalf = -52;
  static constexpr double kGapScale = 5;
  // A sentence can score well as a whole while one of its words is nothing
  // the audio holds ("para perro" forced into "y"): each word is measured on
  // its own frames too, and the weakest one caps the sentence's confidence.
  // bench_speech: words of results heard exactly right, never below -92; the
  // few forced words, -163 to -184. Half at -110.
  static constexpr double kWordGapAtHalf = -110;
  static double scoreGap(const QList<SpeechPathSegment>& words, const QList<SpeechPathSegment>& phones);
  // The same gap for each word of speech on its own: its score against the
  // loop's over the word's frames (each phone's score spread evenly over its
  // frames), per frame. A short word can be wrong while the sentence as a
  // whole scores well ("dos" heard as "los").
  static QList<double> wordGaps(const QList<SpeechPathSegment>& words, const QList<SpeechPathSegment>& phones);
  static double confidenceOfGap(double gap);
  // A word's gap against kWordGapAtHalf.
  static double confidenceOfWordGap(double gap);
  // A vocabulary's rival group (SpeechVocabulary::rivals) as tokens: its
  // meanings, each its phrases, and its leads.
  struct RivalGroup {
    QList<QList<QStringList>> meanings;
    QList<QStringList> leads;
  };
  using Rivals = QList<RivalGroup>;
  // The rivals' check: the heard sentence and the best of it with one rival
  // phrase changed to another meaning the grammar holds there, each decoded
  // alone through a small grammar by a decoder that scores every senone in
  // every frame and skips no frame (the full grammar's pass prunes paths the
  // small ones keep; and a frame's scores are relative to its best senone
  // among the active ones, which two grammars do not share: "agrega" scored
  // -1 203 in one pass and -1 958 in the other on the same frames), and the
  // heard one's acoustic score over the utterance less the rival's.
  // bench_speech (90 results holding a rival): results heard exactly
  // right beat their best rival by 20 or more; "ocho" heard for "una" lost to
  // it by 30 and 141, for "un" by 7. Half where the rival explains the audio
  // as well as the heard words.
  static constexpr double kMarginAtHalf = 0;
  static constexpr double kMarginScale = 100;
  static double rivalMargin(const QList<SpeechPathSegment>& heard, const QList<SpeechPathSegment>& rival);
  static double confidenceOfMargin(double margin);
  // The sentences a JSGF grammar holds as the decoder builds it; none when
  // pocketsphinx is missing or the text is no grammar.
  static std::optional<SpeechGrammarGraph> grammarGraph(const QString& jsgf);
  // The JSGF grammar of every sentence that is `heard` (tokens) with one
  // phrase of a rival group (the longest said there, with the longest of its
  // leads said just before it) changed to any of the group's other meanings
  // that `holds` accepts (all when it is empty), after any lead or none;
  // empty when it holds none. A phrase the heard one is also said by
  // another meaning is no rival: the same words cannot be told apart.
  static QString rivalGrammar(const QStringList& heard, const Rivals& rivals,
                              const std::function<bool(const QStringList&)>& holds = {});
  // One phrase of a rival group said in the heard sentence: its first word,
  // its length in words, and the JSGF alternative of the sentence with that
  // phrase (and a lead before it) open to the group's other meanings (what
  // rivalGrammar joins). The margin is the phrase's own: a lead is judged
  // by its own group ("dos" among the counts).
  struct RivalSpot {
    qsizetype at = 0;
    qsizetype length = 0;
    QString variant;
  };
  static QList<RivalSpot> rivalSpots(const QStringList& heard, const Rivals& rivals,
                                     const std::function<bool(const QStringList&)>& holds = {});
  // Speech a path hides in a pause between its words: the most frames of
  // one pause (silence, noise or an empty link, after the first word and
  // before the last) that the free phone loop hears as speech. A sentence
  // that had no word for what was said there fills it with a pause
  // ("selecciona el cliente ana paredes" heard "selecciona lucía paredes",
  // "el cliente" inside 33 frames of silence, 28 of them speech).
  // bench_speech (every set, both voices, silence and noise, 569 results):
  // results heard exactly right hid 1 frame at most; 5 wrong ones hid 9 to
  // 28. Half at 5.
  static int hiddenSpeech(const QList<SpeechPathSegment>& words, const QList<SpeechPathSegment>& phones);
  static constexpr double kHiddenSpeechAtHalf = 5;
  static constexpr double kHiddenSpeechScale = 1;
  static double confidenceOfHiddenSpeech(int frames);
  // The sentence's confidence, capped by its weakest word's.
  static double confidenceOfGaps(double sentenceGap, const QList<double>& wordGaps);
  // Each word's confidence: how well its own frames fit it (against
  // kWordGapAtHalf, the bar that caps the sentence), and for a word of a
  // rival phrase also how much better its phrase explains the audio than
  // every other meaning the grammar held there (its own margin: "once"
  // beating "un" at that one place, not the sentence's narrowest margin).
  // A missing margin (the judge found no path) leaves the gap alone.
  // A word missing from the sentence (`hiddenSpeech`) leaves every word
  // unsure of its place: each is capped by confidenceOfHiddenSpeech.
  static QList<double> wordConfidences(const QList<double>& wordGaps, const QList<std::optional<double>>& wordMargins,
                                       int hiddenSpeechFrames = 0);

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
  // `confidence`: how well the words explain the audio, 0..1 (see confidence()).
  // `wordConfidences`: the same for each word of `words`, in order.
  void finished(quint64 run, const QString& words, bool heardSpeech, double confidence,
                const QList<double>& wordConfidences);

 private:
  struct Decoder;

  bool prepare(const SpeechVocabulary& vocabulary);
  // Of the main decoder unless another is given.
  QString hypothesis(ps_decoder_s* of = nullptr) const;
  QList<SpeechPathSegment> segments(ps_decoder_s* of = nullptr) const;
  struct Confidence {
    double sentence = 0;
    QList<double> words;
  };
  // The run's words measured against the free phone loop on the same audio.
  Confidence confidence();
  // The best path of the run's audio through `jsgf`, from the mean the run started with.
  std::optional<QList<SpeechPathSegment>> pathThrough(const QString& jsgf);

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
