/*
 * Turns microphone speech into partial and final text through SAPI. listen() builds the recogniser
 * and grammar if they are missing or outdated, empties the old event queue, then switches the
 * rules and the recogniser on. From there the Win32 event wakes onEvents(), which passes levels,
 * hypotheses and errors to the handlers. A recognition, a false recognition, a closed stream,
 * stop() and cancel() all go through endRun(), and the shared flag listening_ makes each run end
 * once.
 */
#include "platform/speech/windows/sapi_speech_recognizer.h"

#include "platform/speech/speech_grammar.h"
#include "platform/speech/windows/sapi_event.h"
#include "platform/speech/windows/sapi_token_catalog.h"

#include <QWinEventNotifier>

#include <array>

namespace tallora {
namespace {

using Microsoft::WRL::ComPtr;

// Used when the run had a grammar, where free text cannot match; a dictation run reports
// kNotUnderstoodMessage instead.
const QString kNotInGrammarMessage = QStringLiteral(
    "No reconocí lo que dijiste. Las direcciones, los correos y otros textos libres escríbelos en el chat.");
const QString kNotUnderstoodMessage = QStringLiteral("No reconocí lo que dijiste.");
const QString kNoModelMessage = QStringLiteral("No se pudo preparar el reconocimiento de voz.");
const QString kMicrophoneLostMessage = QStringLiteral("Se perdió el micrófono mientras escuchaba.");

// es-EC, es-MX, es-ES; then any Spanish.
constexpr std::array<LANGID, 3> kRecognizerLanguages{0x300A, 0x080A, 0x0C0A};

// How many phrases, names or number words one utterance may chain.
constexpr int kMaxItems = 40;

// prepare() passes this set twice to SetInterest: as the events that signal and as the events that
// are queued. A new case in onEvents() needs its event added here too.
constexpr ULONGLONG kInterest = SPFEI(SPEI_HYPOTHESIS) | SPFEI(SPEI_RECOGNITION) | SPFEI(SPEI_FALSE_RECOGNITION) |
                                SPFEI(SPEI_SR_AUDIO_LEVEL) | SPFEI(SPEI_END_SR_STREAM);

QString textOf(ISpRecoResult* result) {
  LPWSTR text = nullptr;
  // The TRUE asks for the text with the engine's replacements applied. Failure, a null result and
  // a null string all become an empty string, which callers treat as nothing heard.
  if (!result || FAILED(result->GetText(SP_GETWHOLEPHRASE, SP_GETWHOLEPHRASE, TRUE, &text, nullptr)) || !text) {
    return {};
  }
  const QString words = QString::fromWCharArray(text).trimmed();
  // GetText allocates the string for the caller, so it is freed once QString has its own copy.
  CoTaskMemFree(text);
  return words;
}

// Every alternative one item of an utterance can be: whole phrases (without
// digits or punctuation, as they are spoken), names, number words and the
// words of the caller's sentences. The system's recogniser has a real Spanish
// model, so a free chain of these hears the sentences well enough.
QStringList itemsOf(const SpeechVocabulary& vocabulary) {
  QStringList sentenceWords;
  for (const QString& sentence : vocabulary.sentences) sentenceWords << SpeechGrammarBuilder::sentenceWords(sentence);
  for (const SpeechVocabulary::NameGroup& group : vocabulary.nameGroups) sentenceWords << group.leads;
  QStringList items;
  for (const QStringList& texts :
       {vocabulary.phrases, vocabulary.names, vocabulary.countedNames, SpeechGrammarBuilder::numberWords(),
        sentenceWords}) {
    for (const QString& text : texts) {
      // Normalising before the duplicate check lets texts that differ only in what spokenWords
      // drops share one item. Texts left with no words are skipped.
      const QString spoken = SpeechGrammarBuilder::spokenWords(text).join(QLatin1Char(' '));
      if (!spoken.isEmpty() && !items.contains(spoken)) items << spoken;
    }
  }
  return items;
}

}  // namespace

SapiSpeechRecognizer::SapiSpeechRecognizer() = default;

SapiSpeechRecognizer::~SapiSpeechRecognizer() {
  // Silences the engine directly instead of through endRun(), so no handler is called during
  // destruction.
  if (listening_ && recognizer_) recognizer_->SetRecoState(SPRST_INACTIVE_WITH_PURGE);
}

// The handlers are stored even when preparation fails, so a later listen(), which tries prepare()
// again, can still report its error.
QCoro::Task<bool> SapiSpeechRecognizer::initialize(ErrorHandler onError, StatusHandler onStatus) {
  onError_ = std::move(onError);
  onStatus_ = std::move(onStatus);
  co_return prepare();
}

void SapiSpeechRecognizer::setVocabulary(const SpeechVocabulary& vocabulary) {
  vocabulary_ = vocabulary;
  // Only marks the grammar as outdated. A run in progress keeps its rules; the next listen()
  // rebuilds them.
  vocabularyChanged_ = true;
}

bool SapiSpeechRecognizer::prepare() {
  if (context_) return true;
  if (!apartment_.usable()) return false;
  const SapiTokenCatalog recognizers(SPCAT_RECOGNIZERS);
  // The token belongs to the local catalog, so it may be used only while that catalog lives, here
  // until prepare() returns.
  ISpObjectToken* spanish =
      recognizers.find(kRecognizerLanguages, [](LANGID language) { return PRIMARYLANGID(language) == LANG_SPANISH; });
  if (!spanish) return false;
  ComPtr<ISpRecognizer> recognizer;
  ComPtr<ISpAudio> microphone;
  ComPtr<ISpRecoContext> context;
  // The microphone stays closed until a run starts.
  if (FAILED(CoCreateInstance(CLSID_SpInprocRecognizer, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&recognizer))) ||
      FAILED(recognizer->SetRecognizer(spanish)) || FAILED(recognizer->SetRecoState(SPRST_INACTIVE)) ||
      FAILED(CoCreateInstance(CLSID_SpMMAudioIn, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&microphone))) ||
      FAILED(recognizer->SetInput(microphone.Get(), TRUE)) || FAILED(recognizer->CreateRecoContext(&context)) ||
      FAILED(context->SetNotifyWin32Event()) || FAILED(context->SetInterest(kInterest, kInterest))) {
    return false;
  }
  const HANDLE signal = context->GetNotifyEventHandle();
  if (!signal) return false;
  // The members are set only after every step has succeeded. A non-null context_ therefore means
  // the whole chain is ready, and a failed attempt can be repeated from the start.
  recognizer_ = recognizer;
  context_ = context;
  notifier_ = std::make_unique<QWinEventNotifier>(signal);
  // The notifier is also the connection's context object, so the lambda holding `this` is
  // disconnected when the notifier is destroyed.
  QObject::connect(notifier_.get(), &QWinEventNotifier::activated, notifier_.get(), [this] { onEvents(); });
  return true;
}

