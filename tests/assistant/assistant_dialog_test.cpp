/*
 * Drives the assistant's dialog in a real window the way a user does, by typing, clicking and
 * holding the talk button, and compares the widgets, the notifier's state and the spoken answers.
 * Typed or recognised words become a message in the notifier, the answer follows as a second
 * message and is then spoken. The scripted speaker does not finish by itself, so a test has to
 * complete the speech, interrupt it or release it. A voice turn needs one more step: after the
 * button is released, the fixture's clock must be advanced before the words are sent.
 */
#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "customers/customers_fixture.h"
#include "features/assistant/presentation/chat/assistant_chat_composer.h"
#include "features/assistant/presentation/chat/assistant_chat_message_view.h"
#include "features/assistant/presentation/chat/assistant_chat_view.h"
#include "features/assistant/presentation/presenter/assistant_chat_controller.h"
#include "features/assistant/presentation/presenter/assistant_desktop_host.h"
#include "features/assistant/presentation/presenter/assistant_header.h"
#include "features/assistant/presentation/presenter/assistant_presenter.h"
#include "features/assistant/presentation/providers/assistant_providers.h"
#include "features/assistant/presentation/views/assistant_mode_switch.h"
#include "features/assistant/presentation/views/assistant_ui.h"
#include "features/assistant/presentation/voice/assistant_push_to_talk_button.h"
#include "features/assistant/presentation/voice/assistant_voice_view.h"
#include "features/assistant/presentation/widgets/assistant_icon_button.h"
#include "features/pos/application/voice/invoice_voice_vocabulary.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/overlay_host.h"
#include "support/screenshots.h"
#include "support/wait_for.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The assistant's dialog over a themed window, with the app's engine behind
// it: the real speech services over a scripted recogniser and a recording
// speaker, the orchestrator and the customer creation over the sandbox.
class AssistantDialogTest : public CustomersFixture {
 protected:
  // The base fixture runs first because the overrides go into its container. They must be in place
  // before a dialog is opened, so that the services are built over the scripted recogniser and
  // speaker.
  void SetUp() override {
    CustomersFixture::SetUp();
    engine->availability = {{u"es-EC"_s, true}};
    container->overrideProvider(speechRecognizerProvider,
                                [this](Ref&) -> std::shared_ptr<SpeechRecognizer> { return recognizer; });
    container->overrideProvider(textToSpeechEngineProvider,
                                [this](Ref&) -> std::shared_ptr<TextToSpeechEngine> { return engine; });
  }

  // The order matters: the dialog closes and its coroutine ends while the window and container
  // still exist, then the window goes, and the base fixture comes last.
  void TearDown() override {
    if (dialog()) {
      dialog()->reject();
      // If the test has closed the dialog itself, the flag is already true and this wait ends at
      // once.
      EXPECT_TRUE(waitFor([&] { return *closed; }));
    }
    root.reset();
    // Widgets queued with deleteLater are destroyed here, before the base fixture takes down what
    // they may still refer to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine->releaseHeld();
    CustomersFixture::TearDown();
  }

  // The flag is shared: the dialog may finish closing after the test.
  static QCoro::Task<> showAndMark(QWidget* context, std::shared_ptr<bool> closed) {
    // Resumes only once the dialog has closed, so the flag marks the end of the whole showing and
    // not its start.
    co_await AssistantPresenter::show(context);
    *closed = true;
  }

  // Can be called again in the same test: window and flag are new, while the container, and with
  // it the conversation, stays. A failed ASSERT in here returns from this helper only, and the
  // calling test goes on.
  void openDialog(const AppThemeData& theme = AppTheme::light(), QSize size = {1280, 860}) {
    root = std::make_unique<QWidget>();
    ProviderScope::bind(root.get(), container.get());
    AppTheme::apply(root.get(), theme);
    OverlayHost::mark(root.get());
    root->resize(size);
    root->show();
    // A new flag for each opening, so that a coroutine left from an earlier dialog cannot mark
    // this one as closed.
    closed = std::make_shared<bool>(false);
    // Run detached because the coroutine lasts as long as the dialog; waiting for it here would
    // never let the test act.
    runDetached(showAndMark(root.get(), closed));
    ASSERT_TRUE(waitFor([&] { return host() && host()->isVisible(); }));
    // A visible host is not enough: the notifier must also report itself open and initialised
    // before a test sends it anything.
    ASSERT_TRUE(waitFor([&] { return now().isOpen && now().isInitialized; }));
  }

