/*
 * Drives the voice screen with real widgets and mouse events, first alone and then joined to the
 * real assistant notifier. VoiceWindow puts a view on a clock that the test steps by hand, so
 * animation frames come from advancing it. In the plain tests, inputs go in through setInputs and
 * come out as texts, sizes and request signals. AssistantVoiceTurnTest closes the loop: requests
 * call the notifier, its changes call render, and render sets new inputs. Those calls are tasks,
 * so a press, release or cancel is followed by settle before its outcome is checked.
 */
#include "core/speech/assistant_speech_providers.h"
#include "customers/customers_fixture.h"
#include "features/assistant/presentation/providers/assistant_providers.h"
#include "features/assistant/presentation/voice/assistant_push_to_talk_button.h"
#include "features/assistant/presentation/voice/assistant_voice_controls.h"
#include "features/assistant/presentation/voice/assistant_voice_conversation_text.h"
#include "features/assistant/presentation/voice/assistant_voice_secondary_button.h"
#include "features/assistant/presentation/voice/assistant_voice_slide_label.h"
#include "features/assistant/presentation/voice/assistant_voice_view.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/voice/assistant_voice_orb.h"
#include "presentation/widgets/voice/assistant_voice_wave.h"
#include "presentation/widgets/voice/voice_ticker.h"
#include "support/fake_text_to_speech_engine.h"
#include "support/interface_motion.h"
#include "support/screenshots.h"
#include "support/scripted_speech_recognizer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing::awaitTask;
using testing::waitFor;
using State = AssistantVoiceOrbState;

using MotionSetting = testing::InterfaceMotion;

// A themed window holding one voice view whose animations run on `clock`.
struct VoiceWindow {
  VoiceWindow(testing::ManualClock& clock, QSize size, const AppThemeData& theme = AppTheme::light()) {
    AppTheme::apply(&root, theme);
    root.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&root);
    // Without margins the view fills the root, so the size given to the window is the size the
    // view lays itself out for.
    layout->setContentsMargins(0, 0, 0, 0);
    view = new AssistantVoiceView(&root);
    // Done before any test shows the window, so the first frame already belongs to the manual
    // clock. The clock must outlive the window, which is why tests declare it first.
    view->frameTicker()->driveFrom(clock);
    layout->addWidget(view);
    root.resize(size);
  }
  // These lookups search the view's children on each call and give null when nothing matches; the
  // tests use the result without checking it.
  AssistantVoiceOrb* orb() const { return view->findChild<AssistantVoiceOrb*>(); }
  AssistantVoiceWave* wave() const { return view->findChild<AssistantVoiceWave*>(); }
  AssistantVoiceControls* controls() const { return view->findChild<AssistantVoiceControls*>(); }
  AssistantPushToTalkButton* button() const { return controls()->pushToTalkButton(); }
  AssistantVoiceSecondaryButton* chatButton() const { return controls()->chatButton(); }
  // Found by object name as well as type, so another label of the same class cannot be taken for
  // the status.
  QString status() const { return view->findChild<AssistantVoiceSlideLabel*>(u"AssistantVoiceStatus"_s)->text(); }
  QString instruction() const { return controls()->instruction()->text(); }
  AssistantVoiceConversationText* text() const { return view->findChild<AssistantVoiceConversationText*>(); }

  QWidget root;
  // Owned by `root` as its child widget and destroyed with it, so it must not be deleted
  // separately.
  AssistantVoiceView* view = nullptr;
};