bool SapiSpeechRecognizer::prepareGrammar() {
  if (grammar_ && !vocabularyChanged_) return true;
  // The old grammar goes first. If a later step fails, grammar_ stays null and the next listen()
  // builds again rather than using outdated rules.
  grammar_.Reset();
  ComPtr<ISpRecoGrammar> grammar;
  if (FAILED(context_->CreateGrammar(1, &grammar))) return false;
  const QStringList items = itemsOf(vocabulary_);
  const bool dictation =
      vocabulary_.phrases.isEmpty() && vocabulary_.names.isEmpty() && vocabulary_.sentences.isEmpty();
  if (dictation) {
    if (FAILED(grammar->LoadDictation(nullptr, SPLO_STATIC))) return false;
  } else {
    // One rule lists the items; the top-level rule chains 1..kMaxItems of them
    // (a bounded chain: the grammar has no repeat of its own).
    SPSTATEHANDLE item = nullptr;
    SPSTATEHANDLE state = nullptr;
    if (FAILED(grammar->GetRule(L"elemento", 0, SPRAF_Dynamic, TRUE, &item)) ||
        FAILED(grammar->GetRule(L"enunciado", 0, SPRAF_TopLevel | SPRAF_Dynamic, TRUE, &state))) {
      return false;
    }
    // The space is the separator, so an item of several words becomes a sequence of words that
    // must be spoken in that order.
    for (const QString& text : items) {
      const std::wstring words = text.toStdWString();
      if (FAILED(grammar->AddWordTransition(item, nullptr, words.c_str(), L" ", SPWT_LEXICAL, 1.0f, nullptr))) {
        return false;
      }
    }
    // Each turn adds one item between `state` and `next`; a null `next` is the end of the rule.
    // With 40 items the loop creates 39 new states, and the last turn (index 39) leads straight to
    // the end. A one-item utterance takes the item to the second state and leaves by the empty
    // transition added at index 1.
    for (int index = 0; index < kMaxItems; ++index) {
      SPSTATEHANDLE next = nullptr;
      if (index + 1 < kMaxItems && FAILED(grammar->CreateNewState(state, &next))) return false;
      if (FAILED(grammar->AddRuleTransition(state, next, item, 1.0f, nullptr))) return false;
      // After the first item the utterance may end.
      if (index > 0 && FAILED(grammar->AddWordTransition(state, nullptr, nullptr, nullptr, SPWT_LEXICAL, 1.0f, nullptr))) {
        return false;
      }
      state = next;
    }
    if (FAILED(grammar->Commit(0))) return false;
  }
  grammar_ = grammar;
  dictation_ = dictation;
  // Cleared only after the grammar is complete, so an early return above leaves the rebuild
  // pending.
  vocabularyChanged_ = false;
  return true;
}