  // dialog() and host() give null while nothing is shown, and the waits rely on that. The
  // accessors below them dereference the host, so they need an open dialog.
  BarrierDialog* dialog() const { return root ? root->window()->findChild<BarrierDialog*>() : nullptr; }
  AssistantDesktopHost* host() const { return dialog() ? dialog()->findChild<AssistantDesktopHost*>() : nullptr; }
  AssistantUi* ui() const { return host()->ui(); }
  AssistantChatView* chat() const { return ui()->chatView(); }
  QPlainTextEdit* field() const { return chat()->composer()->field(); }
  // Null until the voice view holds a button, so tests wait for it after switching mode and before
  // pressing.
  AssistantPushToTalkButton* talkButton() const { return ui()->voiceView()->findChild<AssistantPushToTalkButton*>(); }
  std::shared_ptr<AssistantNotifier> assistant() { return container->read(assistantProvider); }
  // The waits call this inside their lambdas so that each attempt reads the current state.
  const AssistantState& now() { return assistant()->state(); }
  QStringList bubbles() const {
    QStringList texts;
    for (AssistantChatMessageView* view : chat()->messageViews()) texts << view->bubble()->text();
    return texts;
  }
  // Waits until the transcript holds `count` messages and the last answer is
  // being spoken, then lets the speaker finish it.
  void awaitAnswer(int count) {
    // count is the total in the transcript, not the number of new messages: 2 after the first
    // exchange, 4 after the second.
    ASSERT_TRUE(waitFor([&] { return now().messages.size() == count && !now().isProcessing && now().isSpeaking; }))
        << now().messages.size();
    engine->handlers.onCompletion();
    ASSERT_TRUE(waitFor([&] { return !now().isSpeaking; }));
  }

  void type(const QString& text) { QTest::keyClicks(field(), text); }
  void pressEnter(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(field(), Qt::Key_Return, modifiers);
  }
  // Speaks `words` through push-to-talk and releases.
  void say(const QString& words) {
    // Taken as a number before the turn starts. The turn adds two messages, the spoken words and
    // the answer, hence before + 2 at the end.
    const int before = int(now().messages.size());
    ui()->startPushToTalk();
    ASSERT_TRUE(waitFor([&] { return now().isListening; }));
    recognizer->hear(words);
    // Set before the release, because the recogniser hands over its final words when it is
    // stopped.
    recognizer->finalWordsOnStop = words;
    ui()->stopPushToTalk();
    clock.advance(900ms);  // the recogniser's last results settle
    awaitAnswer(before + 2);
  }

  // The window with the dialog laid over it, as the user sees it.
  void shoot(const QString& name) {
    // The mode's cross-fade and the composer button's change end first.
    ASSERT_TRUE(waitFor([&] {
      return dialog()->findChildren<QWidget*>(u"ContentCrossFade"_s).isEmpty() &&
             !chat()->composer()->action()->isSwitching();
    }));
    QCoreApplication::processEvents();
    QImage image = root->grab().toImage();
    QPainter painter(&image);
    // Drawn at the origin because the dialog, barrier included, covers the window from its top
    // left corner.
    painter.drawImage(QPoint(0, 0), dialog()->grab().toImage());
    painter.end();
    saveShot(image, name);
  }

  // The providers hand out these same two objects, so what a test scripts or counts here is what
  // the speech services use.
  std::shared_ptr<ScriptedSpeechRecognizer> recognizer = std::make_shared<ScriptedSpeechRecognizer>();
  std::shared_ptr<FakeTextToSpeechEngine> engine = std::make_shared<FakeTextToSpeechEngine>();
  std::unique_ptr<QWidget> root;
  std::shared_ptr<bool> closed = std::make_shared<bool>(false);
};

TEST_F(AssistantDialogTest, TheDialogTakesItsSizeAndOpensTheAssistantInChat) {
  openDialog(AppTheme::light(), {899, 700});
  EXPECT_EQ(host()->size(), QSize(719, 602));  // 0.86 × 700, held 32 px inside the window
  EXPECT_EQ(host()->controller()->mode(), AssistantMode::chat);
  EXPECT_TRUE(chat()->showsWelcome());
  EXPECT_EQ(ui()->header()->status(), u"Listo"_s);
  EXPECT_EQ(field()->placeholderText(), u"Escribe un mensaje..."_s);
  EXPECT_EQ(chat()->composer()->action()->text(), u"Conversar por voz"_s);
  EXPECT_TRUE(ui()->header()->newConversationButton()->isEnabled());

  // A click on the barrier closes it; the assistant closes but keeps the conversation.
  QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(waitFor([&] { return *closed; }));
  // The coroutine's end and the notifier's state are separate signals, so the second gets its own
  // wait.
  EXPECT_TRUE(waitFor([&] { return !now().isOpen; }));
}

