/*
 * Runs whole turns, typed and push-to-talk, through the assistant's notifier and checks the state
 * it publishes, the requests the sandbox receives and the text it speaks. Two scripted doubles
 * stand in for the recogniser and the speaker: a test sets their fields, the notifier reaches the
 * same objects through overridden providers, and their counters show which calls it made. Each
 * test opens the assistant before it acts, and awaits its tasks except where it keeps one pending
 * to act while an opening or a press is under way.
 */
#include "core/async/wake_signal.h"
#include "core/speech/speech_error_text.h"
#include "customers/customers_fixture.h"
#include "features/assistant/presentation/voice/assistant_voice_texts.h"
#include "features/assistant/presentation/voice/assistant_voice_view.h"
#include "features/assistant/presentation/providers/assistant_providers.h"
#include "features/assistant/presentation/state/assistant_activity.h"
#include "support/log_capture.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using testing::waitFor;
using testing::SandboxCustomers;

// A recogniser whose answers the test sets: availability, whether a turn
// starts, and the text a turn ends with.
class ScriptedSpeechInput final : public AssistantSpeechInput {
 public:
  QCoro::Task<bool> initialize() override {
    ++initializations;
    while (held) co_await release.next();
    // The signal goes out before the task returns false, so a listener hears of the missing
    // recogniser while the call to initialize is still pending.
    if (!available) emit stateChanged(AssistantSpeechState::unavailable);
    co_return available;
  }
  // Lets a held initialisation end.
  void releaseInitialization() {
    // `held` must be false before the wake: the loop in initialize tests it again on resuming and
    // would otherwise go back to waiting.
    held = false;
    release.wake();
  }
  QCoro::Task<bool> startListening() override {
    ++startCount;
    listening = starts;
    co_return starts;
  }
  QCoro::Task<std::optional<QString>> stopListening() override {
    // `heard` is left in place, so a second stop returns the same text again; the test of a
    // repeated delivery relies on that.
    listening = false;
    co_return heard;
  }
  QCoro::Task<> cancelListening() override {
    ++cancellations;
    listening = false;
    co_return;
  }
  void completeProcessing() override { ++completions; }
  bool isListening() const override { return listening; }
  std::optional<QString> lastError() const override { return error; }
  void setVocabulary(const SpeechVocabulary&) override {}

  bool available = true;
  bool held = false;  // the initialisation waits for `releaseInitialization`
  WakeSignal release;
  bool starts = true;
  bool listening = false;
  std::optional<QString> heard;
  // Stays set until a test changes it: lastError still returns the old text after a later start
  // that succeeds.
  std::optional<QString> error;
  int initializations = 0;
  int startCount = 0;
  int cancellations = 0;
  int completions = 0;
};

// A speaker that keeps what it was asked to say.
class FakeSpeaker final : public AssistantSpeechOutput {
 public:
  QCoro::Task<bool> initialize() override { co_return available; }
  // `speaking` is not raised here, so isSpeaking stays false after an answer unless a test sets
  // the field.
  QCoro::Task<bool> speak(QString text) override {
    spoken << text;
    co_return true;
  }
  QCoro::Task<> stop() override {
    ++stops;
    speaking = false;
    co_return;
  }
  bool isSpeaking() const override { return speaking; }
  std::optional<QString> lastError() const override { return std::nullopt; }

  bool available = true;
  bool speaking = false;
  QStringList spoken;
  int stops = 0;
};

class AssistantNotifierTest : public testing::CustomersFixture {
 protected:
  // The overrides are in place before a test first reads assistantProvider. Each factory returns
  // the fixture's own pointer, so changing `speech` or `speaker` in a test changes the object the
  // notifier uses, even after opening.
  void SetUp() override {
    CustomersFixture::SetUp();
    container->overrideProvider(assistantSpeechInputProvider,
                                [this](Ref&) -> std::shared_ptr<AssistantSpeechInput> { return speech; });
    container->overrideProvider(assistantSpeechOutputProvider,
                                [this](Ref&) -> std::shared_ptr<AssistantSpeechOutput> { return speaker; });
  }
  std::shared_ptr<AssistantNotifier> assistant() { return container->read(assistantProvider); }
  // Gives a reference to the notifier's state, not a snapshot. A test that compares before with
  // after has to copy first, as `before` and `messages` do below.
  const AssistantState& now() { return assistant()->state(); }
  void submit(const QString& text) { awaitTask(assistant()->submitText(text)); }
  QStringList transcript() {
    QStringList lines;
    for (const AssistantChatMessage& message : now().messages) {
      lines << (message.role == AssistantChatMessageRole::user ? u"> "_s : u"< "_s) + message.text;
    }
    return lines;
  }