TEST(VoiceAnimation, RunsOnTheFramesCarriesOnAcrossStatesAndStandsStillWithoutMotion) {
  MotionSetting motion(true);
  testing::ManualClock clock;
  VoiceWindow window(clock, {480, 760});
  window.root.show();
  // The value moves in frames, so it may differ from the exact time by up to one frame. Dividing a
  // frame by the cycle length turns that into a tolerance on the 0 to 1 scale.
  const double frame = window.view->frameTicker()->frameInterval().count();
  EXPECT_EQ(window.orb()->animationCycle(), 3200ms);  // the first cycle, whatever the state
  EXPECT_EQ(window.wave()->animationCycle(), 3600ms);

  clock.advance(1000ms);
  // 1000 ms of a 3200 ms cycle is 0.3125; for the wave, 1000 of 3600 is about 0.278.
  EXPECT_NEAR(window.orb()->animationValue(), 1000.0 / 3200, frame / 3200);
  EXPECT_NEAR(window.wave()->animationValue(), 1000.0 / 3600, frame / 3600);

  // A new state changes the cycles; the motion goes on from where it was.
  const double orbBefore = window.orb()->animationValue();
  window.view->setInputs({.orbState = State::listening, .soundLevel = 0.5});
  EXPECT_EQ(window.orb()->animationCycle(), 1900ms);
  EXPECT_EQ(window.wave()->animationCycle(), 1300ms);
  // No clock time has passed since the value was read, so it must be exactly equal. Computing it
  // afresh from elapsed time and the new 1900 ms cycle would make the orb jump.
  EXPECT_EQ(window.orb()->animationValue(), orbBefore);
  clock.advance(1900ms);  // one full listening cycle
  // A whole cycle brings the value back to where it began. At about 0.31 it is far from the wrap
  // at 1, so a plain difference works; the 1e-9 allows for rounding.
  EXPECT_NEAR(window.orb()->animationValue(), orbBefore, frame / 1900 + 1e-9);

  // Hidden, nothing ticks.
  window.root.hide();
  EXPECT_FALSE(window.view->frameTicker()->isTicking());
  // An empty list shows that no timer is left waiting on the clock, not just that the ticker
  // reports itself stopped.
  EXPECT_TRUE(clock.pendingDelays().isEmpty());

  // Without interface animations it shows again standing still.
  MotionSetting still(false);
  window.root.show();
  EXPECT_FALSE(window.view->frameTicker()->isTicking());
  // The test does not say where the animation rests, only that two more seconds leave it there.
  const double frozen = window.wave()->animationValue();
  clock.advance(2000ms);
  EXPECT_EQ(window.wave()->animationValue(), frozen);
}

TEST(AssistantVoiceView, TheLayoutClassSizesTheOrbAndTheWave) {
  testing::ManualClock clock;
  struct Case {
    QSize size;
    int orbSide;
    int waveHeight;
    int waveMaxWidth;
  };
  // At width 700 these heights fall into compact, regular and spacious. The orb sides follow from
  // 1.34 × 132 = 176.88, 1.34 × 164 = 219.76 and 1.34 × 215 = 288.1, each rounded up. The window
  // is wider than each wave limit, so the wave is expected at its full maximum width.
  const Case cases[] = {{{700, 500}, 177, 36, 320}, {{700, 620}, 220, 44, 360}, {{700, 900}, 289, 54, 460}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.height());
    VoiceWindow window(clock, c.size);
    window.root.show();
    // Sizes are read after the window is exposed, when its layouts have been applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.root));
    EXPECT_EQ(window.orb()->width(), c.orbSide);  // ceil(1.34 × orb size)
    EXPECT_EQ(window.wave()->height(), c.waveHeight);
    EXPECT_EQ(window.wave()->width(), c.waveMaxWidth);
    // The push-to-talk button stays in the centre.
    const QPoint centre = window.button()->mapTo(&window.root, window.button()->rect().center());
    // The tolerance covers pixel rounding: QRect::center of an even width lies left of the middle,
    // 349 rather than 350 for 700.
    EXPECT_NEAR(centre.x(), c.size.width() / 2, 2);
  }
  // Too short for the content: it scrolls instead of squeezing.
  VoiceWindow tiny(clock, {360, 300});
  tiny.root.show();
  // A column at least as tall as the view shows that the content kept its height and was not
  // pressed into 300 px.
  EXPECT_GE(tiny.view->findChild<QWidget*>(u"AssistantVoiceColumn"_s)->height(), tiny.view->height());
}

