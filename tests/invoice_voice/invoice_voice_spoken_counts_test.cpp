#include "features/pos/application/voice/invoice_voice_hearing.h"
#include "features/pos/application/voice/invoice_voice_parser.h"
#include "features/pos/application/voice/invoice_voice_vocabulary.h"
#include "platform/speech/pocketsphinx_recognizer.h"
#include "sandbox_api/catalogue_routes.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/routes.h"
#include "sandbox_api/sandbox_server.h"
#include "support/await_task.h"
#include "support/recorded_audio.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

// The sale's grammar with the sandbox's catalogue and customers, as the app builds it.
SpeechVocabulary sandboxSaleVocabulary() {
  sandbox::SandboxServer server;
  sandbox::installRoutes(server);
  QStringList products;
  for (const QJsonObject& product :
       sandbox::SandboxCatalogue::of(server)->products(sandbox::SandboxCatalogue::kMainEstablishmentId)) {
    products << product.value(u"name"_s).toString();
  }
  QStringList customers;
  for (const QJsonObject& customer : sandbox::SandboxCustomers::of(server)->customers()) {
    customers << customer.value(u"name"_s).toString();
  }
  return InvoiceVoiceVocabulary::build(products, customers);
}

InvoiceVoiceIntent intentOf(const QString& words) {
  InvoiceVoiceIntent intent = InvoiceVoiceParser().parseNatural(false, words);
  intent.rawText.clear();
  return intent;
}

// Said in Spain's voice, "y una" runs together and the model prefers "ocho"
// there ("y ocho mochila escolar"): a count the sale cannot take for another
// is acted on only when the words heard explain the audio better than the
// count said. Whatever is heard, the sale never adds eight.
TEST(InvoiceVoiceSpokenCountsTest, ACountHeardForAnotherIsNeverActedOn) {
  if (!QFileInfo::exists(PocketsphinxRecognizer::defaultModelPath() + u"/mdef"_s)) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString said = u"agrega un ron añejo y una mochila escolar"_s;
  const QString path = folder.filePath(u"said.wav"_s);
  if (!testing::speakToWav(u"es"_s, said, path)) GTEST_SKIP() << "espeak-ng is missing";
  const std::vector<qint16> speech = testing::readWavAt16k(path);

  auto audio = std::make_unique<testing::RecordedAudio>();
  testing::RecordedAudio* microphone = audio.get();
  PocketsphinxRecognizer recognizer(std::move(audio));
  recognizer.setVocabulary(sandboxSaleVocabulary());
  ASSERT_TRUE(testing::awaitTask(recognizer.initialize([](const SpeechRecognitionError&) {}, [](const QString&) {})));
  SpeechRecognitionResult heard;
  for (const std::vector<qint16>& line : {testing::withSilence(speech), testing::withRoomNoise(speech),
                                          testing::withSilence(speech), testing::withRoomNoise(speech)}) {
    heard = {};
    testing::awaitTask(recognizer.listen([&heard](const SpeechRecognitionResult& result) { heard = result; },
                                         [](double) {}, SpeechListenOptions{}));
    microphone->play(line);
    testing::awaitTask(recognizer.stop());
    std::printf("heard \"%s\" %.3f\n", qPrintable(heard.recognizedWords), heard.confidence);
    if (intentOf(heard.recognizedWords) != intentOf(said)) {
      EXPECT_FALSE(InvoiceVoiceHearing::mayAct(heard.recognizedWords, heard.confidence))
          << heard.recognizedWords.toStdString() << " " << heard.confidence;
    }
  }
}

}  // namespace
}  // namespace tallora