void SapiSpeechRecognizer::setRulesActive(bool active) {
  if (!grammar_) return;
  const SPRULESTATE state = active ? SPRS_ACTIVE : SPRS_INACTIVE;
  if (dictation_) {
    grammar_->SetDictationState(state);
  } else {
    grammar_->SetRuleState(nullptr, nullptr, state);
  }
}

QCoro::Task<> SapiSpeechRecognizer::listen(ResultHandler onResult, SoundLevelHandler onSoundLevel,
                                            SpeechListenOptions) {
  // A second call during a run changes nothing: the running handlers stay in place.
  if (listening_) co_return;
  onResult_ = std::move(onResult);
  onSoundLevel_ = std::move(onSoundLevel);
  if (!prepare() || !prepareGrammar()) {
    reportError(kNoModelMessage, true);
    co_return;
  }
  // Whatever the previous run left queued is not this run's.
  for (SapiEvent stale; stale.next(context_.Get());) {
  }
  // Otherwise stop() before the first hypothesis would deliver the previous run's words.
  heard_.clear();
  setRulesActive(true);
  // Without a microphone nothing starts, as on the other platforms, and the
  // caller's start times out with its own message.
  if (FAILED(recognizer_->SetRecoState(SPRST_ACTIVE))) {
    // Undoes the activation above; listening_ is still false, so endRun() would return without
    // doing it.
    setRulesActive(false);
    co_return;
  }
  listening_ = true;
  if (onStatus_) onStatus_(QStringLiteral("listening"));
}

void SapiSpeechRecognizer::onEvents() {
  // listening_ is tested before each event is taken, so nothing after the one that ended the run
  // is delivered. What remains queued is discarded by the next listen().
  for (SapiEvent event; listening_ && event.next(context_.Get());) {
    switch (event.id()) {
      case SPEI_SR_AUDIO_LEVEL:
        // 0..100; the listener calibrates.
        if (const SoundLevelHandler handler = onSoundLevel_) handler(double(event.wParam()));
        break;
      case SPEI_HYPOTHESIS: {
        const QString words = textOf(event.recoResult());
        // An empty hypothesis does not erase heard_, which keeps the last real words for stop().
        if (words.isEmpty()) break;
        heard_ = words;
        if (const ResultHandler handler = onResult_) handler(SpeechRecognitionResult{.recognizedWords = words});
        break;
      }
      case SPEI_RECOGNITION:
        endRun(textOf(event.recoResult()), false);
        break;
      case SPEI_FALSE_RECOGNITION:
        // The error goes out before endRun(), so the caller hears the reason before the closing
        // statuses.
        reportError(dictation_ ? kNotUnderstoodMessage : kNotInGrammarMessage, false);
        endRun(QString(), false);
        break;
      case SPEI_END_SR_STREAM: {
        // The microphone's stream closed under the run (device unplugged).
        if (FAILED(static_cast<HRESULT>(event.lParam()))) reportError(kMicrophoneLostMessage, true);
        // The words of the last hypothesis still go out as the final result, after the error if
        // there was one.
        endRun(heard_, false);
        break;
      }
      default:
        break;
    }
  }
}

void SapiSpeechRecognizer::endRun(const QString& words, bool purge) {
  if (!listening_) return;
  // Cleared before anything else, so a handler that calls stop() or cancel() from here returns at
  // once instead of ending the run twice.
  listening_ = false;
  recognizer_->SetRecoState(purge ? SPRST_INACTIVE_WITH_PURGE : SPRST_INACTIVE);
  setRulesActive(false);
  const ResultHandler onResult = onResult_;
  const StatusHandler onStatus = onStatus_;
  // Without words there is no final result, but both statuses still follow, so the caller learns
  // that the run is over.
  if (!words.isEmpty() && onResult) onResult(SpeechRecognitionResult{.recognizedWords = words, .finalResult = true});
  if (onStatus) {
    onStatus(QStringLiteral("notListening"));
    onStatus(QStringLiteral("done"));
  }
}

void SapiSpeechRecognizer::reportError(const QString& message, bool permanent) {
  if (const ErrorHandler handler = onError_) handler(SpeechRecognitionError{.message = message, .permanent = permanent});
}

QCoro::Task<> SapiSpeechRecognizer::stop() {
  // Delivers the latest hypothesis as final at once, without waiting for SAPI's own recognition.
  endRun(heard_, false);
  co_return;
}

QCoro::Task<> SapiSpeechRecognizer::cancel() {
  // No words and a purge: the caller gets the closing statuses but no final result.
  endRun(QString(), true);
  co_return;
}

}  // namespace tallora