TEST_F(AssistantDialogTest, TheOpenDialogFollowsTheWindowsSize) {
  openDialog(AppTheme::light(), {1280, 860});
  EXPECT_EQ(host()->size(), QSize(680, 740));
  // Height is 0.86 of the window's: 1000 gives 860, 860 gives 739.6 and so 740, 900 gives 774.
  // Width goes in steps: 720 at 1600, 680 at 1280 and 1200, 620 at 900. One pixel less, at 899, it
  // is about four fifths of the window, 719, so the two neighbouring rows pin that boundary. In
  // the smallest windows the 32 px margins decide: 500 - 64 = 436 and 560 - 64 = 496.
  const struct {
    QSize window;
    QSize dialog;
  } cases[] = {
      {{1600, 1000}, {720, 860}},
      {{1200, 860}, {680, 740}},
      {{900, 700}, {620, 602}},
      {{899, 700}, {719, 602}},
      // Both sides held 32 px inside the window.
      {{600, 500}, {520, 436}},
      {{560, 900}, {496, 774}},
  };
  for (const auto& [window, expected] : cases) {
    // The same open dialog is resized from row to row, so each row also checks that nothing of the
    // previous size sticks.
    root->resize(window);
    EXPECT_TRUE(waitFor([&] { return host()->size() == expected; }))
        << window.width() << "×" << window.height() << " gave " << host()->width() << "×" << host()->height();
  }
}

TEST_F(AssistantDialogTest, EnterSendsTheTypedTextAndShiftEnterBreaksTheLine) {
  openDialog();
  type(u"crear"_s);
  pressEnter(Qt::ShiftModifier);
  type(u"cliente"_s);
  EXPECT_EQ(field()->toPlainText(), u"crear\ncliente"_s);
  EXPECT_TRUE(now().messages.isEmpty());
  // The composer has one button for two uses: it sends while there is text and offers voice while
  // there is none.
  EXPECT_EQ(chat()->composer()->action()->text(), u"Enviar"_s);

  pressEnter();
  EXPECT_TRUE(field()->toPlainText().isEmpty());  // emptied before the request runs
  awaitAnswer(2);
  // The line break made with Shift and Enter travels with the message and is not flattened to a
  // space.
  EXPECT_EQ(bubbles().first(), u"crear\ncliente"_s);
  EXPECT_EQ(bubbles().last(), now().assistantMessage);
  EXPECT_FALSE(chat()->showsWelcome());
  EXPECT_EQ(ui()->lastMessageCount(), 2);
  EXPECT_EQ(engine->spoken, QStringList{now().assistantMessage});

  // Blank text and the keypad's Enter: nothing is sent.
  type(u"   "_s);
  // The keypad's Enter is a different key from the Return that pressEnter clicks. The three spaces
  // count as no text, so the button offers voice although the field is not empty.
  QTest::keyClick(field(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(chat()->composer()->action()->text(), u"Conversar por voz"_s);
  EXPECT_EQ(now().messages.size(), 2);
}

// Text typed while the answer is spoken is kept, and Enter stops the voice
// and sends it.
TEST_F(AssistantDialogTest, TextTypedWhileTheAssistantSpeaksIsKeptAndSent) {
  // Keeps the first answer's speech running, so the test has time to type while isSpeaking is
  // still true.
  engine->heldSpeaking = true;
  openDialog();
  type(u"hola"_s);
  pressEnter();
  ASSERT_TRUE(waitFor([&] { return now().isSpeaking; }));
  // Typing stays possible during the answer, while starting a new conversation does not.
  EXPECT_TRUE(field()->isEnabled());
  EXPECT_FALSE(ui()->header()->newConversationButton()->isEnabled());
  EXPECT_EQ(ui()->header()->status(), u"Respondiendo..."_s);
  EXPECT_EQ(chat()->activityLabel()->text(), u"Tallora está respondiendo..."_s);
  type(u"productos"_s);
  EXPECT_EQ(host()->controller()->text(), u"productos"_s);
  // Stops may have been counted before this point, so only the growth after Enter is checked.
  const int stops = engine->stopCount;
  pressEnter();
  ASSERT_TRUE(waitFor([&] { return now().messages.size() == 4; }));
  // The transcript is hola, its answer, productos and its answer, which puts the second request at
  // index 2.
  EXPECT_EQ(now().messages.at(2).text, u"productos"_s);
  EXPECT_GT(engine->stopCount, stops);
  engine->releaseHeld();
}

// A press on the microphone while the answer is spoken stops the voice and
// listens.
TEST_F(AssistantDialogTest, APressWhileTheAnswerIsSpokenStopsTheVoiceAndListens) {
  engine->heldSpeaking = true;
  openDialog();
  type(u"hola"_s);
  pressEnter();
  ASSERT_TRUE(waitFor([&] { return now().isSpeaking; }));
  QTest::mouseClick(ui()->modeSwitch()->segment(AssistantMode::voice), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return talkButton() && talkButton()->isVisible(); }));
  EXPECT_TRUE(talkButton()->isEnabled());
  const int stops = engine->stopCount;
  QTest::mousePress(talkButton(), Qt::LeftButton, {}, talkButton()->rect().center());
  // No completion is reported to the speaker here: the press alone has to end the speech and start
  // listening.
  ASSERT_TRUE(waitFor([&] { return now().isListening; }));
  EXPECT_FALSE(now().isSpeaking);
  EXPECT_GT(engine->stopCount, stops);
  // Nothing is heard during the hold, so this also covers words that arrive only when the
  // recogniser stops.
  recognizer->finalWordsOnStop = u"productos"_s;
  QTest::mouseRelease(talkButton(), Qt::LeftButton, {}, talkButton()->rect().center());
  clock.advance(900ms);
  ASSERT_TRUE(waitFor([&] { return now().messages.size() == 4; }));
  EXPECT_EQ(now().messages.at(2).text, u"productos"_s);
  engine->releaseHeld();
}

