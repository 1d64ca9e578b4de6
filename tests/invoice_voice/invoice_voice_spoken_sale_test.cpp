#include "core/speech/assistant_speech_providers.h"
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"
#include "features/pos/presentation/providers/invoice_voice_providers.h"
#include "features/pos/presentation/views/pos_checkout_panel.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/voice/invoice_voice_controls.h"
#include "features/pos/presentation/voice/invoice_voice_sheet.h"
#include "features/pos/presentation/voice/invoice_voice_view.h"
#include "features/pos/presentation/widgets/pos_invoice_voice_action.h"
#include "platform/speech/pocketsphinx_recognizer.h"
#include "pos/pos_page_fixture.h"
#include "support/fake_text_to_speech_engine.h"
#include "support/recorded_audio.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

namespace tallora::testing {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The desktop point of sale over the sandbox with the real recogniser
// (pocketsphinx on its thread, the sale's grammar with the company's names),
// whose microphone plays sentences spoken by espeak-ng as a microphone in a
// quiet room hears them.
class InvoiceVoiceSpokenSaleTest : public PosPageFixture {
 protected:
  void SetUp() override {
    engine->availability = {{u"es-EC"_s, true}};
    PosFixture::SetUp();
    if (!QFileInfo::exists(PocketsphinxRecognizer::defaultModelPath() + u"/mdef"_s)) GTEST_SKIP() << "no acoustic model";
    ASSERT_TRUE(folder.isValid());
    if (spoken(u"facturar"_s).empty()) GTEST_SKIP() << "espeak-ng is missing";
    auto audio = std::make_unique<RecordedAudio>();
    microphone = audio.get();
    recognizer = std::make_shared<PocketsphinxRecognizer>(std::move(audio));
    container->overrideProvider(speechRecognizerProvider,
                                [this](Ref&) -> std::shared_ptr<SpeechRecognizer> { return recognizer; });
    container->overrideProvider(invoiceVoiceSpeechOutputProvider,
                                [this](Ref&) -> std::function<std::shared_ptr<TextToSpeechEngine>()> {
                                  return [this] { return engine; };
                                });
    openPage(AppTheme::light());
    page->invoiceVoiceAction()->parentWidget()->show();
    // What the sheet submitted of each turn: the recogniser's words.
    submitted = container->listenState(invoiceVoiceProvider, [this](const InvoiceVoiceState& state) {
      if (state.userMessage && (heard.isEmpty() || heard.last() != *state.userMessage)) heard << *state.userMessage;
    });
  }

  void TearDown() override {
    submitted = {};
    root.reset();
    PosFixture::TearDown();
  }

  std::vector<qint16> spoken(const QString& sentence) {
    const QString path = folder.filePath(u"%1.wav"_s.arg(qHash(sentence)));
    if (!speakToWav(u"es-419"_s, sentence, path)) return {};
    return withRoomNoise(readWavAt16k(path));
  }

  InvoiceVoiceSheet* sheet() const { return root->findChild<InvoiceVoiceSheet*>(); }

  // Holds the sheet's microphone once it may be spoken to, says `sentence`
  // into it and lets go: the recogniser's words are what the sheet submits.
  void say(const QString& sentence) {
    const std::vector<qint16> samples = spoken(sentence);
    ASSERT_FALSE(samples.empty());
    ASSERT_TRUE(waitFor([this] {
      if (sheet()->isSpeaking() && engine->handlers.onCompletion) engine->handlers.onCompletion();
      return sheet()->controls()->canInteract();
    })) << sentence.toStdString();
    QWidget* mic = sheet()->controls()->micButton();
    QTest::mousePress(mic, Qt::LeftButton);
    // The first turn builds the grammar and loads the model.
    ASSERT_TRUE(waitFor([this] { return recognizer->isListening() && !sheet()->controls()->isPending(); }, 60000));
    microphone->play(samples);
    const qsizetype turns = heard.size();
    // Held, not tapped: the release ends the turn.
    clock.advance(std::chrono::milliseconds(InvoiceVoiceControls::kTapMs));
    QTest::mouseRelease(mic, Qt::LeftButton);
    ASSERT_TRUE(waitFor([this, turns] { return heard.size() > turns; })) << sentence.toStdString();
  }

