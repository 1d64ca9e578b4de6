#include "features/assistant/application/assistant_vocabulary.h"
#include "platform/speech/pocketsphinx_recognizer.h"
#include "platform/speech/spanish_pronunciations.h"
#include "platform/speech/speech_decoder_worker.h"

#include "support/await_task.h"
#include "support/recorded_audio.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTemporaryDir>

#include <cstdio>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;

TEST(SpanishPronunciationsTest, EspeakPhonemesBecomeTheModelsPhones) {
  struct Case {
    QString ipa;
    QString phones;
  };
  const QList<Case> cases{
      {u"kɾˈea"_s, u"K R EY AA"_s},
      {u"θˈeðula"_s, u"TH EY DH UW L AA"_s},
      {u"ˈotʃo"_s, u"OW CH OW"_s},
      {u"ɲandˈu"_s, u"N Y AA N D UW"_s},
      {u"ʝˈaβes"_s, u"Y AA B EY S"_s},
      {u"ˈaɪ"_s, u"AY"_s},
      {u"xwˈan"_s, u"HH W AA N"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(SpanishPronunciations::phonesForIpa(c.ipa).join(u' '), c.phones) << c.ipa.toStdString();
}

// The closed variant changes only an unstressed "e" before a final "s".
TEST(SpanishPronunciationsTest, AnUnstressedFinalEsIsAlsoHeardClosed) {
  const struct {
    QString ipa;
    QString closed;
  } cases[] = {
      {u"paɾˈeðes"_s, u"P AA R EY DH IY S"_s},
      {u"dˈolaɾes"_s, u"D OW L AA R IY S"_s},
      {u"andɾˈes"_s, u"AA N D R EY S"_s},      // stressed
      {u"ˈeste"_s, u"EY S T EY"_s},            // not before a final "s"
      {u"kɾˈea"_s, u"K R EY AA"_s},
      {u"ˈestes"_s, u"EY S T IY S"_s},         // only the last
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SpanishPronunciations::phonesForIpa(c.ipa, true).join(u' '), c.closed) << c.ipa.toStdString();
  }
  EXPECT_EQ(SpanishPronunciations::phonesForIpa(u"paɾˈeðes"_s).join(u' '), u"P AA R EY DH EY S"_s);
}

// The "j" sound is heard by the model as its "K" more than as its "HH": a
// word with it has both; a word without it gains nothing.
TEST(SpanishPronunciationsTest, TheJSoundIsAlsoSaidAsAK) {
  const QList<QList<QStringList>> said = SpanishPronunciations::pronounceAll({u"genera"_s, u"factura"_s});
  if (said.isEmpty()) GTEST_SKIP() << "espeak-ng is missing";
  QStringList genera;
  for (const QStringList& phones : said[0]) genera << phones.join(u' ');
  EXPECT_TRUE(genera.contains(u"HH EY N EY R AA"_s)) << genera.join(u", "_s).toStdString();
  EXPECT_TRUE(genera.contains(u"K EY N EY R AA"_s)) << genera.join(u", "_s).toStdString();
  EXPECT_EQ(said[1], (QList<QStringList>{u"F AA K T UW R AA"_s.split(u' ')}));
}

bool haveModel() { return QFileInfo::exists(PocketsphinxRecognizer::defaultModelPath() + u"/mdef"_s); }

// One sentence spoken by espeak-ng, as the microphone hears it.
std::vector<qint16> spoken(const QTemporaryDir& folder, const QString& voice, const QString& sentence) {
  const QString path = folder.filePath(u"%1-%2.wav"_s.arg(voice).arg(qHash(sentence)));
  if (!testing::speakToWav(voice, sentence, path)) return {};
  return testing::withRoomNoise(testing::readWavAt16k(path));
}

// What a run delivers, and on which thread.
struct Heard {
  QString words;
  QStringList finals;
  double confidence = -1;
  QList<double> wordConfidences;
  QStringList statuses;
  bool offUiThread = false;
  void clear() { *this = Heard{}; }
  // The final words and how sure each was, for the log of a run.
  void print(const QString& voice) const {
    std::printf("%s: \"%s\" %.3f, words", qPrintable(voice), qPrintable(words), confidence);
    for (const double word : wordConfidences) std::printf(" %.3f", word);
    std::printf("\n");
  }
};

struct Listening {
  testing::RecordedAudio* microphone = nullptr;
  std::unique_ptr<PocketsphinxRecognizer> recognizer;
  Heard heard;

  Listening() {
    auto audio = std::make_unique<testing::RecordedAudio>();
    microphone = audio.get();
    recognizer = std::make_unique<PocketsphinxRecognizer>(std::move(audio));
    recognizer->setVocabulary(testing::spokenCommandVocabulary());
  }
  bool initialize() {
    return awaitTask(recognizer->initialize([this](const SpeechRecognitionError&) { note(); },
                                            [this](const QString& status) {
                                              note();
                                              heard.statuses << status;
                                            }));
  }
  void listen(SpeechListenOptions options = {}) {
    auto onResult = [this](const SpeechRecognitionResult& result) {
      note();
      heard.words = result.recognizedWords;
      if (result.finalResult) {
        heard.finals << result.recognizedWords;
        heard.confidence = result.confidence;
        heard.wordConfidences = result.wordConfidences;
      }
    };
    auto onLevel = [this](double) { note(); };
    awaitTask(recognizer->listen(onResult, onLevel, std::move(options)));
  }
  // One press to talk: `speech` played, then the run stopped for its words.
  void hear(const std::vector<qint16>& speech) {
    heard.clear();
    listen();
    microphone->play(speech);
    awaitTask(recognizer->stop());
  }
  void note() { heard.offUiThread = heard.offUiThread || QThread::currentThread() != qApp->thread(); }
};

// Sentences of the assistant's and the sale's commands in both Spanish voices,
// recognised through the real decoder on its thread.
TEST(PocketsphinxRecognizerTest, RecognisesSpokenCommandsOfTheGrammar) {
  if (!haveModel()) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  Listening listening;
  ASSERT_TRUE(listening.initialize());

  int wordsRight = 0;
  int words = 0;
  for (const testing::SpokenCommand& command : testing::spokenCommands()) {
    const std::vector<qint16> samples = spoken(folder, command.voice, command.sentence);
    if (samples.empty()) GTEST_SKIP() << "espeak-ng is missing";
    listening.heard.clear();
    listening.listen();
    ASSERT_TRUE(listening.recognizer->isListening());
    listening.microphone->play(samples);
    awaitTask(listening.recognizer->stop());
    // The final words and the end of the run are delivered before stop completes.
    const Heard& heard = listening.heard;
    EXPECT_EQ(heard.finals.size(), 1) << command.sentence.toStdString();
    EXPECT_EQ(heard.statuses, (QStringList{u"listening"_s, u"notListening"_s, u"done"_s}));
    EXPECT_FALSE(heard.offUiThread);
    wordsRight += testing::wordsRight(command.sentence, heard.words);
    words += int(command.sentence.split(u' ').size());
    std::printf("%-6s | %-46s | heard: %s\n", qPrintable(command.voice), qPrintable(command.sentence),
                qPrintable(heard.words));
  }
  const double accuracy = double(wordsRight) / words;
  std::printf("word accuracy: %.3f\n", accuracy);
  EXPECT_GE(accuracy, 0.95);
}

// A sentence of the grammar, said as it is written, is heard sure enough to
// act on; speech the grammar does not hold, forced into its nearest words,
// is not, in either voice.
TEST(PocketsphinxRecognizerTest, SpeechTheGrammarDoesNotHoldIsHeardWithLowConfidence) {
  if (!haveModel()) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  Listening listening;
  ASSERT_TRUE(listening.initialize());
  const auto confidenceOf = [&](const std::vector<qint16>& speech) {
    listening.hear(speech);
    return listening.heard.finals.value(0).isEmpty() ? 0.0 : listening.heard.confidence;
  };
  for (const QString& voice : {u"es-419"_s, u"es"_s}) {
    SCOPED_TRACE(voice.toStdString());
    const std::vector<qint16> said = spoken(folder, voice, u"emitir factura"_s);
    const std::vector<qint16> other = spoken(folder, voice, u"mañana llueve sobre el puerto viejo"_s);
    if (said.empty() || other.empty()) GTEST_SKIP() << "espeak-ng is missing";
    const double sure = confidenceOf(said);
    EXPECT_EQ(listening.heard.finals, QStringList{u"emitir factura"_s});
    const double unsure = confidenceOf(other);
    std::printf("%s: said %.3f, not in the grammar %.3f (heard \"%s\")\n", qPrintable(voice), sure, unsure,
                qPrintable(listening.heard.words));
    EXPECT_GE(sure, SpeechRecognitionResult::kMinimumConfidence);
    EXPECT_LT(unsure, SpeechRecognitionResult::kMinimumConfidence);
  }
}

// Each word is measured on its own frames against the phone loop's score
// there, spread evenly over each phone's frames; the grammar's empty links
// and the model's noises are no words. The weakest word caps the sentence.
TEST(PocketsphinxRecognizerTest, EachWordIsMeasuredOnItsOwnFrames) {
  const auto seg = [](qint32 acoustic, int first, int last, bool word) {
    return SpeechPathSegment{.acoustic = acoustic, .first = first, .last = last, .speech = word, .word = word};
  };
  const QList<SpeechPathSegment> words{seg(-50, 0, 4, false), seg(-900, 5, 14, true), seg(0, 14, 14, false),
                                       seg(-300, 15, 17, false), seg(-1200, 18, 23, true)};
  // Phones of 4 frames each from frame 2: -40, -80, -120, -200, -240, -24.
  const QList<SpeechPathSegment> phones{seg(-20, 0, 1, false),   seg(-40, 2, 5, true),   seg(-80, 6, 9, true),
                                        seg(-120, 10, 13, true), seg(-200, 14, 17, true), seg(-240, 18, 21, true),
                                        seg(-24, 22, 23, true)};
  const QList<double> gaps = SpeechDecoderWorker::wordGaps(words, phones);
  ASSERT_EQ(gaps.size(), 2);
  // Frames 5..14: a quarter of -40, all of -80 and -120, a quarter of -200.
  EXPECT_DOUBLE_EQ(gaps[0], (-900.0 - (-10 - 80 - 120 - 50)) / 10);
  EXPECT_DOUBLE_EQ(gaps[1], (-1200.0 - (-240 - 24)) / 6);

  const double sentence = SpeechDecoderWorker::kGapAtHalf + 20;
  EXPECT_DOUBLE_EQ(SpeechDecoderWorker::confidenceOfGaps(sentence, {-60, -90}),
                   SpeechDecoderWorker::confidenceOfGap(sentence));
  EXPECT_LT(SpeechDecoderWorker::confidenceOfGaps(sentence, {-60, SpeechDecoderWorker::kWordGapAtHalf - 10}),
            SpeechRecognitionResult::kMinimumConfidence);
}

// Speech forced into a sentence that holds it only by one short word ("para
// perro" heard as "y"): the sentence may score well as a whole, the word does
// not, and the result is not sure enough to act on.
TEST(PocketsphinxRecognizerTest, AWordTheAudioDoesNotHoldMakesTheResultUnsure) {
  if (!haveModel()) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  Listening listening;
  listening.recognizer->setVocabulary(SpeechVocabulary{
      .names = {u"croquetas"_s, u"azúcar"_s, u"arroz flor"_s},
      .sentences = {u"agrega [ <count> ] <name> [ y <name> ]"_s}});
  ASSERT_TRUE(listening.initialize());
  for (const QString& voice : {u"es-419"_s, u"es"_s}) {
    SCOPED_TRACE(voice.toStdString());
    const std::vector<qint16> said = spoken(folder, voice, u"agrega croquetas"_s);
    const std::vector<qint16> longer = spoken(folder, voice, u"agrega croquetas para perro"_s);
    if (said.empty() || longer.empty()) GTEST_SKIP() << "espeak-ng is missing";
    listening.hear(said);
    EXPECT_EQ(listening.heard.finals, QStringList{u"agrega croquetas"_s});
    EXPECT_EQ(listening.heard.wordConfidences.size(), 2);
    EXPECT_GE(listening.heard.confidence, SpeechRecognitionResult::kMinimumConfidence);
    listening.hear(longer);
    listening.heard.print(voice);
    EXPECT_LT(listening.heard.confidence, SpeechRecognitionResult::kMinimumConfidence);
  }
}

// Speech the grammar had no words for, hidden in a pause between the heard
// words, leaves no word of the sentence sure of its place: measured as the
// loop's speech inside one pause (never the pauses before the first word or
// after the last), and a word or two of it (1 frame) costs nothing.
TEST(PocketsphinxRecognizerTest, SpeechHiddenInAPauseLeavesEveryWordUnsure) {
  const auto seg = [](int first, int last, bool speech, bool word) {
    return SpeechPathSegment{.first = first, .last = last, .speech = speech, .word = word};
  };
  const QList<SpeechPathSegment> phones{seg(0, 9, true, false), seg(10, 19, false, false), seg(20, 49, true, false),
                                        seg(50, 59, false, false), seg(60, 89, true, false)};
  // A silence over 20..49 (all speech to the loop) and an empty link at 60.
  const QList<SpeechPathSegment> hiding{seg(0, 9, false, false), seg(10, 19, true, true), seg(20, 49, false, false),
                                        seg(50, 59, true, true), seg(60, 60, true, false), seg(61, 89, true, true)};
  EXPECT_EQ(SpeechDecoderWorker::hiddenSpeech(hiding, phones), 30);
  // The same words with the pause over the loop's own silence, and speech
  // before the first word and after the last.
  const QList<SpeechPathSegment> pausing{seg(0, 9, false, false), seg(10, 49, true, true), seg(50, 59, false, false),
                                         seg(60, 69, true, true), seg(70, 89, false, false)};
  EXPECT_EQ(SpeechDecoderWorker::hiddenSpeech(pausing, phones), 0);
  EXPECT_EQ(SpeechDecoderWorker::hiddenSpeech({}, phones), 0);

  const QList<std::optional<double>> noMargins(2);
  for (const double word : SpeechDecoderWorker::wordConfidences({-60, -70}, noMargins, 1)) EXPECT_GT(word, 0.95);
  for (const double word : SpeechDecoderWorker::wordConfidences({-60, -70}, noMargins, 9)) EXPECT_LT(word, 0.05);
}

// "selecciona el cliente ana paredes" said to a grammar without "el
// cliente": whatever it is heard as, a customer is never named for sure.
TEST(PocketsphinxRecognizerTest, WordsTheGrammarLacksNeverLeaveANameHeardForSure) {
  if (!haveModel()) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  Listening listening;
  listening.recognizer->setVocabulary(SpeechVocabulary{
      .names = {u"lucía paredes"_s, u"ana paredes"_s, u"carlos paredes"_s},
      .sentences = {u"selecciona <name>"_s}});
  ASSERT_TRUE(listening.initialize());
  const auto sure = [&listening] {
    return std::ranges::all_of(listening.heard.wordConfidences, [](double word) { return word >= 0.7; });
  };
  for (const QString& voice : {u"es-419"_s, u"es"_s}) {
    SCOPED_TRACE(voice.toStdString());
    const std::vector<qint16> said = spoken(folder, voice, u"selecciona ana paredes"_s);
    const std::vector<qint16> longer = spoken(folder, voice, u"selecciona el cliente ana paredes"_s);
    if (said.empty() || longer.empty()) GTEST_SKIP() << "espeak-ng is missing";
    listening.hear(said);
    EXPECT_EQ(listening.heard.finals, QStringList{u"selecciona ana paredes"_s});
    EXPECT_TRUE(sure());
    listening.hear(longer);
    listening.heard.print(voice);
    EXPECT_FALSE(sure() && listening.heard.confidence >= SpeechRecognitionResult::kMinimumConfidence);
  }
}

// The rivals' grammar opens one phrase of the heard sentence at a time to
// the other meanings of its group: the longest phrase said there, never its
// own meaning's phrases.
TEST(PocketsphinxRecognizerTest, TheRivalsGrammarOpensOnePhraseAtATimeToOtherMeanings) {
  const SpeechDecoderWorker::Rivals rivals{
      {.meanings = {{{u"una"_s}, {u"un"_s}}, {{u"ocho"_s}}, {{u"dos"_s}}}},
      {.meanings = {{{u"agrega"_s}, {u"agrega"_s, u"una"_s}}, {{u"elimina"_s, u"el"_s}, {u"borra"_s}}}}};
  EXPECT_EQ(SpeechDecoderWorker::rivalGrammar({u"agrega"_s, u"una"_s, u"mochila"_s}, rivals),
            u"#JSGF V1.0;\ngrammar rivals;\npublic <rival> = ( ( elimina el | borra ) mochila ) | "
            u"( agrega ( ocho | dos ) mochila );\n"_s);
  EXPECT_EQ(SpeechDecoderWorker::rivalGrammar({u"mochila"_s, u"escolar"_s}, rivals), QString());
  // A sentence the grammar cannot hold is no rival ("borra mochila" here).
  const auto holds = [](const QStringList& sentence) { return sentence.first() != u"borra"_s; };
  EXPECT_EQ(SpeechDecoderWorker::rivalGrammar({u"agrega"_s, u"una"_s, u"mochila"_s}, rivals, holds),
            u"#JSGF V1.0;\ngrammar rivals;\npublic <rival> = ( ( elimina el ) mochila ) | "
            u"( agrega ( ocho | dos ) mochila );\n"_s);
  const auto none = [](const QStringList&) { return false; };
  EXPECT_EQ(SpeechDecoderWorker::rivalGrammar({u"agrega"_s, u"una"_s}, rivals, none), QString());

  // Names with counts as leads: a count said before the name is opened with
  // it, and every other name may come with a count or none. A name two
  // meanings share rivals neither.
  const SpeechDecoderWorker::Rivals names{
      {.meanings = {{{u"shampoo"_s}}, {{u"azucar"_s}, {u"azucar"_s, u"blanca"_s}}, {{u"aceite"_s}},
                    {{u"aceite"_s}, {u"aceite"_s, u"de"_s, u"oliva"_s}}},
       .leads = {{u"dos"_s}, {u"un"_s}}}};
  EXPECT_EQ(SpeechDecoderWorker::rivalGrammar({u"anyadir"_s, u"azucar"_s}, names),
            u"#JSGF V1.0;\ngrammar rivals;\npublic <rival> = ( anyadir [ ( dos | un ) ] ( shampoo | aceite | "
            u"aceite de oliva ) );\n"_s);
  EXPECT_EQ(SpeechDecoderWorker::rivalGrammar({u"anyadir"_s, u"dos"_s, u"shampoo"_s, u"y"_s}, names),
            u"#JSGF V1.0;\ngrammar rivals;\npublic <rival> = ( anyadir [ ( dos | un ) ] ( azucar | azucar blanca | "
            u"aceite | aceite de oliva ) y );\n"_s);
  // The spot is the name's own, the count judged among the counts.
  EXPECT_EQ(SpeechDecoderWorker::rivalSpots({u"anyadir"_s, u"dos"_s, u"shampoo"_s}, names).value(0).at, 2);
  EXPECT_EQ(SpeechDecoderWorker::rivalGrammar({u"pon"_s, u"aceite"_s}, names),
            u"#JSGF V1.0;\ngrammar rivals;\npublic <rival> = ( pon [ ( dos | un ) ] ( shampoo | azucar | "
            u"azucar blanca | aceite de oliva ) );\n"_s);
}

// The decoder's grammar holds each sentence, repeats included, and nothing
// made of two: a repeat at a sentence's start once looped back to where
// every sentence starts, so any of them could follow a number ("un primero"
// for "el primero", "veintiún ocho ok" for "ese bórralo").
TEST(PocketsphinxRecognizerTest, TheGrammarHoldsItsSentencesAndNothingJoinedToThem) {
  const SpeechGrammar grammar = SpeechGrammarBuilder::build(SpeechVocabulary{
      .phrases = {u"el primero"_s, u"ok"_s},
      .names = {u"maría"_s, u"arroz flor"_s},
      .sentences = {u"<number> +"_s, u"( <name> | <number> ) * punto"_s,
                    u"agrega [ <count> ] <name> ( y <name> ) *"_s}});
  const std::optional<SpeechGrammarGraph> graph = SpeechDecoderWorker::grammarGraph(grammar.jsgf);
  if (!graph) GTEST_SKIP() << "pocketsphinx is missing";
  const struct {
    QString sentence;
    bool held;
  } cases[] = {
      {u"uno siete uno cero"_s, true},
      {u"el primero"_s, true},
      {u"punto"_s, true},
      {u"maria dos punto"_s, true},
      {u"agrega dos arroz flor y maria y arroz flor"_s, true},
      {u"treinta y cinco"_s, true},
      {u"un el primero"_s, false},
      {u"veintiun ocho ok"_s, false},
      {u"dos agrega maria"_s, false},
      {u"maria ok"_s, false},
      {u"el primero ok"_s, false},
      {u"agrega dos"_s, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(graph->accepts(c.sentence.split(u' ')), c.held) << c.sentence.toStdString();
  }
}

// Every rule the grammar refers to is one it defines. What a sentence can
// say only through a slot with nothing to fill it is left out of it (the
// decoder's grammar lost a sentence's other branches beside a <VOID> one);
// the rest of it is held as written.
TEST(PocketsphinxRecognizerTest, WhatNeedsAnEmptySlotIsLeftOutOfItsSentence) {
  const SpeechGrammar grammar = SpeechGrammarBuilder::build(SpeechVocabulary{
      .names = {u"maría"_s},
      .sentences = {u"agrega <counted>"_s, u"( <counted> | dame ) pan"_s, u"quita [ <counted> ] ya"_s,
                    u"pon ( <counted> | <named> ) * listo"_s, u"<count> ( <name> | <counted> )"_s,
                    u"di ( [ <counted> ] | nada )"_s, u"( <counted> ) + fin"_s}});
  static const QRegularExpression reference(u"<([a-z0-9]+)>"_s);
  static const QRegularExpression definition(u"^(?:public )?<([a-z0-9]+)> ="_s, QRegularExpression::MultilineOption);
  QSet<QString> referred;
  for (auto match = reference.globalMatch(grammar.jsgf); match.hasNext();) referred << match.next().captured(1);
  QSet<QString> defined;
  for (auto match = definition.globalMatch(grammar.jsgf); match.hasNext();) defined << match.next().captured(1);
  referred.remove(u"VOID"_s);
  EXPECT_TRUE(defined.contains(referred)) << grammar.jsgf.toStdString();
  EXPECT_FALSE(grammar.jsgf.contains(u"<VOID>"_s));

  const std::optional<SpeechGrammarGraph> graph = SpeechDecoderWorker::grammarGraph(grammar.jsgf);
  if (!graph) GTEST_SKIP() << "pocketsphinx is missing";
  const struct {
    QString sentence;
    bool held;
  } cases[] = {
      {u"dame pan"_s, true},  {u"quita ya"_s, true},  {u"pon listo"_s, true}, {u"pon maria maria listo"_s, true},
      {u"dos maria"_s, true}, {u"di"_s, true},        {u"di nada"_s, true},   {u"agrega"_s, false},
      {u"pan"_s, false},      {u"dos"_s, false},      {u"fin"_s, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(graph->accepts(c.sentence.split(u' ')), c.held) << c.sentence.toStdString();
  }
}

// A result holding a rival phrase ("incluir", "elimina el") is weighed
// against the other meanings the grammar could have heard there, on a
// decoder whose passes compare: what was said, heard as said, explains the
// audio better than its rival and is sure enough to act on, either way. (A
// rival taken for what was said is refused: InvoiceVoiceSpokenCountsTest.)
TEST(PocketsphinxRecognizerTest, WordsHeardAsSaidExplainTheAudioBetterThanTheirRivals) {
  if (!haveModel()) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  Listening listening;
  listening.recognizer->setVocabulary(SpeechVocabulary{.names = {u"yogur de fresa"_s, u"mochila"_s},
                                                       .sentences = {u"incluir <name>"_s, u"elimina el <name>"_s},
                                                       .rivals = {{.meanings = {{u"incluir"_s}, {u"elimina el"_s}}}}});
  ASSERT_TRUE(listening.initialize());
  for (const QString& voice : {u"es-419"_s, u"es"_s}) {
    SCOPED_TRACE(voice.toStdString());
    for (const QString& sentence : {u"incluir yogur de fresa"_s, u"elimina el yogur de fresa"_s}) {
      const std::vector<qint16> said = spoken(folder, voice, sentence);
      if (said.empty()) GTEST_SKIP() << "espeak-ng is missing";
      listening.hear(said);
      std::printf("%s: \"%s\" %.3f\n", qPrintable(voice), qPrintable(listening.heard.words), listening.heard.confidence);
      EXPECT_EQ(listening.heard.finals, QStringList{sentence});
      EXPECT_GE(listening.heard.confidence, SpeechRecognitionResult::kMinimumConfidence) << sentence.toStdString();
    }
  }
}

// Quiet after speech for the pause ends the run without a stop: the words
// come as the final result and the run reports its end.
TEST(PocketsphinxRecognizerTest, APauseEndsTheRunWithItsWords) {
  if (!haveModel()) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  const std::vector<qint16> speech = spoken(folder, u"es-419"_s, u"emitir factura"_s);
  if (speech.empty()) GTEST_SKIP() << "espeak-ng is missing";
  Listening listening;
  ASSERT_TRUE(listening.initialize());
  listening.listen(SpeechListenOptions{.pauseFor = std::chrono::seconds(1)});
  listening.microphone->play(speech);
  listening.microphone->play(testing::withRoomNoise({}, 2 * PocketsphinxRecognizer::kSampleRate));
  ASSERT_TRUE(testing::waitFor([&] { return listening.heard.statuses.contains(u"done"_s); }));
  EXPECT_FALSE(listening.recognizer->isListening());
  EXPECT_EQ(listening.heard.finals, QStringList{u"emitir factura"_s});
  EXPECT_FALSE(listening.heard.offUiThread);
}

// A cancelled run delivers no final words; the next run hears again.
TEST(PocketsphinxRecognizerTest, CancelDropsTheRunAndTheNextOneHears) {
  if (!haveModel()) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  const std::vector<qint16> speech = spoken(folder, u"es"_s, u"agrega tres pan"_s);
  if (speech.empty()) GTEST_SKIP() << "espeak-ng is missing";
  Listening listening;
  ASSERT_TRUE(listening.initialize());
  listening.listen();
  listening.microphone->play(speech);
  awaitTask(listening.recognizer->cancel());
  EXPECT_TRUE(listening.heard.finals.isEmpty());
  EXPECT_EQ(listening.heard.statuses, (QStringList{u"listening"_s, u"notListening"_s, u"done"_s}));

  listening.heard.clear();
  listening.listen();
  listening.microphone->play(speech);
  awaitTask(listening.recognizer->stop());
  EXPECT_EQ(listening.heard.finals, QStringList{u"agrega tres pan"_s});
}

// The decoder learns the microphone from what it hears; a new vocabulary
// (a new grammar and decoder) keeps what it learnt.
TEST(PocketsphinxRecognizerTest, ANewVocabularyKeepsWhatWasLearntOfTheMicrophone) {
  if (!haveModel()) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  const std::vector<qint16> first = spoken(folder, u"es"_s, u"emitir factura"_s);
  const std::vector<qint16> second = spoken(folder, u"es"_s, u"agrega tres pan"_s);
  if (first.empty() || second.empty()) GTEST_SKIP() << "espeak-ng is missing";
  Listening listening;
  ASSERT_TRUE(listening.initialize());
  listening.listen();
  listening.microphone->play(first);
  awaitTask(listening.recognizer->stop());
  ASSERT_EQ(listening.heard.finals, QStringList{u"emitir factura"_s});

  SpeechVocabulary vocabulary = testing::spokenCommandVocabulary();
  vocabulary.names << u"azúcar"_s;
  listening.recognizer->setVocabulary(vocabulary);
  listening.heard.clear();
  listening.listen();
  listening.microphone->play(second);
  awaitTask(listening.recognizer->stop());
  EXPECT_EQ(listening.heard.finals, QStringList{u"agrega tres pan"_s});
}

// The assistant's own words, as each of its turns sets them: the grammar of
// its keywords, labels, answers and customer names builds, and its requests
// and answers are heard through the real decoder in both voices.
TEST(PocketsphinxRecognizerTest, HearsTheAssistantsRequestsWithItsOwnVocabulary) {
  if (!haveModel()) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  Listening listening;
  listening.recognizer->setVocabulary(AssistantVocabulary::build({u"Juan Pérez"_s, u"María Cedeño"_s}));
  ASSERT_TRUE(listening.initialize());
  const QStringList sentences{u"crear cliente con cédula"_s, u"guardar cliente"_s, u"cancelar"_s,
                              u"cero nueve ocho siete"_s, u"nombre Juan Pérez"_s, u"lista los clientes"_s};
  int wordsRight = 0;
  int words = 0;
  for (const char* voice : {"es", "es-419"}) {
    for (const QString& sentence : sentences) {
      const std::vector<qint16> samples = spoken(folder, QString::fromLatin1(voice), sentence);
      if (samples.empty()) GTEST_SKIP() << "espeak-ng is missing";
      listening.heard.clear();
      listening.listen();
      ASSERT_TRUE(listening.recognizer->isListening()) << sentence.toStdString();
      listening.microphone->play(samples);
      awaitTask(listening.recognizer->stop());
      wordsRight += testing::wordsRight(sentence, listening.heard.words);
      words += int(sentence.split(u' ').size());
      std::printf("%-6s | %-28s | heard: %s\n", voice, qPrintable(sentence), qPrintable(listening.heard.words));
    }
  }
  const double accuracy = double(wordsRight) / words;
  std::printf("word accuracy: %.3f\n", accuracy);
  // A free run of the same words got 0.29: short keywords fitted into every breath.
  EXPECT_GE(accuracy, 0.6);
}

// A company's legal form is part of its name, never a word said alone: as one
// it took the place of "cero" in a dictated number.
TEST(AssistantVocabularyTest, ACompanysLegalFormIsNoNameOfItsOwn) {
  const SpeechVocabulary vocabulary = AssistantVocabulary::build({u"Distribuidora Mora Cía. Ltda."_s});
  EXPECT_EQ(vocabulary.names, (QStringList{u"Distribuidora Mora Cía. Ltda."_s, u"distribuidora"_s, u"mora"_s}));
}

// A line of exact zeros around the voice (a noise gate, a virtual input) is
// heard as well as a quiet room.
TEST(PocketsphinxRecognizerTest, HearsTheCommandsOnALineOfDigitalSilence) {
  if (!haveModel()) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  Listening listening;
  ASSERT_TRUE(listening.initialize());
  int wordsRight = 0;
  int words = 0;
  for (const testing::SpokenCommand& command : testing::spokenCommands()) {
    const QString path = folder.filePath(u"%1-%2.wav"_s.arg(command.voice).arg(qHash(command.sentence)));
    if (!testing::speakToWav(command.voice, command.sentence, path)) GTEST_SKIP() << "espeak-ng is missing";
    listening.heard.clear();
    listening.listen();
    listening.microphone->play(testing::withSilence(testing::readWavAt16k(path)));
    awaitTask(listening.recognizer->stop());
    wordsRight += testing::wordsRight(command.sentence, listening.heard.words);
    words += int(command.sentence.split(u' ').size());
  }
  EXPECT_GE(double(wordsRight) / words, 0.9);
}

TEST(PocketsphinxRecognizerTest, WithoutAMicrophoneTheRunNeverStarts) {
  struct NoMicrophone final : AudioCapture {
    bool start(int, SamplesHandler) override { return false; }
    void stop() override {}
  };
  PocketsphinxRecognizer recognizer(std::make_unique<NoMicrophone>());
  recognizer.setVocabulary(SpeechVocabulary{.phrases = {u"cancelar"_s}});
  QStringList statuses;
  awaitTask(recognizer.initialize([](const SpeechRecognitionError&) {}, [&](const QString& s) { statuses << s; }));
  awaitTask(recognizer.listen([](const SpeechRecognitionResult&) {}, [](double) {}, SpeechListenOptions{}));
  EXPECT_FALSE(recognizer.isListening());
  EXPECT_TRUE(statuses.isEmpty());
}

// The audio server came back (or the microphone was plugged in): the next
// start opens the input again, no restart needed.
TEST(PocketsphinxRecognizerTest, AMicrophoneThatFailedOpensAgainAtTheNextStart) {
  if (!haveModel()) GTEST_SKIP() << "no acoustic model";
  struct ComesBack final : AudioCapture {
    int starts = 0;
    bool start(int, SamplesHandler) override { return ++starts > 1; }
    void stop() override {}
  };
  auto capture = std::make_unique<ComesBack>();
  ComesBack* microphone = capture.get();
  PocketsphinxRecognizer recognizer(std::move(capture));
  recognizer.setVocabulary(SpeechVocabulary{.phrases = {u"cancelar"_s}});
  QStringList errors;
  awaitTask(recognizer.initialize([&](const SpeechRecognitionError& e) { errors << e.message; }, [](const QString&) {}));
  awaitTask(recognizer.listen([](const SpeechRecognitionResult&) {}, [](double) {}, SpeechListenOptions{}));
  EXPECT_FALSE(recognizer.isListening());
  EXPECT_EQ(errors.size(), 1);
  awaitTask(recognizer.listen([](const SpeechRecognitionResult&) {}, [](double) {}, SpeechListenOptions{}));
  EXPECT_TRUE(recognizer.isListening());
  EXPECT_EQ(microphone->starts, 2);
  awaitTask(recognizer.cancel());
}

}  // namespace
}  // namespace tallora
