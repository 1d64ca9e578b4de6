#include "core/speech/assistant_speech_providers.h"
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

}  // namespace
}  // namespace tallora::testing
