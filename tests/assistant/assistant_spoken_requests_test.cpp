#include "features/assistant/application/assistant_intent_resolver.h"
#include "features/assistant/application/assistant_vocabulary.h"
#include "platform/speech/pocketsphinx_recognizer.h"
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

// The assistant's grammar with the sandbox's customers, as the app builds it.
SpeechVocabulary sandboxAssistantVocabulary() {
  sandbox::SandboxServer server;
  sandbox::installRoutes(server);
  QStringList customers;
  for (const QJsonObject& customer : sandbox::SandboxCustomers::of(server)->customers()) {
    customers << customer.value(u"name"_s).toString();
  }
  return AssistantVocabulary::build(customers);
}

// What the assistant does with a request: its module, action and the kind of
// identification it carries.
QString requestOf(const QString& words) {
  const AssistantCommand command = AssistantIntentResolver::resolve(words);
  return assistant_module::toString(command.module()) + u' ' + assistant_action::toString(command.action()) + u' ' +
         command.identificationType().value_or(u"-"_s);
}

// Requests that were heard with a verb or a label the assistant reads
// otherwise, with a confidence it acted on: "registra" heard "edita" (0.95),
// "genera" heard "cambia", "con cédula" heard "con celular" (0.93). Said by
// both espeak voices, on a line of digital silence and over a room's noise:
// whatever is heard, a request other than the one said is never sure.
TEST(AssistantSpokenRequestsTest, AVerbOrLabelHeardForAnotherIsNeverSure) {
  if (!QFileInfo::exists(PocketsphinxRecognizer::defaultModelPath() + u"/mdef"_s)) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QStringList requests{
      u"registra un cliente con cédula uno siete uno cero cero tres nueve cinco nueve cinco"_s,
      u"registra un cliente"_s,
      u"genera una factura"_s,
  };
  const SpeechVocabulary vocabulary = sandboxAssistantVocabulary();
  int wrong = 0;
  for (const QString& voice : {u"es-419"_s, u"es"_s}) {
    auto audio = std::make_unique<testing::RecordedAudio>();
    testing::RecordedAudio* microphone = audio.get();
    PocketsphinxRecognizer recognizer(std::move(audio));
    recognizer.setVocabulary(vocabulary);
    ASSERT_TRUE(testing::awaitTask(recognizer.initialize([](const SpeechRecognitionError&) {}, [](const QString&) {})));
    for (const QString& said : requests) {
      const QString path = folder.filePath(u"said.wav"_s);
      if (!testing::speakToWav(voice, said, path)) GTEST_SKIP() << "espeak-ng is missing";
      const std::vector<qint16> speech = testing::readWavAt16k(path);
      for (const std::vector<qint16>& line : {testing::withSilence(speech), testing::withRoomNoise(speech)}) {
        SpeechRecognitionResult heard;
        testing::awaitTask(recognizer.listen([&heard](const SpeechRecognitionResult& result) { heard = result; },
                                             [](double) {}, SpeechListenOptions{}));
        microphone->play(line);
        testing::awaitTask(recognizer.stop());
        std::printf("%-6s %.3f %-70s heard: %s\n", qPrintable(voice), heard.confidence, qPrintable(said),
                    qPrintable(heard.recognizedWords));
        if (requestOf(heard.recognizedWords) == requestOf(said)) continue;
        ++wrong;
        EXPECT_FALSE(heard.isConfident()) << voice.toStdString() << ": " << heard.recognizedWords.toStdString() << " "
                                          << heard.confidence;
      }
    }
  }
  std::printf("requests heard as another: %d of %lld\n", wrong, 4 * requests.size());
}

}  // namespace
}  // namespace tallora