TEST(AssistantVoiceView, TheButtonsFollowTheEnableMatrix) {
  testing::ManualClock clock;
  VoiceWindow window(clock, {480, 720});
  window.root.show();
  struct Case {
    const char* name;
    AssistantVoiceViewInputs inputs;
    bool microphone, chat;
  };
  const Case cases[] = {
      {"initializing", {.enabled = false}, false, false},
      {"idle", {}, true, true},
      {"listening", {.orbState = State::listening}, true, true},
      {"processing", {.orbState = State::processing}, false, false},
      // A press while it speaks stops the voice and listens.
      {"speaking", {.orbState = State::speaking}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row replaces the whole set of inputs, so fields it does not name return to their
    // defaults and nothing carries over from the row before.
    window.view->setInputs(c.inputs);
    EXPECT_EQ(window.button()->isUsable(), c.microphone);
    EXPECT_EQ(window.chatButton()->isEnabled(), c.chat);
  }

  // A disabled button takes no press; "Volver al chat" clicks only when enabled.
  int starts = 0, chats = 0;
  QObject::connect(window.view, &AssistantVoiceView::startPushToTalkRequested, [&] { ++starts; });
  QObject::connect(window.view, &AssistantVoiceView::openChatRequested, [&] { ++chats; });
  window.view->setInputs({.orbState = State::processing});
  QTest::mousePress(window.button(), Qt::LeftButton);
  QTest::mouseRelease(window.button(), Qt::LeftButton);
  QTest::mouseClick(window.chatButton(), Qt::LeftButton);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(chats, 0);
  // The same click on the same window now counts, which shows that the zeros above came from the
  // processing state and not from a missing connection.
  window.view->setInputs({.orbState = State::speaking});
  QTest::mouseClick(window.chatButton(), Qt::LeftButton);
  EXPECT_EQ(chats, 1);
}

TEST(AssistantVoiceView, APressShowsAtOnceAndARepeatedOrLateReleaseCountsOnce) {
  // With motion off the button's scale goes straight to its target, so 0.92 and 1.0 can be
  // compared right after the mouse event.
  MotionSetting still(false);
  testing::ManualClock clock;
  VoiceWindow window(clock, {480, 720});
  window.root.show();
  // One list for all three signals records their order as well as their number.
  QStringList requests;
  QObject::connect(window.view, &AssistantVoiceView::startPushToTalkRequested, [&] { requests << u"start"_s; });
  QObject::connect(window.view, &AssistantVoiceView::stopPushToTalkRequested, [&] { requests << u"stop"_s; });
  QObject::connect(window.view, &AssistantVoiceView::cancelPushToTalkRequested, [&] { requests << u"cancel"_s; });

  // With speech unavailable the host never holds: the press still shows, and
  // its release ends nothing but the press.
  QTest::mousePress(window.button(), Qt::LeftButton);
  EXPECT_EQ(window.instruction(), u"Suelta para enviar"_s);
  EXPECT_EQ(window.button()->scale(), 0.92);
  QTest::mousePress(window.button(), Qt::LeftButton);  // a second press while down is no new start
  QTest::mouseRelease(window.button(), Qt::LeftButton);
  EXPECT_EQ(window.instruction(), u"Mantén presionado para hablar"_s);
  EXPECT_EQ(window.button()->scale(), 1.0);
  // Two presses and one release gave one start and one stop.
  EXPECT_EQ(requests, (QStringList{u"start"_s, u"stop"_s}));

  // A cancel while held: hiding the view takes the pointer away.
  requests.clear();
  QTest::mousePress(window.button(), Qt::LeftButton);
  // No host is connected here, so the test itself passes back the hold that a host would set on a
  // start request.
  window.view->setInputs({.pushToTalkHeld = true});
  window.root.hide();
  // Hiding ends the hold with a cancel and no stop; a stop would have asked for the words to be
  // sent.
  EXPECT_EQ(requests, (QStringList{u"start"_s, u"cancel"_s}));
  EXPECT_FALSE(window.controls()->isPressed());
}

// The voice view as the assistant's window hosts it, over the real notifier
// and speech services with a scripted recogniser and a fake speaker: the
// host holds push-to-talk from its start request until release.
class AssistantVoiceTurnTest : public testing::CustomersFixture {
 protected:
  void SetUp() override {
    CustomersFixture::SetUp();
    speaker->availability = {{u"es-EC"_s, true}};
    // The overrides come before assistantProvider is first read, so the notifier is built on the
    // scripted recogniser and the fake speaker.
    container->overrideProvider(speechRecognizerProvider,
                                [this](Ref&) -> std::shared_ptr<SpeechRecognizer> { return recognizer; });
    container->overrideProvider(textToSpeechEngineProvider,
                                [this](Ref&) -> std::shared_ptr<TextToSpeechEngine> { return speaker; });
    assistant = container->read(assistantProvider);
    levelWatch.emplace(container->watch(soundLevelProvider));
    levels = levelWatch->read();
    window = std::make_unique<VoiceWindow>(clock, QSize(480, 760));
    AssistantVoiceView* view = window->view;
    // The view is the context object of these connections, so Qt removes them when the view is
    // destroyed and a later change of the notifier no longer reaches render.
    QObject::connect(assistant.get(), &StateNotifierBase::changed, view, [this] { render(); });
    QObject::connect(levels.get(), &StateNotifierBase::changed, view, [this] { render(); });
    QObject::connect(view, &AssistantVoiceView::startPushToTalkRequested, view, [this] {
      // The hold is set and rendered before the notifier is called, so renders caused by the call
      // already see it.
      held = true;
      render();
      pending = assistant->startPushToTalk();
    });
    QObject::connect(view, &AssistantVoiceView::stopPushToTalkRequested, view, [this] {
      // A stop with no hold, for instance after a cancel has cleared it, starts no processing and
      // leaves `pending` as it was.
      if (!held) return;
      held = false;
      render();
      pending = assistant->stopPushToTalkAndProcess();
    });
    QObject::connect(view, &AssistantVoiceView::cancelPushToTalkRequested, view, [this] {
      held = false;
      render();
      pending = assistant->cancelPushToTalk();
    });
    // The assistant is fully open before the first press. The render that follows shows its state
    // even if opening signalled no change.
    awaitTask(assistant->open());
    render();
    window->root.show();
  }
  void TearDown() override {
    // The window and its connections go first, then the level subscription and its notifier, and
    // the speaker is released last, all before the base fixture's TearDown.
    window.reset();
    levelWatch.reset();
    levels.reset();
    speaker->releaseHeld();
    CustomersFixture::TearDown();
  }

  // Builds the inputs anew from the notifier's state, the latest level and the hold, so it can be
  // called from anywhere and in any order. A level without a value counts as 0.0.
  void render() {
    window->view->setInputs(
        AssistantVoiceViewInputs::fromState(assistant->state(), levels->state().value().value_or(0.0), held));
  }
  // Waits for the host's last call into the notifier, stepping the clock so
  // the recogniser's final words settle.
  void settle() {
    ASSERT_TRUE(pending);
    // The task is moved out and the slot cleared before waiting, so a request made meanwhile can
    // store its own task without losing it.
    auto task = std::move(*pending);
    pending.reset();
    // Stepped before the wait, because no real time moves this clock and a task waiting on it
    // would not finish.
    clock.advance(1000ms);
    awaitTask(std::move(task));
  }
  // Reads the messages the notifier stored, in their order, rather than what the view displays.
  QStringList said(AssistantChatMessageRole role) const {
    QStringList lines;
    for (const auto& message : assistant->state().messages) {
      if (message.role == role) lines << message.text;
    }
    return lines;
  }

  // The container's providers return these same objects, so the tests can script them and look at
  // what they received.
  std::shared_ptr<testing::ScriptedSpeechRecognizer> recognizer = std::make_shared<testing::ScriptedSpeechRecognizer>();
  std::shared_ptr<testing::FakeTextToSpeechEngine> speaker = std::make_shared<testing::FakeTextToSpeechEngine>();
  std::shared_ptr<AssistantNotifier> assistant;
  // The microphone level is kept while watched, as the assistant's window does.
  std::optional<ProviderSubscription<std::shared_ptr<SoundLevelNotifier>>> levelWatch;
  std::shared_ptr<SoundLevelNotifier> levels;
  std::unique_ptr<VoiceWindow> window;
  // The host's side of push-to-talk, which reaches the view only through render.
  bool held = false;
  // Holds a single task, and a new request replaces it, so each one is settled before the next.
  std::optional<QCoro::Task<>> pending;
};

TEST_F(AssistantVoiceTurnTest, HoldToTalkListensShowsTheWordsAndSendsTheFinalTextOnceOnRelease) {
  EXPECT_EQ(window->status(), u"Listo para conversar"_s);
  EXPECT_TRUE(window->text()->isPlaceholder());

  QTest::mousePress(window->button(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(assistant->state().isListening);
  EXPECT_EQ(window->status(), u"Escuchando"_s);
  EXPECT_EQ(window->text()->fullText(), u"Te escucho..."_s);
  EXPECT_EQ(window->button()->accessibleName(), u"Grabando. Suelta para enviar"_s);

  // The service scales the microphone's levels to the range it has heard.
  recognizer->level(0.1);
  recognizer->level(0.9);
  recognizer->hear(u"quiero ver"_s);
  // No settle is needed here: heard words reach the view through the change signals within the
  // call.
  EXPECT_EQ(window->text()->fullText(), u"quiero ver"_s);
  EXPECT_FALSE(window->text()->isPlaceholder());
  // A loose bound, since the scaled value depends on the range heard so far. The next check then
  // requires the view to hold exactly the notifier's level.
  EXPECT_GT(window->view->inputs().soundLevel, 0.3);
  EXPECT_EQ(window->view->inputs().soundLevel, levels->state().value());
  recognizer->hear(u"quiero ver los productos"_s);
  testing::saveShot(&window->root, u"assistant_voice_turn_listening"_s);

  // Released away from the button: the turn still ends and is sent.
  recognizer->finalWordsOnStop = u"quiero ver los productos"_s;
  QTest::mouseRelease(window->button(), Qt::LeftButton, {}, QPoint(-60, -40));
  settle();
  // One message with the final text: the partial "quiero ver" was shown but never sent.
  EXPECT_EQ(said(AssistantChatMessageRole::user), QStringList{u"quiero ver los productos"_s});
  ASSERT_EQ(said(AssistantChatMessageRole::assistant).size(), 1);
  // Equal lists mean the answer was spoken once and in the same words as the chat.
  EXPECT_EQ(speaker->spoken, said(AssistantChatMessageRole::assistant));
  EXPECT_EQ(window->text()->fullText(), assistant->state().assistantMessage);

  // While the answer is spoken the microphone still takes a press.
  speaker->handlers.onStart();
  EXPECT_EQ(window->status(), u"Respondiendo"_s);
  EXPECT_TRUE(window->button()->isUsable());
  EXPECT_TRUE(window->chatButton()->isEnabled());
  speaker->handlers.onCompletion();
  EXPECT_EQ(window->status(), u"Listo para conversar"_s);
  // Finishing the speech must not send the request a second time.
  EXPECT_EQ(said(AssistantChatMessageRole::user).size(), 1);
}

TEST_F(AssistantVoiceTurnTest, ACancelledHoldSendsNothing) {
  QTest::mousePress(window->button(), Qt::LeftButton);
  settle();
  recognizer->hear(u"crear cliente"_s);
  window->root.hide();  // the system takes the pointer away
  // Hiding the window made the view ask for a cancel, and this waits for that task.
  settle();
  EXPECT_FALSE(assistant->state().isListening);
  // The words were already on show when the hold was cancelled, yet they leave no message and get
  // no spoken answer.
  EXPECT_TRUE(assistant->state().messages.isEmpty());
  EXPECT_TRUE(speaker->spoken.isEmpty());
}

TEST(AssistantVoiceScreens, EachStateInBothThemes) {
  if (testing::shotsFolder().isEmpty()) GTEST_SKIP() << "TALLORA_SHOTS_DIR names no folder";
  MotionSetting still(false);
  testing::ManualClock clock;
  struct Shot {
    const char* name;
    AssistantVoiceViewInputs inputs;
  };
  const Shot shots[] = {
      {"idle", {}},
      {"listening", {.orbState = State::listening, .soundLevel = 0.9, .recognizedText = u"crear un cliente con cédula"_s,
                     .pushToTalkHeld = true}},
      {"processing", {.orbState = State::processing, .recognizedText = u"crear un cliente con cédula"_s}},
      {"speaking", {.orbState = State::speaking, .assistantMessage = u"¿Cuál es el número de cédula del cliente?"_s}},
  };
  for (const bool dark : {false, true}) {
    for (const Shot& shot : shots) {
      // A new window for each image keeps one state or theme from showing in the next. Two themes
      // and four states give eight images, named like assistant_voice_idle_light.
      VoiceWindow window(clock, {480, 760}, dark ? AppTheme::dark() : AppTheme::light());
      window.view->setInputs(shot.inputs);
      window.root.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.root));
      testing::saveShot(&window.root, u"assistant_voice_%1_%2"_s.arg(QLatin1String(shot.name),
                                                                     dark ? u"dark"_s : u"light"_s));
    }
  }
}

}  // namespace
}  // namespace tallora