// A microphone whose level stays flat while listening (muted, or silent) is
// named in the header; sound arriving clears it.
TEST_F(AssistantDialogTest, AMicrophoneGivingNoSoundIsNamedWhileListening) {
  openDialog();
  QTest::mouseClick(ui()->modeSwitch()->segment(AssistantMode::voice), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return talkButton() && talkButton()->isVisible(); }));
  QTest::mousePress(talkButton(), Qt::LeftButton, {}, talkButton()->rect().center());
  ASSERT_TRUE(waitFor([&] { return now().isListening; }));
  // The level is reported as zero and then time passes: the notice needs the silence to last, and
  // two seconds are enough.
  recognizer->level(0.0);
  clock.advance(2s);
  ASSERT_TRUE(waitFor([&] { return ui()->header()->status() == u"No llega sonido del micrófono"_s; }));
  shoot(u"assistant-voice-no-sound"_s);
  // The button is still held, so the header must recover within the same turn.
  recognizer->level(0.4);
  ASSERT_TRUE(waitFor([&] { return ui()->header()->status() == u"Escuchando"_s; }));
  QTest::mouseRelease(talkButton(), Qt::LeftButton, {}, talkButton()->rect().center());
  // The turn settles and ends: nothing is left waiting on the clock when the test ends.
  clock.advance(900ms);
  ASSERT_TRUE(waitFor([&] { return !now().isListening && !now().isProcessing; }));
}

