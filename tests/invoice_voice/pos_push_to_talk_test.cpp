/*
 * Presses, drags and releases the push-to-talk button with synthetic mouse events and checks what
 * follows on the screen, in the command handler and in the speech engine. The fixture puts the
 * button in a page, gives the container a scripted recogniser and a manual clock, and joins the
 * listening state to the frame. A test first sets the words and confidence to be heard, then calls
 * hold() and releaseAndSettle(), and then waits for a phase. Timed steps such as the 350 ms hold
 * and the 1100 ms return to idle come about when the test advances the clock.
 */
#include "core/speech/assistant_speech_providers.h"
#include "core/speech/assistant_voice_responses.h"
#include "core/speech/assistant_voice_responses_provider.h"
#include "core/time/clock_provider.h"
#include "features/pos/presentation/providers/pos_voice_listening_provider.h"
#include "features/pos/presentation/widgets/pos_push_to_talk.h"
#include "features/pos/presentation/widgets/pos_voice_button_face.h"
#include "features/pos/presentation/widgets/pos_voice_listening_frame.h"
#include "presentation/widgets/app_snack_bar.h"
#include "support/app_container.h"
#include "support/await_task.h"
#include "support/manual_clock.h"
#include "support/screen_root.h"
#include "support/screenshots.h"
#include "support/scripted_speech_recognizer.h"
#include "support/wait_for.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Phase = PosPushToTalk::Phase;

// A narrow page with the push-to-talk in its header and the listening frame
// over it, fed the way the point of sale feeds it; the command handler
// records what reaches it and answers what the test set.
class PosPushToTalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both overrides are made before the screen and the widgets are built, so that whatever these
    // read from the container is already the scripted recogniser and the manual clock.
    container->overrideProvider(speechRecognizerProvider,
                                [this](Ref&) -> std::shared_ptr<SpeechRecognizer> { return recognizer; });
    container->overrideProvider(clockProvider, [this](Ref&) -> Clock* { return &clock; });
    engine()->availability = {{u"es-EC"_s, true}};
    root = screenRoot(container.get(), QSize(420, 640), theme);
    talk = new PosPushToTalk(
        true,
        [](QWidget* button) {
          // The talk widget creates the button and hands it to this builder, which decides where
          // it sits: the stretch pushes it to the right end of the header.
          auto* page = new QWidget;
          auto* layout = new QVBoxLayout(page);
          auto* header = new QHBoxLayout;
          header->addWidget(new QLabel(u"Generar factura"_s));
          header->addStretch(1);
          header->addWidget(button);
          layout->addLayout(header);
          layout->addStretch(1);
          return page;
        },
        [this](QString text, bool, PosPushToTalk::IsCurrent isCurrent) { return command(this, text, isCurrent); });
    root->layout()->addWidget(talk);
    // The frame is a child of root but is not added to its layout, so it can lie over the page
    // instead of taking a row of it.
    frame = new PosVoiceListeningFrame(root.get());
    listening = container->listenState(posVoiceListeningProvider,
                                       [this](const bool& on) { frame->setListening(on); });
    root->show();
    // Lets the show and layout events run, so that the button has its real size before centre()
    // and moveBy() work out positions from it.
    QCoreApplication::processEvents();
  }

  void TearDown() override {
    // The widget tree goes first, while the container, the recogniser and the clock are still
    // alive. It is root that owns talk and frame, so neither pointer may be used after this.
    root.reset();
    QCoreApplication::processEvents();
  }

  // A static coroutine rather than a capturing lambda: its parameters are copied into the
  // coroutine's own frame, whereas captures would be lost with the lambda object.
  static QCoro::Task<PosVoiceFeedback> command(PosPushToTalkTest* test, QString text,
                                               PosPushToTalk::IsCurrent isCurrent) {
    test->commands << text;
    // Sampled at the moment the command arrives, because isCurrent() may answer differently once
    // the press is over.
    test->currentAtCall = isCurrent();
    co_return test->answer;
  }

  FakeTextToSpeechEngine* engine() {
    // The cast is unchecked, so it holds only while the container's engine really is the fake one.
    return static_cast<FakeTextToSpeechEngine*>(container->read(textToSpeechEngineProvider).get());
  }
  QWidget* button() const { return talk->button(); }
  QPoint centre() const { return QRect(QPoint(), button()->size()).center(); }
  void press() { QTest::mousePress(button(), Qt::LeftButton, {}, centre()); }
  void release() { QTest::mouseRelease(button(), Qt::LeftButton, {}, centre()); }
  // Moves the pointer dx pixels sideways from the middle of the face, with the left button still
  // held. The face's edge lies 24 px from there: moveBy(24 + 12) lands 12 px beyond it.
  void moveBy(double dx) {
    const QPointF at = QPointF(PosVoiceButtonFace::kInset, PosVoiceButtonFace::kInset) + QPointF(24 + dx, 24);
    // A move reports no button of its own and lists the held one separately, as Qt does.
    // sendEvent() delivers it at once, so the phase can be checked on the next line.
    QMouseEvent move(QEvent::MouseMove, at, button()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(button(), &move);
  }
  // Holds the button past 350 ms with the microphone open.
  void hold() {
    press();
    // The hold is counted from an open microphone, so this wait comes before the clock moves. A
    // failed ASSERT here leaves just this helper, and the calling test goes on.
    ASSERT_TRUE(waitFor([this] { return recognizer->isListening(); }));
    clock.advance(350ms);
  }
  // Releases it and lets the recogniser's final results settle.
  void releaseAndSettle() {
    release();
    clock.advance(900ms);
  }
  // Gives the text of the bar's first label, or an empty string when there is no bar or no label,
  // so a missing message shows up as a failed comparison and not a crash.
  QString snackText() {
    QWidget* snack = AppSnackBar::current(root.get());
    if (!snack) return {};
    const auto labels = snack->findChildren<QLabel*>();
    return labels.isEmpty() ? QString() : labels.first()->text();
  }

  const AppThemeData& theme = AppTheme::light();
  // Outlives the container: the speech services wait on it while they are disposed.
  ManualClock clock;
  std::unique_ptr<ProviderContainer> container = appContainer();
  std::shared_ptr<ScriptedSpeechRecognizer> recognizer = std::make_shared<ScriptedSpeechRecognizer>();
  std::unique_ptr<QWidget> root;
  PosPushToTalk* talk = nullptr;
  PosVoiceListeningFrame* frame = nullptr;
  // Declared after the container, so the subscription is destroyed before it.
  ProviderSubscription<std::shared_ptr<PosVoiceListeningNotifier>> listening;
  QStringList commands;
  bool currentAtCall = false;
  // The flag decides how the command ends: true leads to the confirmed phase, false to the error
  // phase. Tests change this before the release.
  PosVoiceFeedback answer{u"Producto agregado"_s, true};
};