  std::shared_ptr<ScriptedSpeechInput> speech = std::make_shared<ScriptedSpeechInput>();
  std::shared_ptr<FakeSpeaker> speaker = std::make_shared<FakeSpeaker>();
};

// Four turns make the whole dialogue: the RUC, the e-mail, the phone and the confirmation. Each
// adds one user line and one answer, which is why four texts are spoken and the last message's id
// ends in _8.
TEST_F(AssistantNotifierTest, AScriptedConversationCreatesACustomerLookedUpByRuc) {
  testing::LogCapture log;
  awaitTask(assistant()->open());
  EXPECT_TRUE(now().isOpen);
  EXPECT_TRUE(now().speechAvailable);
  EXPECT_TRUE(now().ttsAvailable);

  // The lookup supplies the name and the address, so the dialogue skips both questions and asks
  // for the e-mail next.
  submit(u"crear cliente con ruc "_s + SandboxCustomers::kPersonRuc);
  EXPECT_EQ(hits(u"POST /sri/consulta/contribuyente/"_s + SandboxCustomers::kPersonRuc), 1);
  EXPECT_EQ(now().assistantMessage, u"¿Cuál es el correo electrónico del cliente?"_s);
  // Spoken form of an e-mail: "punto" becomes a dot, "arroba" an at sign, and "gmail com" gains
  // its dot, as the request checked below shows.
  submit(u"maria punto cedeno arroba gmail com"_s);
  EXPECT_EQ(now().result->data.text(u"step"_s), u"phone"_s);

  // The phone is spoken through push-to-talk.
  awaitTask(assistant()->startPushToTalk());
  EXPECT_TRUE(now().isListening);
  speech->heard = u"cero nueve ocho siete seis cinco cuatro tres dos uno"_s;
  awaitTask(assistant()->stopPushToTalkAndProcess());
  EXPECT_EQ(speech->completions, 1);
  EXPECT_TRUE(now().assistantMessage.startsWith(u"Los datos del cliente a registrar son:"_s));
  EXPECT_TRUE(now().assistantMessage.contains(u"Dirección: Cdla. Kennedy Norte Mz. 4, Guayaquil"_s));

  // (The turn read the customer names for the recogniser.)
  const int listsBefore = listRequests();
  submit(u"guardar cliente"_s);
  ASSERT_EQ(hits(u"POST /customers"_s), 1);
  const QJsonObject sent = requestsTo(u"POST"_s, u"/customers"_s).back().json();
  EXPECT_EQ(sent[u"typeId"_s].toString(), u"04"_s);
  EXPECT_EQ(sent[u"identification"_s].toString(), SandboxCustomers::kPersonRuc);
  EXPECT_EQ(sent[u"name"_s].toString(), u"CEDEÑO ZAMBRANO MARIA JOSE"_s);
  EXPECT_EQ(sent[u"email"_s].toString(), u"maria.cedeno@gmail.com"_s);
  EXPECT_EQ(sent[u"phone"_s].toString(), u"0987654321"_s);

  const QString done = u"Cliente CEDEÑO ZAMBRANO MARIA JOSE creado correctamente."_s;
  EXPECT_EQ(transcript().mid(transcript().size() - 2), (QStringList{u"> guardar cliente"_s, u"< "_s + done}));
  EXPECT_EQ(speaker->spoken.last(), done);
  EXPECT_EQ(speaker->spoken.size(), 4);  // every answer
  EXPECT_FALSE(now().isProcessing);
  EXPECT_FALSE(now().hasError());
  // Once the server has accepted the customer, the result carries customerCreated and
  // shouldCreateCustomer no longer reads true, so it does not ask for a second creation.
  EXPECT_TRUE(now().result->data.isTrue(u"customerCreated"_s));
  EXPECT_FALSE(now().result->data.isTrue(u"shouldCreateCustomer"_s));
  EXPECT_FALSE(container->read(assistantOrchestratorProvider)->conversation().has_value());
  // The customer list was reloaded and shows the new customer.
  EXPECT_EQ(listRequests(), listsBefore + 1);
  EXPECT_TRUE(names().contains(u"CEDEÑO ZAMBRANO MARIA JOSE"_s));
  EXPECT_TRUE(now().messages.last().id.endsWith(u"_8"_s));

  for (const QString& secret : {SandboxCustomers::kPersonRuc, u"maria"_s, u"0987654321"_s, u"CEDEÑO"_s}) {
    EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
  }
}