TEST_F(AssistantDialogTest, HoldingToTalkShowsTheWordsAndTheAnswerIsShownAndSpokenOnce) {
  openDialog();
  QTest::mouseClick(ui()->modeSwitch()->segment(AssistantMode::voice), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return host()->controller()->mode() == AssistantMode::voice; }));
  EXPECT_TRUE(ui()->modeSwitch()->segment(AssistantMode::voice)->isChecked());
  ASSERT_TRUE(waitFor([&] { return talkButton() && talkButton()->isVisible(); }));

  QTest::mousePress(talkButton(), Qt::LeftButton, {}, talkButton()->rect().center());
  // The button counts as held right after the press, while the listening status arrives later and
  // has to be waited for.
  EXPECT_TRUE(ui()->isPushToTalkHeld());
  ASSERT_TRUE(waitFor([&] { return ui()->header()->status() == u"Escuchando"_s; }));
  recognizer->hear(u"crear"_s);
  // Each partial result replaces the one before: the view shows "crear cliente", not "crear crear
  // cliente".
  recognizer->hear(u"crear cliente"_s);
  recognizer->finalWordsOnStop = u"crear cliente"_s;
  EXPECT_EQ(ui()->voiceView()->inputs().recognizedText, u"crear cliente"_s);
  EXPECT_EQ(ui()->voiceView()->inputs().orbState, AssistantVoiceOrbState::listening);
  EXPECT_FALSE(ui()->header()->newConversationButton()->isEnabled());
  shoot(u"assistant-voice-listening"_s);

  QTest::mouseRelease(talkButton(), Qt::LeftButton, {}, talkButton()->rect().center());
  EXPECT_FALSE(ui()->isPushToTalkHeld());
  clock.advance(900ms);
  ASSERT_TRUE(waitFor([&] { return now().messages.size() == 2 && now().isSpeaking; }));
  // Copied now, to be compared later with both the spoken text and the chat bubble.
  const QString answer = now().assistantMessage;
  EXPECT_EQ(ui()->voiceView()->inputs().orbState, AssistantVoiceOrbState::speaking);
  EXPECT_EQ(ui()->header()->status(), u"Respondiendo..."_s);
  shoot(u"assistant-voice-answering"_s);
  engine->handlers.onCompletion();
  ASSERT_TRUE(waitFor([&] { return !now().isSpeaking; }));
  EXPECT_EQ(now().messages.first().text, u"crear cliente"_s);
  EXPECT_EQ(engine->spoken, QStringList{answer});

  ui()->openChatMode();
  ASSERT_TRUE(waitFor([&] { return host()->controller()->mode() == AssistantMode::chat; }));
  EXPECT_EQ(bubbles(), (QStringList{u"crear cliente"_s, answer}));
  // Showing the answer in the chat must not speak it a second time.
  EXPECT_EQ(engine->spoken.size(), 1);
}

TEST_F(AssistantDialogTest, TheWordsBeingHeardShowInTheChatAndLeavingForChatCancelsTheTurn) {
  openDialog();
  ui()->startPushToTalk();
  ASSERT_TRUE(waitFor([&] { return now().isListening; }));
  recognizer->hear(u"consultar productos"_s);
  // isHidden asks about the widget's own flag and not whether its parents are on screen.
  ASSERT_FALSE(chat()->partialMessage()->isHidden());
  EXPECT_EQ(chat()->partialMessage()->text(), u"consultar productos"_s);
  // The partial text is the list's only item, as no message exists yet. It is also enough to take
  // the welcome away.
  EXPECT_EQ(chat()->items().size(), 1);
  EXPECT_FALSE(chat()->showsWelcome());
  shoot(u"assistant-chat-listening"_s);

  // In voice mode, a switch back to chat ends the turn without sending it.
  ui()->openVoiceMode();
  ASSERT_TRUE(waitFor([&] { return host()->controller()->mode() == AssistantMode::voice; }));
  // Counted after the switch to voice, so the one extra cancel below belongs to the return to
  // chat.
  const int cancels = recognizer->cancelCount;
  ui()->openChatMode();
  ASSERT_TRUE(waitFor([&] { return host()->controller()->mode() == AssistantMode::chat; }));
  EXPECT_EQ(recognizer->cancelCount, cancels + 1);
  EXPECT_FALSE(now().isListening);
  // A cancelled turn leaves no message behind, although words had already been heard.
  EXPECT_TRUE(now().messages.isEmpty());
  EXPECT_TRUE(chat()->showsWelcome());
}