namespace tallora {
namespace {

// Words the recogniser is unsure of, or never settled on, are neither sent
// nor stored: the assistant asks again, or to type them.
TEST_F(AssistantVoiceTurnTest, UnsureOrPartialWordsAreNotSentAndAskedAgain) {
  struct Case {
    const char* name;
    QString settled;
    double confidence;
  };
  // Each row breaks one condition alone: the first settles on a text at half the minimum
  // confidence, the second has full confidence but no final text, only what was heard before.
  const Case cases[] = {
      {"a final result below the threshold", u"maria punto cedeno arroba gmail com"_s,
       SpeechRecognitionResult::kMinimumConfidence / 2},
      {"partial words only", QString(), 1.0},
  };
  // Both rows share one conversation, so the assistant's messages add up: 1 after the first row, 2
  // after the second.
  int answers = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTest::mousePress(window->button(), Qt::LeftButton);
    settle();
    recognizer->hear(u"maria punto cedeno arroba gmail com"_s);
    recognizer->finalWordsOnStop = c.settled;
    recognizer->finalConfidenceOnStop = c.confidence;
    QTest::mouseRelease(window->button(), Qt::LeftButton);
    settle();
    ++answers;
    EXPECT_TRUE(said(AssistantChatMessageRole::user).isEmpty());
    ASSERT_EQ(said(AssistantChatMessageRole::assistant).size(), answers);
    // Only this part of the reply is checked, so the wording around it may change.
    EXPECT_TRUE(said(AssistantChatMessageRole::assistant).last().contains(u"escríbelo en el chat"_s));
    EXPECT_EQ(speaker->spoken.size(), answers);
    // Ends the spoken reply, so the next row's press does not arrive while the assistant is
    // speaking.
    speaker->handlers.onCompletion();
  }
}

TEST_F(AssistantVoiceTurnTest, AMicrophoneThatCannotOpenIsNamed) {
  const QString microphone =
      u"No se pudo iniciar el micrófono. Revisa los permisos de micrófono y reconocimiento de voz y vuelve a intentarlo."_s;
  recognizer->listenFailure = microphone;
  QTest::mousePress(window->button(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(assistant->state().isListening);
  EXPECT_EQ(assistant->state().error, microphone);
  QTest::mouseRelease(window->button(), Qt::LeftButton);
  // Guarded because settle fails the test when no task is waiting.
  if (pending) settle();
  // Said in the chat and in the voice view's body, not only marked in the header.
  EXPECT_EQ(said(AssistantChatMessageRole::assistant), QStringList{microphone});
  EXPECT_EQ(window->view->inputs().assistantMessage, microphone);

  // The next press tries the microphone again.
  recognizer->listenFailure.clear();
  QTest::mousePress(window->button(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(assistant->state().isListening);
  // The attempt that failed is counted too, so the second press makes two.
  EXPECT_EQ(recognizer->listenCount, 2);
  QTest::mouseRelease(window->button(), Qt::LeftButton);
  settle();
}

}  // namespace
}  // namespace tallora