// A refused creation shows at two levels: the result has status failure and its own error text,
// while the state's error stays empty, so the screen has an answer to show and not a fault.
TEST_F(AssistantNotifierTest, AServerRefusalIsAnAnswerNotAnError) {
  awaitTask(assistant()->open());
  // One sentence fills all six fields (type, number, name, address, e-mail and phone), so the
  // dialogue goes straight to the summary.
  submit(u"crear cliente con cédula 1710034065 nombre Ana Loor dirección Quito correo ana arroba mail punto test "
         u"teléfono 0991234567"_s);
  EXPECT_TRUE(now().assistantMessage.startsWith(u"Los datos del cliente a registrar son:"_s));
  submit(u"sí"_s);
  EXPECT_EQ(hits(u"POST /customers"_s), 1);
  EXPECT_EQ(now().assistantMessage, u"No pude crear el cliente. Puedes revisar los datos e intentarlo nuevamente."_s);
  EXPECT_FALSE(now().hasError());
  EXPECT_EQ(now().result->status, AssistantResultStatus::failure);
  EXPECT_TRUE(now().result->requiresInput);
  EXPECT_TRUE(now().result->data.isTrue(u"creationFailed"_s));
  EXPECT_FALSE(now().result->error->isEmpty());
  // The dialogue ended with the confirmation: the next text is a new request.
  submit(u"hola"_s);
  EXPECT_EQ(now().result->status, AssistantResultStatus::unknown);
}

TEST_F(AssistantNotifierTest, SpeechTurnsAndTheirGuards) {
  speaker->available = false;
  awaitTask(assistant()->open());
  EXPECT_FALSE(now().ttsAvailable);

  // The same recognised text delivered twice in a turn is processed once.
  awaitTask(assistant()->startPushToTalk());
  speech->heard = u"crear una factura"_s;
  awaitTask(assistant()->stopPushToTalkAndProcess());
  // stopListening has cleared the flag, so it is raised by hand to get a second stop in the same
  // turn; `heard` still holds the text.
  speech->listening = true;  // the recogniser still reports the turn
  awaitTask(assistant()->stopPushToTalkAndProcess());
  // One user line and one answer. The repeat adds no message but is still completed, hence two
  // completions.
  EXPECT_EQ(now().messages.size(), 2);
  EXPECT_EQ(speech->completions, 2);
  EXPECT_TRUE(speaker->spoken.isEmpty());  // shown, not spoken
  EXPECT_FALSE(now().hasError());

  // Typing while listening cancels the turn and processes the typed text.
  awaitTask(assistant()->startPushToTalk());
  const int cancellations = speech->cancellations;
  submit(u"productos"_s);
  EXPECT_EQ(speech->cancellations, cancellations + 1);
  EXPECT_FALSE(now().isListening);
  EXPECT_EQ(now().messages.at(2).text, u"productos"_s);

  // Blank text changes nothing.
  const AssistantState before = now();
  submit(u"   "_s);
  EXPECT_EQ(now(), before);

  // A recogniser that goes away: the next start tries again.
  emit speech->stateChanged(AssistantSpeechState::unavailable);
  EXPECT_FALSE(now().speechAvailable);
  EXPECT_EQ(now().error, u"El reconocimiento de voz no está disponible."_s);
  speech->available = false;
  const int initializations = speech->initializations;
  awaitTask(assistant()->startPushToTalk());
  EXPECT_EQ(speech->initializations, initializations + 1);
  EXPECT_FALSE(now().isListening);
}

// With no D-Bus the recogniser takes its time to find it cannot run
// ("Preparando..."): what is typed meanwhile shows at once and is answered
// once the assistant is ready, which no missing recogniser makes a problem.
TEST_F(AssistantNotifierTest, TextTypedWhileGettingReadyIsAnsweredOnceReady) {
  speech->available = false;
  speech->held = true;
  speaker->available = false;
  // The task is kept and not awaited: it is suspended in the held initialisation, and awaiting it
  // here could not end before releaseInitialization is called.
  auto opening = assistant()->open();
  ASSERT_EQ(AssistantActivity::headerStatus(now()), u"Preparando..."_s);
  ASSERT_TRUE(AssistantActivity::composerEnabled(now()));
  // Each submit returns while the opening is still pending, so submitText does not wait for it;
  // the text is shown now and its answer comes later.
  submit(u"productos"_s);
  submit(u"clientes"_s);
  EXPECT_EQ(transcript(), (QStringList{u"> productos"_s, u"> clientes"_s}));
  EXPECT_TRUE(now().isInitializing);

  speech->releaseInitialization();
  // Both answers are in place by the time the opening's task ends, after the two questions and not
  // between them.
  awaitTask(std::move(opening));
  const QStringList lines = transcript();
  ASSERT_EQ(lines.size(), 4) << lines.join(u" | "_s).toStdString();
  EXPECT_EQ(lines[0], u"> productos"_s);
  EXPECT_EQ(lines[1], u"> clientes"_s);
  EXPECT_TRUE(lines[2].startsWith(u"< "_s));
  EXPECT_TRUE(lines[3].startsWith(u"< "_s));
  EXPECT_FALSE(now().isProcessing);
  EXPECT_FALSE(now().speechAvailable);
  EXPECT_FALSE(now().hasError()) << now().error.value_or(QString()).toStdString();
  EXPECT_NE(AssistantActivity::headerStatus(now()), u"Se produjo un problema"_s);
}

