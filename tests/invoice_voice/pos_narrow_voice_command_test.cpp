#include "core/speech/assistant_speech_providers.h"
#include "features/pos/presentation/providers/invoice_voice_providers.h"
#include "features/pos/presentation/providers/pos_voice_listening_provider.h"
#include "features/pos/presentation/views/pos_mobile_view.h"
#include "features/pos/presentation/widgets/pos_push_to_talk.h"
#include "features/pos/presentation/widgets/pos_voice_listening_frame.h"
#include "pos/pos_page_fixture.h"
#include "presentation/widgets/app_snack_bar.h"
#include "support/screenshots.h"
#include "support/scripted_speech_recognizer.h"

#include <QLabel>

namespace tallora::testing {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Phase = PosPushToTalk::Phase;

// The narrow point of sale over the sandbox, with a recogniser the test speaks through.
class PosNarrowVoiceCommandTest : public PosPageFixture {
 protected:
  void SetUp() override {
    PosFixture::SetUp();
    container->overrideProvider(speechRecognizerProvider,
                                [this](Ref&) -> std::shared_ptr<SpeechRecognizer> { return recognizer; });
    openPage(AppTheme::light());
    root->resize(800, 700);
    ASSERT_TRUE(waitFor([this] { return page->isNarrow() && page->mobileView() && page->mobileView()->isVisible(); }));
  }

  PosPushToTalk* talk() const { return page->mobileView()->pushToTalk(); }

  // Holds the header's button past 350 ms while `words` are heard, then lets go.
  void command(const QString& words) {
    QWidget* button = talk()->button();
    ASSERT_TRUE(waitFor([this] { return talk()->isTalkEnabled() && talk()->phase() == Phase::idle; }));
    recognizer->finalWordsOnStop = words;
    QTest::mousePress(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return recognizer->isListening(); }));
    clock.advance(350ms);
    EXPECT_TRUE(page->listeningFrame()->isListening());
    QTest::mouseRelease(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] {
      clock.advance(100ms);
      return talk()->phase() == Phase::confirmed || talk()->phase() == Phase::error;
    }));
    EXPECT_FALSE(page->listeningFrame()->isListening());
  }

  QString snack() const {
    QWidget* shown = AppSnackBar::current(root.get());
    if (!shown) return {};
    const auto labels = shown->findChildren<QLabel*>();
    return labels.isEmpty() ? QString() : labels.first()->text();
  }

  std::shared_ptr<ScriptedSpeechRecognizer> recognizer = std::make_shared<ScriptedSpeechRecognizer>();
};

TEST_F(PosNarrowVoiceCommandTest, SpokenCustomerThenProductMoveTheSaleAndSayWhatHappened) {
  command(u"consumidor final"_s);
  // Before it listened the recogniser was given the sale's words and the establishment's products.
  EXPECT_TRUE(recognizer->vocabulary.phrases.contains(u"facturar"_s));
  EXPECT_TRUE(recognizer->vocabulary.names.contains(u"arroz flor"_s));
  EXPECT_EQ(snack(), u"Cliente seleccionado"_s);
  EXPECT_EQ(talk()->phase(), Phase::confirmed);
  EXPECT_EQ(draft().customerId, SandboxCustomers::kFinalConsumerId);
  EXPECT_EQ(page->mobileView()->step(), PosMobileStep::products);

  clock.advance(1100ms);
  command(u"agrega dos arroz flor"_s);
  EXPECT_EQ(snack(), u"Producto agregado"_s);
  ASSERT_EQ(draft().items.size(), 1);
  EXPECT_EQ(draft().items.first().quantity, 2);
  EXPECT_EQ(page->mobileView()->highlightedProductId(), productId(1));

  // A command that changes nothing is no success.
  clock.advance(1100ms);
  command(u"agrega dos zzzz"_s);
  EXPECT_EQ(talk()->phase(), Phase::error);
  EXPECT_EQ(draft().items.size(), 1);
  EXPECT_EQ(createRequests(), 0);
}

// A yes or a no answering the question a counted removal asks passes on a
// bar of its own: a plain "no" comes from the recogniser far below the
// usual one. Other words go on needing it while the question waits.
TEST_F(PosNarrowVoiceCommandTest, AnUnsureYesOrNoAnswersTheQuestionAsked) {
  const auto voice = container->read(invoiceVoiceProvider);
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(1), 4);
  ASSERT_TRUE(waitFor([this] { return page->mobileView()->step() == PosMobileStep::customer; }));
  command(u"consumidor final"_s);
  ASSERT_EQ(page->mobileView()->step(), PosMobileStep::products);
  struct Case {
    QString answer;
    double confidence;
    double after;  // arroz flor in the sale afterwards
    bool answered;
  };
  const Case cases[] = {
      {u"no"_s, 0.08, 4, true},
      {u"sí"_s, 0.08, 0, true},
      {u"agrega dos arroz flor"_s, 0.08, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.toStdString());
    if (!draft().itemByProductId(productId(1))) flow()->addProduct(product(1), 4);
    recognizer->finalConfidenceOnStop = 1.0;
    clock.advance(1100ms);
    command(u"saca un arroz flor"_s);
    ASSERT_TRUE(voice->awaitsYesOrNo());
    EXPECT_EQ(snack(), u"Hay 4 de "_s + product(1).name + u" en la factura. ¿Quito la línea completa?"_s);
    recognizer->finalConfidenceOnStop = c.confidence;
    clock.advance(1100ms);
    command(c.answer);
    EXPECT_EQ(voice->awaitsYesOrNo(), !c.answered);
    const auto line = draft().itemByProductId(productId(1));
    EXPECT_EQ(line ? line->quantity : 0, c.after);
    if (!c.answered) {
      EXPECT_EQ(snack(), u"No se reconoció una instrucción. Inténtalo de nuevo."_s);
    }
    voice->reset();
  }
}

}  // namespace
}  // namespace tallora::testing