TEST_F(AssistantDialogTest, ACustomerCreatedByVoiceThroughTheDialog) {
  openDialog();
  ui()->openVoiceMode();
  say(u"crear cliente con ruc "_s + SandboxCustomers::kPersonRuc);
  // The next question is the email: the test never says a name, yet the saved customer has one.
  EXPECT_EQ(now().assistantMessage, u"¿Cuál es el correo electrónico del cliente?"_s);
  say(u"maria punto cedeno arroba gmail com"_s);
  // Ten number words, 0987654321, complete the data and bring the dialogue to its summary.
  say(u"cero nueve ocho siete seis cinco cuatro tres dos uno"_s);
  EXPECT_TRUE(now().assistantMessage.startsWith(u"Los datos del cliente a registrar son:"_s));
  say(u"guardar cliente"_s);
  EXPECT_EQ(now().assistantMessage, u"Cliente CEDEÑO ZAMBRANO MARIA JOSE creado correctamente."_s);
  // Counted after the confirmation: the four turns together send a single creation request.
  EXPECT_EQ(hits(u"POST /customers"_s), 1);
  bool inSandbox = false;
  for (const QJsonObject& customer : customers->customers()) {
    // Both fields must match on one customer, which shows that the spoken email was stored with
    // the right RUC.
    if (customer[u"identification"_s].toString() == SandboxCustomers::kPersonRuc &&
        customer[u"email"_s].toString() == u"maria.cedeno@gmail.com"_s) {
      inSandbox = true;
    }
  }
  EXPECT_TRUE(inSandbox);
  EXPECT_EQ(engine->spoken.size(), 4);  // each answer once

  // Closing and reopening shows the same transcript in chat mode.
  dialog()->reject();
  ASSERT_TRUE(waitFor([&] { return *closed && !now().isOpen; }));
  // Destroys the closed dialog's queued widgets before openDialog replaces the window they
  // belonged to.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  openDialog();
  // The dialog was closed in voice mode, so the mode is not remembered, while the eight messages
  // of four turns are.
  EXPECT_EQ(host()->controller()->mode(), AssistantMode::chat);
  EXPECT_EQ(bubbles().size(), 8);
  EXPECT_EQ(bubbles().last(), u"Cliente CEDEÑO ZAMBRANO MARIA JOSE creado correctamente."_s);
  shoot(u"assistant-chat-light"_s);

  // A new conversation empties the list.
  QTest::mouseClick(ui()->header()->newConversationButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return now().messages.isEmpty(); }));
  EXPECT_TRUE(chat()->showsWelcome());
  EXPECT_EQ(ui()->lastMessageCount(), 0);
}

// The point of sale and the assistant share the process's one recogniser:
// whatever a voice sale set last, each assistant turn listens with the
// assistant's own words and the company's customer names.
TEST_F(AssistantDialogTest, EachTurnListensWithTheAssistantsWordsWhateverASaleSet) {
  openDialog();
  const SpeechVocabulary sale = InvoiceVoiceVocabulary::build({u"Arroz Flor"_s}, {u"Juan Pérez"_s});
  const QString customer = customers->customers().first()[u"name"_s].toString();
  // Opening the dialog may already have asked for a list, so requests are counted from here.
  const int listsBefore = listRequests();
  for (int turn = 1; turn <= 2; ++turn) {
    // Set again before each turn, so the second turn cannot pass on the vocabulary that the first
    // one left behind.
    recognizer->setVocabulary(sale);
    ui()->startPushToTalk();
    ASSERT_TRUE(waitFor([&] { return recognizer->listenCount == turn; }));
    // What the recogniser held at the moment it began to listen, which is what counts for the
    // turn.
    const SpeechVocabulary heard = recognizer->vocabularyAtListen;
    EXPECT_FALSE(heard.sentences.join(u' ').contains(u"agrégale"_s));  // none of the sale's commands
    for (const QString& phrase : {u"crear"_s, u"cliente"_s, u"cédula"_s, u"guardar cliente"_s, u"arroba"_s}) {
      EXPECT_TRUE(heard.phrases.contains(phrase)) << phrase.toStdString();
    }
    EXPECT_FALSE(heard.phrases.contains(u"consumidor final"_s));
    EXPECT_TRUE(heard.names.contains(customer)) << customer.toStdString();
    EXPECT_FALSE(heard.names.contains(u"Arroz Flor"_s));
    // Ends the turn without sending anything, so that the next one starts from a recogniser at
    // rest.
    ui()->cancelPushToTalk();
    ASSERT_TRUE(waitFor([&] { return !now().isListening; }));
  }
  EXPECT_EQ(listRequests(), listsBefore + 1);  // the names are read once per opening
}

TEST_F(AssistantDialogTest, TheChatInTheDarkTheme) {
  openDialog(AppTheme::dark());
  type(u"crear cliente"_s);
  pressEnter();
  awaitAnswer(2);
  EXPECT_EQ(field()->placeholderText(), u"Escribe tu respuesta..."_s);  // the dialogue asks for more
  EXPECT_EQ(ui()->header()->status(), u"Esperando tu respuesta"_s);
  field()->insertPlainText(u"cédula"_s);  // key clicks are ASCII only
  pressEnter();
  awaitAnswer(4);
  // Left unsent: the picture shows text in the composer while the transcript still has four
  // messages.
  type(u"y luego"_s);
  EXPECT_EQ(chat()->messageViews().size(), 4);
  shoot(u"assistant-chat-dark"_s);
}

}  // namespace
}  // namespace tallora::testing