// No audio source (no microphone, no sound server): holding the button says
// so in the chat and in the voice view, in the sale sheet's words.
TEST_F(AssistantNotifierTest, AMicrophoneThatCannotStartIsNamedInTheChatAndTheVoiceView) {
  awaitTask(assistant()->open());
  // The recogniser is available and only the start fails, which sets this apart from the case of
  // an unavailable recogniser.
  speech->starts = false;
  speech->error = u"QAudioSource: no default audio input"_s;
  awaitTask(assistant()->startPushToTalk());

  const QString said = SpeechErrorText::of(*speech->error);
  EXPECT_TRUE(said.startsWith(u"No se pudo iniciar el micrófono."_s)) << said.toStdString();
  EXPECT_EQ(transcript(), QStringList{u"< "_s + said});
  EXPECT_EQ(now().error, said);
  EXPECT_FALSE(now().isListening);
  const AssistantVoiceViewInputs voice = AssistantVoiceViewInputs::fromState(now(), 0, false);
  const AssistantVoiceTexts texts =
      AssistantVoiceTexts::of(voice.orbState, voice.recognizedText, voice.assistantMessage, false);
  EXPECT_EQ(texts.conversation, said);
  EXPECT_FALSE(texts.isPlaceholder);
  EXPECT_TRUE(speaker->spoken.isEmpty());

  // The next press that works clears the failure.
  speech->starts = true;
  // The double's `error` is still set, so the cleared state shows that the successful start is
  // what counts, not lastError.
  awaitTask(assistant()->startPushToTalk());
  EXPECT_TRUE(now().isListening);
  EXPECT_FALSE(now().hasError());
}

// The first turn of an opening reads the customer names for the recogniser;
// a button let go meanwhile starts no turn, and the names are kept.
TEST_F(AssistantNotifierTest, ALetGoWhileTheNamesAreReadStartsNoTurn) {
  awaitTask(assistant()->open());
  const int listsBefore = listRequests();
  // Holding the reply keeps the press suspended while it reads the names.
  customers->holdReplies(u"GET /customers"_s);
  auto pressing = assistant()->startPushToTalk();
  // Waits until the request has reached the sandbox, so that the button is let go during the
  // reading and not before it.
  ASSERT_TRUE(waitFor([&] { return customers->heldReplies() == 1; }));
  awaitTask(assistant()->stopPushToTalkAndProcess());
  customers->stopHolding(u"GET /customers"_s);
  customers->releaseHeldReplies();
  awaitTask(std::move(pressing));
  EXPECT_EQ(speech->startCount, 0);
  EXPECT_FALSE(now().isListening);

  awaitTask(assistant()->startPushToTalk());
  EXPECT_EQ(speech->startCount, 1);
  EXPECT_TRUE(now().isListening);
  // One list request for two presses: the second uses the names the first one read.
  EXPECT_EQ(listRequests(), listsBefore + 1);
}

TEST_F(AssistantNotifierTest, ClosingKeepsTheTranscriptUnlessReset) {
  awaitTask(assistant()->open());
  submit(u"crear cliente"_s);
  submit(u"cédula"_s);
  const QList<AssistantChatMessage> messages = now().messages;
  awaitTask(assistant()->close(false));
  EXPECT_FALSE(now().isOpen);
  // Closed: speech events are ignored.
  emit speech->textChanged(u"hola"_s);
  EXPECT_TRUE(now().recognizedText.isEmpty());
  awaitTask(assistant()->open());
  EXPECT_EQ(now().messages, messages);
  // Taken as the cédula asked for before closing, so close(false) keeps the dialogue's step as
  // well as the messages.
  submit(u"1710034065"_s);
  EXPECT_EQ(now().assistantMessage, u"¿Cuál es el nombre o razón social del cliente?"_s);

  awaitTask(assistant()->resetConversation());
  EXPECT_TRUE(now().messages.isEmpty());
  EXPECT_FALSE(now().result.has_value());
  submit(u"hola"_s);
  EXPECT_TRUE(now().messages.first().id.endsWith(u"_1"_s));
  // The name question was still open before the reset; an unknown request here shows that the
  // reset ended the dialogue too, not just the transcript.
  EXPECT_EQ(now().result->status, AssistantResultStatus::unknown);
}

}  // namespace
}  // namespace tallora