TEST_F(PosPushToTalkTest, HoldingShowsTheFrameAndTheReleaseRunsTheCommandOnceThenSpeaksIt) {
  recognizer->finalWordsOnStop = u"agrega dos arroz flor"_s;
  hold();
  EXPECT_EQ(talk->phase(), Phase::listening);
  EXPECT_EQ(button()->toolTip(), u"Escuchando. Suelta para ejecutar"_s);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->isListening());
  if (!shotsFolder().isEmpty()) {
    // The frame faded in and the face's new icon too.
    const auto* face = qobject_cast<const PosVoiceButtonFace*>(button());
    ASSERT_TRUE(face);
    ASSERT_TRUE(waitFor([this, face] { return frame->opacity() == 1.0 && !face->isSwitching(); }));
    saveShot(root.get(), u"pos_listening_frame_light"_s);
  }

  releaseAndSettle();
  ASSERT_TRUE(waitFor([this] { return talk->phase() == Phase::confirmed; }));
  EXPECT_EQ(commands, QStringList{u"agrega dos arroz flor"_s});
  EXPECT_TRUE(currentAtCall);
  EXPECT_FALSE(frame->isListening());
  EXPECT_EQ(snackText(), u"Producto agregado"_s);
  // The speech is waited for separately, since it may come after the phase has already turned to
  // confirmed.
  ASSERT_TRUE(waitFor([this] { return !engine()->spoken.isEmpty(); }));
  EXPECT_EQ(engine()->spoken, QStringList{u"Producto agregado"_s});
  EXPECT_EQ(button()->toolTip(), u"Acción realizada"_s);

  clock.advance(1100ms);
  EXPECT_EQ(talk->phase(), Phase::idle);
  EXPECT_EQ(commands.size(), 1);
}

TEST_F(PosPushToTalkTest, ATapSlidingOffOrABlankUtteranceRunsNoCommand) {
  // There are words ready to be heard, so the empty command list at the end shows that the gesture
  // held them back and not silence.
  recognizer->finalWordsOnStop = u"agrega pan"_s;
  // A tap: released before 350 ms.
  press();
  ASSERT_TRUE(waitFor([this] { return recognizer->isListening(); }));
  // One millisecond short of the hold; together with the 350 ms of hold() it pins the limit from
  // both sides.
  clock.advance(349ms);
  release();
  EXPECT_EQ(talk->phase(), Phase::idle);
  EXPECT_FALSE(frame->isListening());

  // Sliding 13 px past the button's edge (12 is still inside the margin).
  hold();
  moveBy(24 + 12);
  EXPECT_EQ(talk->phase(), Phase::listening);
  moveBy(24 + 13);
  EXPECT_EQ(talk->phase(), Phase::idle);
  // The slide has already ended the session, so this release must not bring its words back.
  release();

  // Nothing heard: the error phase and its message, then idle after 1100 ms.
  recognizer->finalWordsOnStop.clear();
  hold();
  releaseAndSettle();
  ASSERT_TRUE(waitFor([this] { return talk->phase() == Phase::error; }));
  EXPECT_EQ(snackText(), u"No se reconoció una instrucción. Inténtalo de nuevo."_s);
  clock.advance(1100ms);
  EXPECT_EQ(talk->phase(), Phase::idle);
  EXPECT_TRUE(commands.isEmpty());
  EXPECT_TRUE(engine()->spoken.isEmpty());
}