  QTemporaryDir folder;
  RecordedAudio* microphone = nullptr;
  std::shared_ptr<PocketsphinxRecognizer> recognizer;
  std::shared_ptr<FakeTextToSpeechEngine> engine = std::make_shared<FakeTextToSpeechEngine>();
  QStringList heard;
  ProviderSubscription<std::shared_ptr<InvoiceVoiceNotifier>> submitted;
};

TEST_F(InvoiceVoiceSpokenSaleTest, ASaleSpokenAloudEndsInOneInvoice) {
  PosInvoiceVoiceAction* action = page->invoiceVoiceAction();
  ASSERT_TRUE(waitFor([action] { return action->isVisible() && action->isEnabled(); }));
  QTest::mouseClick(action, Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet() && sheet()->isVisible(); }));

  say(u"consumidor final"_s);
  ASSERT_TRUE(waitFor([this] { return draft().customerId == SandboxCustomers::kFinalConsumerId; }))
      << heard.join(u" | "_s).toStdString();

  say(u"agrega dos arroz flor"_s);
  // A product the sale does not hold is added at once only when the sentence
  // was heard for sure; otherwise the sheet asks, and a yes adds it.
  const auto asked = [this] { return sheet()->view()->shownAnswer().startsWith(u"¿Agrego 2 "_s); };
  ASSERT_TRUE(waitFor([&] { return draft().items.size() == 1 || asked(); })) << heard.join(u" | "_s).toStdString();
  QStringList said{u"consumidor final"_s, u"agrega dos arroz flor"_s};
  if (asked()) {
    say(u"sí"_s);
    // However the recogniser writes it: the yes acts or the line never comes.
    said << heard.value(said.size());
  }
  ASSERT_TRUE(waitFor([this] { return draft().items.size() == 1; })) << heard.join(u" | "_s).toStdString();
  EXPECT_EQ(draft().items.first().productId, productId(1));
  EXPECT_EQ(draft().items.first().quantity, 2);

  say(u"facturar"_s);
  ASSERT_TRUE(waitFor([this] { return sheet() == nullptr; })) << heard.join(u" | "_s).toStdString();
  EXPECT_EQ(heard, said + QStringList{u"facturar"_s});
  EXPECT_EQ(createRequests(), 0);

  QPushButton* confirm = page->desktopView()->checkoutPanel()->checkoutButton();
  ASSERT_TRUE(waitFor([this, confirm] {
    clock.advance(400ms);
    return confirm->isEnabled();
  }));
  QTest::mouseClick(confirm, Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] {
    clock.advance(100ms);
    return checkout()->state().invoice.has_value();
  }));
  EXPECT_EQ(createRequests(), 1);
}

// A plain "no" said aloud, which the recogniser is far from sure of, answers
// the question a counted removal asks, and so does a plain "sí".
TEST_F(InvoiceVoiceSpokenSaleTest, APlainNoOrYesAnswersTheRemovalsQuestion) {
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(29), 4);
  PosInvoiceVoiceAction* action = page->invoiceVoiceAction();
  ASSERT_TRUE(waitFor([action] { return action->isVisible() && action->isEnabled(); }));
  QTest::mouseClick(action, Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet() && sheet()->isVisible(); }));
  const auto voice = container->read(invoiceVoiceProvider);
  ASSERT_TRUE(waitFor([voice] { return voice->state().step == InvoiceVoiceStep::waitingConfirmation; }));
  const QString removeAll = u"Hay 4 de Shampoo 400 ml en la factura. ¿Quito la línea completa?"_s;
  for (const auto& [answer, after] : {std::pair{u"no"_s, 4.0}, std::pair{u"sí"_s, 0.0}}) {
    SCOPED_TRACE(answer.toStdString());
    // The removal typed: only the answer is heard.
    awaitTask(voice->submit(u"saca un shampoo"_s));
    ASSERT_EQ(voice->state().assistantMessage, removeAll);
    say(answer);
    EXPECT_EQ(InvoiceVoiceTextNormalizer::withoutAccents(heard.last()), InvoiceVoiceTextNormalizer::withoutAccents(answer));
    EXPECT_FALSE(voice->awaitsYesOrNo());
    const auto line = draft().itemByProductId(productId(29));
    EXPECT_EQ(line ? line->quantity : 0, after);
  }
}

}  // namespace
}  // namespace tallora::testing
