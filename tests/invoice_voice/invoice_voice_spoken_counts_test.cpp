#include "features/pos/application/voice/invoice_voice_hearing.h"
#include "features/pos/application/voice/invoice_voice_number_reader.h"
#include "features/pos/application/voice/invoice_voice_parser.h"
#include "features/pos/application/voice/invoice_voice_vocabulary.h"
#include "platform/speech/pocketsphinx_recognizer.h"
#include "sandbox_api/catalogue_routes.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/routes.h"
#include "sandbox_api/sandbox_server.h"
#include "support/await_task.h"
#include "support/recorded_audio.h"
#include "support/voice_sale_judge.h"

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
      EXPECT_FALSE(InvoiceVoiceHearing::mayAct(heard, InvoiceVoiceHearing::readingOfPushToTalk(heard.recognizedWords)))
          << heard.recognizedWords.toStdString() << " " << heard.confidence;
    }
  }
}

// The real recogniser with the sale's grammar, and a microphone that plays
// what espeak-ng's two Spanish voices say, on a line of digital silence and
// over a quiet room's noise: the four ways the sentences below are heard.
class SpokenSale {
 public:
  SpokenSale() {
    auto audio = std::make_unique<testing::RecordedAudio>();
    microphone_ = audio.get();
    recognizer_ = std::make_unique<PocketsphinxRecognizer>(std::move(audio));
    recognizer_->setVocabulary(sandboxSaleVocabulary());
  }

  bool ready() {
    return QFileInfo::exists(PocketsphinxRecognizer::defaultModelPath() + u"/mdef"_s) && folder_.isValid() &&
           testing::awaitTask(recognizer_->initialize([](const SpeechRecognitionError&) {}, [](const QString&) {}),
                              kDecoding);
  }

  // `said` as each voice and line delivers it, heard; empty without espeak-ng.
  QList<SpeechRecognitionResult> hear(const QString& said) {
    QList<SpeechRecognitionResult> all;
    for (const QString& voice : {u"es-419"_s, u"es"_s}) {
      const QString path = folder_.filePath(u"said.wav"_s);
      if (!testing::speakToWav(voice, said, path)) return {};
      const std::vector<qint16> speech = testing::readWavAt16k(path);
      for (const std::vector<qint16>& line : {testing::withSilence(speech), testing::withRoomNoise(speech)}) {
        SpeechRecognitionResult heard;
        testing::awaitTask(recognizer_->listen([&heard](const SpeechRecognitionResult& result) { heard = result; },
                                               [](double) {}, SpeechListenOptions{}),
                           kDecoding);
        microphone_->play(line);
        testing::awaitTask(recognizer_->stop(), kDecoding);
        std::printf("%s: heard \"%s\" %.3f, words", qPrintable(voice), qPrintable(heard.recognizedWords),
                    heard.confidence);
        for (const double word : heard.wordConfidences) std::printf(" %.2f", word);
        std::printf("\n");
        all << heard;
      }
    }
    return all;
  }

 private:
  // The first turn builds the grammar and loads the model, and decoding
  // shares the machine with every other test: slow, never stuck.
  static constexpr int kDecoding = 60000;
  QTemporaryDir folder_;
  testing::RecordedAudio* microphone_ = nullptr;
  std::unique_ptr<PocketsphinxRecognizer> recognizer_;
};

std::string described(const SpeechRecognitionResult& heard) {
  return QStringLiteral("\"%1\" %2").arg(heard.recognizedWords).arg(heard.confidence).toStdString();
}

// Counts said to the sale, in a sale that holds their products: a count heard
// as a plural article ("añadir las shampoo", the step grammar read without
// its accents), as another number ("y once detergente"), or a verb that
// sets the line in focus heard as one that adds to it ("agrégale"), a verb
// heard as a count ("reduce un shampoo" as "veinticinco shampoo"), never
// changes the sale in a way the words said would not have, through the
// sheet or through push-to-talk.
TEST(InvoiceVoiceSpokenChangesTest, ACountHeardOtherwiseNeverChangesTheSaleUnasked) {
  SpokenSale spoken;
  if (!spoken.ready()) GTEST_SKIP() << "no acoustic model";
  testing::VoiceSaleJudge judge;
  using Judge = testing::VoiceSaleJudge;
  const Judge::Outcome before = judge.before(Judge::Start::sale);
  for (const QString& said :
       {u"añade dos shampoo"_s, u"añade tres cloro y un detergente"_s, u"déjale seis"_s, u"reduce un shampoo"_s}) {
    const QList<SpeechRecognitionResult> heard = spoken.hear(said);
    if (heard.isEmpty()) GTEST_SKIP() << "espeak-ng is missing";
    // Push-to-talk's short forms mean nothing to the sheet's conversation.
    bool changes = false;
    for (const Judge::Path path : {Judge::Path::sheet, Judge::Path::pushToTalk}) {
      const Judge::Outcome asked = judge.after(Judge::Start::sale, path, said, std::nullopt);
      changes = changes || asked.lines != before.lines;
      for (const SpeechRecognitionResult& each : heard) {
        const Judge::Outcome done = judge.after(Judge::Start::sale, path, each.recognizedWords, each);
        EXPECT_EQ(Judge::unasked(before, asked, done), 0)
            << said.toStdString() << " heard " << described(each) << (path == Judge::Path::sheet ? " (sheet)" : " (push)");
      }
    }
    EXPECT_TRUE(changes) << said.toStdString();
  }
}

// A cédula said digit by digit in the customer step, heard as the digits'
// words, finds its customer through the sheet and push-to-talk alike; heard
// otherwise, it selects nobody else.
TEST(InvoiceVoiceSpokenChangesTest, ACedulaSaidDigitByDigitSelectsItsCustomer) {
  SpokenSale spoken;
  if (!spoken.ready()) GTEST_SKIP() << "no acoustic model";
  testing::VoiceSaleJudge judge;
  using Judge = testing::VoiceSaleJudge;
  QString carlos;
  for (const QJsonObject& customer : sandbox::SandboxCustomers::of(judge.sandbox())->customers()) {
    if (customer.value(u"identification"_s).toString() == u"1710039595"_s) carlos = customer.value(u"id"_s).toString();
  }
  ASSERT_FALSE(carlos.isEmpty());
  const QString said = u"uno siete uno cero cero tres nueve cinco nueve cinco"_s;
  const QList<SpeechRecognitionResult> heard = spoken.hear(said);
  if (heard.isEmpty()) GTEST_SKIP() << "espeak-ng is missing";
  int found = 0;
  for (const SpeechRecognitionResult& each : heard) {
    const bool digitsRight = InvoiceVoiceNumberReader::spokenDigits(each.recognizedWords) == u"1710039595"_s;
    for (const Judge::Path path : {Judge::Path::sheet, Judge::Path::pushToTalk}) {
      const Judge::Outcome done = judge.after(Judge::Start::customerStep, path, each.recognizedWords, each);
      if (digitsRight && each.confidence >= SpeechRecognitionResult::kMinimumConfidence) {
        EXPECT_EQ(done.customerId, carlos) << described(each);
        found += done.customerId == carlos ? 1 : 0;
      } else {
        EXPECT_TRUE(done.customerId.isEmpty() || done.customerId == carlos) << described(each);
      }
    }
  }
  // Heard right at least once, or the test proves nothing.
  EXPECT_GT(found, 0);
}

}  // namespace
}  // namespace tallora
