#include "platform/speech/pocketsphinx_recognizer.h"
#include "platform/speech/spanish_pronunciations.h"

#include "support/await_task.h"
#include "support/recorded_audio.h"

#include <gtest/gtest.h>

#include <QFileInfo>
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

// Sentences of the assistant's and the sale's commands, spoken by espeak-ng
// and recognised through the real decoder.
TEST(PocketsphinxRecognizerTest, RecognisesSpokenCommandsOfTheGrammar) {
  if (!QFileInfo::exists(PocketsphinxRecognizer::defaultModelPath() + u"/mdef"_s)) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const SpeechVocabulary vocabulary{
      .phrases = {u"crea un cliente"_s, u"con cédula"_s, u"con ruc"_s, u"nombre"_s, u"consultar stock de"_s,
                  u"agrega"_s, u"quita el último producto"_s, u"hazme una factura"_s, u"consumidor final"_s,
                  u"emitir factura"_s, u"cancelar"_s, u"lista los clientes"_s},
      .names = {u"Juan Pérez"_s, u"María Cedeño"_s, u"arroz"_s, u"pan"_s, u"leche"_s},
  };
  const QList<std::pair<QString, QString>> sentences{
      {u"es"_s, u"crea un cliente con cédula uno siete uno cero"_s},
      {u"es-419"_s, u"nombre Juan Pérez"_s},
      {u"es"_s, u"consultar stock de arroz"_s},
      {u"es-419"_s, u"agrega dos leche"_s},
      {u"es"_s, u"quita el último producto"_s},
      {u"es-419"_s, u"hazme una factura"_s},
      {u"es"_s, u"consumidor final"_s},
      {u"es-419"_s, u"emitir factura"_s},
      {u"es"_s, u"agrega tres pan"_s},
      {u"es-419"_s, u"crea un cliente con ruc cero nueve"_s},
  };
  auto audio = std::make_unique<testing::RecordedAudio>();
  testing::RecordedAudio* microphone = audio.get();
  PocketsphinxRecognizer recognizer(std::move(audio));
  recognizer.setVocabulary(vocabulary);
  ASSERT_TRUE(awaitTask(recognizer.initialize([](const SpeechRecognitionError&) {}, [](const QString&) {})));

  int wordsRight = 0;
  int words = 0;
  for (int i = 0; i < sentences.size(); ++i) {
    const auto& [voice, sentence] = sentences[i];
    const QString path = folder.filePath(u"%1.wav"_s.arg(i));
    if (!testing::speakToWav(voice, sentence, path)) GTEST_SKIP() << "espeak-ng is missing";
    const std::vector<qint16> samples = testing::readWavAt16k(path);
    ASSERT_FALSE(samples.empty()) << path.toStdString();
    QString heard;
    auto onResult = [&heard](const SpeechRecognitionResult& result) { heard = result.recognizedWords; };
    awaitTask(recognizer.listen(onResult, [](double) {}, SpeechListenOptions{}));
    ASSERT_TRUE(recognizer.isListening());
    microphone->play(samples);
    awaitTask(recognizer.stop());
    const QStringList expected = sentence.split(u' ');
    const QStringList got = heard.split(u' ', Qt::SkipEmptyParts);
    for (int w = 0; w < expected.size(); ++w) wordsRight += w < got.size() && got[w].compare(expected[w], Qt::CaseInsensitive) == 0;
    words += int(expected.size());
    EXPECT_FALSE(heard.isEmpty()) << sentence.toStdString();
    std::printf("%s | %s | heard: %s\n", qPrintable(voice), qPrintable(sentence), qPrintable(heard));
  }
  // A floor against regressions of the decoder set-up; the goal (85 %) is the benchmark's.
  std::printf("word accuracy: %.3f\n", double(wordsRight) / words);
  EXPECT_GE(double(wordsRight) / words, 0.6);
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

}  // namespace
}  // namespace tallora
