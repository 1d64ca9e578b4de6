// A spoken command of the narrow point of sale whose product lookup is still
// out when the cashier moves the sale to another establishment.
#include "core/speech/assistant_speech_providers.h"
#include "features/pos/presentation/providers/invoice_voice_providers.h"
#include "features/pos/presentation/views/pos_mobile_view.h"
#include "features/pos/presentation/widgets/pos_push_to_talk.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "pos/pos_page_fixture.h"
#include "support/scripted_speech_recognizer.h"

namespace tallora::testing {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Phase = PosPushToTalk::Phase;

class PosNarrowVoiceEstablishmentTest : public PosPageFixture, public ::testing::WithParamInterface<bool> {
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

  // Holds the button while `words` are heard; `whileListening` runs before it is let go.
  void speak(const QString& words, const std::function<void()>& whileListening = {}) {
    ASSERT_TRUE(waitFor([this] { return talk()->isTalkEnabled() && talk()->phase() == Phase::idle; }));
    recognizer->finalWordsOnStop = words;
    QTest::mousePress(talk()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return recognizer->isListening(); }));
    if (whileListening) whileListening();
    clock.advance(350ms);
    QTest::mouseRelease(talk()->button(), Qt::LeftButton);
  }

  bool answered() {
    clock.advance(100ms);
    return talk()->phase() == Phase::confirmed || talk()->phase() == Phase::error;
  }

  // Told back, or let go (the move disables the button while it loads).
  bool over() {
    clock.advance(100ms);
    return talk()->phase() != Phase::listening && talk()->phase() != Phase::processing;
  }

  Establishment branch() {
    for (const Establishment& place : container->read(establishmentsProvider)->state().establishments) {
      if (place.id == kBranch) return place;
    }
    return {};
  }

  std::shared_ptr<ScriptedSpeechRecognizer> recognizer = std::make_shared<ScriptedSpeechRecognizer>();
};

// The rice of "Matriz" never lands in the sale that moved to "Sucursal",
// whether the lookup answers while the move is loading or once it is done.
TEST_P(PosNarrowVoiceEstablishmentTest, ACommandStartedUnderTheOldEstablishmentIsDropped) {
  const bool answerDuringTheMove = GetParam();
  speak(u"consumidor final"_s);
  ASSERT_TRUE(waitFor([this] { return answered(); }));
  ASSERT_EQ(page->mobileView()->step(), PosMobileStep::products);
  clock.advance(1100ms);

  const QString mainList = u"GET /products/establishment/"_s + kMain;
  const QString branchList = u"GET /products/establishment/"_s + kBranch;
  speak(u"agrega dos arroz flor"_s, [&] {
    catalogue->holdReplies(mainList);
    catalogue->holdReplies(branchList);
  });
  // The command's own timers run on the manual clock.
  ASSERT_TRUE(waitFor([&] {
    clock.advance(100ms);
    return catalogue->heldReplies(mainList) >= 1;
  }));
  QCoro::Task<bool> moving = flow()->selectEstablishment(branch());
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies(branchList) >= 1; }));
  if (answerDuringTheMove) {
    catalogue->stopHolding(mainList);
    catalogue->releaseHeldReplies(mainList);
    ASSERT_TRUE(waitFor([this] { return over(); }));
    catalogue->stopHolding(branchList);
    catalogue->releaseHeldReplies(branchList);
    ASSERT_TRUE(awaitTask(std::move(moving)));
  } else {
    catalogue->stopHolding(branchList);
    catalogue->releaseHeldReplies(branchList);
    ASSERT_TRUE(awaitTask(std::move(moving)));
    catalogue->stopHolding(mainList);
    catalogue->releaseHeldReplies(mainList);
    ASSERT_TRUE(waitFor([this] { return over(); }));
  }
  EXPECT_EQ(flow()->establishmentId(), kBranch);
  // Let whatever the command still had to do run out.
  ASSERT_TRUE(waitFor([this] { return over() && !container->read(invoiceVoiceProvider)->state().isProcessing; }));
  EXPECT_TRUE(draft().items.isEmpty()) << sale().toString().toStdString();
  EXPECT_NE(talk()->phase(), Phase::confirmed);
}

INSTANTIATE_TEST_SUITE_P(Moves, PosNarrowVoiceEstablishmentTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "AnsweredDuringTheMove" : "AnsweredAfterTheMove";
                         });

}  // namespace
}  // namespace tallora::testing