// Words the recogniser is unsure of, whose count may be a misheard article,
// or that end cut short run no command: the cashier is asked to say it again.
TEST_F(PosPushToTalkTest, UnsureOrUnclearWordsRunNoCommand) {
  struct Case {
    const char* name;
    QString words;
    double confidence;
  };
  // Each case has a single reason to be refused: the first has clear words and low confidence, the
  // other two full confidence and unclear words.
  const Case cases[] = {
      {"below the threshold", u"agrega dos arroz flor"_s, SpeechRecognitionResult::kMinimumConfidence / 2},
      {"a count heard as an article", u"ponme las arroz flor"_s, 1.0},
      {"a price cut short", u"el arroz flor cuesta un dólar coma veintiún"_s, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recognizer->finalWordsOnStop = c.words;
    recognizer->finalConfidenceOnStop = c.confidence;
    hold();
    releaseAndSettle();
    ASSERT_TRUE(waitFor([this] { return talk->phase() == Phase::error; }));
    EXPECT_EQ(snackText(), u"No se reconoció una instrucción. Inténtalo de nuevo."_s);
    // The phase has to be back at idle before the next case can press again.
    clock.advance(1100ms);
    ASSERT_EQ(talk->phase(), Phase::idle);
  }
  EXPECT_TRUE(commands.isEmpty());

  // Sure words with a count act.
  recognizer->finalWordsOnStop = u"ponme dos arroz flor"_s;
  // Set again so that this part does not depend on what the last case of the table left behind.
  recognizer->finalConfidenceOnStop = 1.0;
  hold();
  releaseAndSettle();
  ASSERT_TRUE(waitFor([this] { return talk->phase() == Phase::confirmed; }));
  EXPECT_EQ(commands, QStringList{u"ponme dos arroz flor"_s});
}

TEST_F(PosPushToTalkTest, AReleaseWhileTheMicrophoneStartsCancelsTheLateStart) {
  // Keeps the recogniser's start pending, so that the release comes before it is ready;
  // releaseInitialize() then completes the start with nobody holding the button.
  recognizer->holdInitialize = true;
  press();
  release();
  EXPECT_EQ(talk->phase(), Phase::idle);
  recognizer->releaseInitialize();
  clock.advance(900ms);
  QCoreApplication::processEvents();
  EXPECT_FALSE(recognizer->isListening());
  EXPECT_TRUE(commands.isEmpty());
}

TEST_F(PosPushToTalkTest, AFailedCommandAndVoiceResponsesOffAreNotSpoken) {
  // Awaited before the first hold, so the setting is in force when the successful command would be
  // spoken.
  awaitTask(container->read(assistantVoiceResponsesProvider)->setEnabled(false));
  recognizer->finalWordsOnStop = u"agrega pan"_s;
  hold();
  releaseAndSettle();
  ASSERT_TRUE(waitFor([this] { return talk->phase() == Phase::confirmed; }));
  answer = {u"No se realizaron cambios."_s, false};
  clock.advance(1100ms);
  hold();
  releaseAndSettle();
  ASSERT_TRUE(waitFor([this] { return talk->phase() == Phase::error; }));
  EXPECT_EQ(snackText(), u"No se realizaron cambios."_s);
  EXPECT_EQ(commands.size(), 2);
  EXPECT_TRUE(engine()->spoken.isEmpty());
}

TEST_F(PosPushToTalkTest, DisabledItIgnoresPressesAndDisablingEndsASession) {
  hold();
  talk->setTalkEnabled(false);
  EXPECT_EQ(talk->phase(), Phase::idle);
  EXPECT_FALSE(frame->isListening());
  // Ends the first mouse press, so the next one is a new press on a disabled button.
  release();
  press();
  EXPECT_EQ(talk->phase(), Phase::idle);
  release();
  // The one listen is that of the first hold; the press while disabled opened no microphone.
  EXPECT_EQ(recognizer->listenCount, 1);
  EXPECT_TRUE(commands.isEmpty());
}

TEST(PosVoiceListeningFrameShots, DarkTheme) {
  if (shotsFolder().isEmpty()) GTEST_SKIP() << "pictures only when TALLORA_SHOTS_DIR is set";
  // Declared before root, so the container outlives the widgets that use it.
  auto container = appContainer();
  auto root = screenRoot(container.get(), QSize(420, 640), AppTheme::dark());
  auto* label = new QLabel(u"Generar factura"_s);
  root->layout()->addWidget(label);
  root->layout()->setAlignment(label, Qt::AlignTop);
  auto* frame = new PosVoiceListeningFrame(root.get());
  root->show();
  frame->setListening(true);
  ASSERT_TRUE(waitFor([frame] { return frame->opacity() == 1.0; }));
  saveShot(root.get(), u"pos_listening_frame_dark"_s);
}

}  // namespace
}  // namespace tallora::testing
