#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace tallora {

// How one listening run is set up. The defaults are the assistant's.
struct SpeechListenOptions {
  bool dictation = true;
  bool partialResults = true;
  bool onDeviceOnly = false;
  bool autoPunctuation = false;
  bool hapticFeedback = false;
  // Errors are reported; the run ends only when the recogniser says so.
  bool cancelOnError = false;
  // The platform's default when empty.
  std::optional<int> sampleRate;
  std::chrono::seconds listenFor{300};
  std::chrono::seconds pauseFor{30};
  // The recogniser's default language when empty.
  std::optional<QString> localeId;
};

// The words recognised so far in the current run.
struct SpeechRecognitionResult {
  // Below this a final result is taken as not understood: nothing acts on it.
  // A recogniser maps its own measure so that this is where its results turn
  // from mostly right to mostly wrong (the Linux one: SpeechDecoderWorker).
  static constexpr double kMinimumConfidence = 0.5;

  QString recognizedWords;
  bool finalResult = false;
  // 0..1, how sure the recogniser is of a final result; 1 when it cannot tell.
  // Partial results carry none worth reading.
  double confidence = 1.0;
  // The same for each word of `recognizedWords`, in order; empty when the
  // recogniser cannot tell. A word of a rival phrase (SpeechVocabulary::rivals)
  // is as sure as its phrase beats the others there, whatever the sentence.
  QList<double> wordConfidences;

  // A final result the caller may act on.
  bool isConfident() const { return finalResult && confidence >= kMinimumConfidence; }
};

struct SpeechRecognitionError {
  QString message;
  // The recogniser cannot go on (no microphone, no model); a passing error
  // (nothing understood this time) is not permanent.
  bool permanent = false;
};

// Phrases a recogniser must not take one for another
// (SpeechVocabulary::rivals): its meanings, each the phrases that say it
// ("una", "un"; "dos"; "elimina el", "borra"), and the phrases that may
// stand before any of them, said or not (a count before a product's name).
struct SpeechRivalGroup {
  QList<QStringList> meanings;
  QStringList leads;

  bool operator==(const SpeechRivalGroup&) const = default;
};

// What a closed-grammar recogniser may hear: whole phrases, and names (of
// customers, products) that can stand anywhere a name is expected. An open
// recogniser may ignore it.
struct SpeechVocabulary {
  QStringList phrases;
  QStringList names;
  // Names said only after a count ("dos colas"), in the slot "<counted>".
  QStringList countedNames;
  // How a word of a counted name is written in what is heard, where not as
  // said: a plural as its name's own word ("panes" → "pan"), so that the
  // words heard name what the name does.
  QHash<QString, QString> countedWordsWritten;
  // Names that only some words may stand before (the articles that agree
  // with them: "el" or "un" before "shampoo", "las" before "papas fritas"):
  // each group's leading phrases and its names. The slot "<named>" holds a
  // name alone or after one of its own group's leads; a name of no group
  // alone.
  struct NameGroup {
    QStringList leads;
    QStringList names;
    bool operator==(const NameGroup&) const = default;
  };
  QList<NameGroup> nameGroups;
  // For a caller that knows how its commands go: sentences of words, the
  // slots "<name>" (any name), "<named>" and "<counted>" (above), "<number>"
  // (any number word) and "<count>" (one whole number as said: "tres",
  // "ciento veinte"), and JSGF's "[ ]" (optional), "( | )" (alternatives),
  // "*" and "+" (repeats). With any, what may be said is one phrase or one
  // sentence, and names and numbers are heard only in their slots; what
  // needs a slot with nothing to fill it cannot be said.
  QStringList sentences;
  // Words the caller cannot afford to take one for another. A final result
  // holding a phrase of a group is heard again with only that phrase (and a
  // lead said before it) open to the group's other meanings, each after any
  // lead or none, and is as sure as the heard phrase beats the best of them.
  // Phrases of words only.
  QList<SpeechRivalGroup> rivals;

  bool operator==(const SpeechVocabulary&) const = default;
};

// The platform's speech recognition: one instance per process. Calls come from
// the UI event loop and callbacks are delivered on it. Failures are thrown.
class SpeechRecognizer {
 public:
  using ErrorHandler = std::function<void(const SpeechRecognitionError&)>;
  // "listening", "notListening", "done", or the engine's own status texts.
  using StatusHandler = std::function<void(const QString&)>;
  using ResultHandler = std::function<void(const SpeechRecognitionResult&)>;
  // Raw levels in the engine's own unit; listeners calibrate them.
  using SoundLevelHandler = std::function<void(double)>;

  virtual ~SpeechRecognizer() = default;

  // Whether recognition can be used. Later calls replace the handlers.
  virtual QCoro::Task<bool> initialize(ErrorHandler onError, StatusHandler onStatus) = 0;
  // Starts a run; "listening" arrives once the microphone delivers sound.
  virtual QCoro::Task<> listen(ResultHandler onResult, SoundLevelHandler onSoundLevel,
                               SpeechListenOptions options) = 0;
  // Ends the run and delivers what was heard.
  virtual QCoro::Task<> stop() = 0;
  // Ends the run and drops what was heard.
  virtual QCoro::Task<> cancel() = 0;
  virtual bool isListening() const = 0;

  // Replaces what the recogniser can hear from the next run on (the same
  // vocabulary again changes nothing).
  virtual void setVocabulary(const SpeechVocabulary& vocabulary) = 0;
};

}  // namespace tallora
