#include "core/speech/assistant_speech_providers.h"
#include "features/pos/presentation/providers/invoice_voice_providers.h"
#include "features/pos/presentation/providers/pos_voice_changed_line_provider.h"
#include "features/pos/presentation/views/pos_cart_line_list.h"
#include "features/pos/presentation/views/pos_checkout_panel.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/voice/invoice_voice_controls.h"
#include "features/pos/presentation/voice/invoice_voice_header.h"
#include "features/pos/presentation/voice/invoice_voice_sheet.h"
#include "features/pos/presentation/voice/invoice_voice_view.h"
#include "features/pos/presentation/widgets/pos_invoice_voice_action.h"
#include "pos/pos_page_fixture.h"
#include "support/fake_text_to_speech_engine.h"
#include "support/labels_fit.h"
#include "support/screenshots.h"
#include "support/scripted_speech_recognizer.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace tallora::testing {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The desktop point of sale with a recogniser the test speaks through and a
// sheet speaker that records; everything else is the app over the sandbox.
class InvoiceVoiceSheetEndToEndTest : public PosPageFixture {
 protected:
  void SetUp() override {
    engine->availability = {{u"es-EC"_s, true}};
    PosFixture::SetUp();
    container->overrideProvider(speechRecognizerProvider,
                                [this](Ref&) -> std::shared_ptr<SpeechRecognizer> { return recognizer; });
    container->overrideProvider(invoiceVoiceSpeechOutputProvider,
                                [this](Ref&) -> std::function<std::shared_ptr<TextToSpeechEngine>()> {
                                  return [this] { return engine; };
                                });
    openPage(shotTheme());
    // Without the app's title bar, the tile is shown the way the title bar shows its page actions.
    page->invoiceVoiceAction()->parentWidget()->show();
  }

  virtual const AppThemeData& shotTheme() const { return AppTheme::light(); }

  InvoiceVoiceSheet* sheet() const { return root->findChild<InvoiceVoiceSheet*>(); }
  QWidget* mic() const { return sheet()->controls()->micButton(); }

  // The sheet's voice ends what it was saying, as the engine reports it.
  void finishSpeaking() {
    if (sheet() && sheet()->isSpeaking() && engine->handlers.onCompletion) engine->handlers.onCompletion();
  }

  // Once the sheet has said its answer: holds the microphone, says `words`
  // (pictured as `shot` while held) and lets go.
  void say(const QString& words, const QString& picture = {}) {
    ASSERT_TRUE(waitFor([this] {
      finishSpeaking();
      return sheet()->controls()->canInteract();
    })) << words.toStdString();
    QTest::mousePress(mic(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return sheet()->isListening() && !sheet()->controls()->isPending(); }));
    recognizer->hear(words);
    ASSERT_TRUE(waitFor([this, words] { return sheet()->recognizedText() == words; }));
    if (!picture.isEmpty()) shot(sheet()->window(), picture);
    // Letting go ends the run: the recogniser settles on the words, as sure
    // of them as the test says.
    recognizer->finalWordsOnStop = settledWords.value_or(words);
    recognizer->finalConfidenceOnStop = confidence;
    hold();
    QTest::mouseRelease(mic(), Qt::LeftButton);
  }
  // Keeps the microphone down long enough to be a hold, not a tap.
  void hold() { clock.advance(std::chrono::milliseconds(InvoiceVoiceControls::kTapMs)); }

  void openSheet() {
    QTest::mouseClick(page->invoiceVoiceAction(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return sheet() && sheet()->isVisible(); }));
  }
  int timesSaid(const QString& answer) const { return int(engine->spoken.count(answer)); }

  // What the next `say` ends with: other final words (empty: none), and how sure.
  std::optional<QString> settledWords;
  double confidence = 1.0;

  // A picture once the views' cross-fades have settled.
  void shot(QWidget* widget, const QString& name) {
    if (shotsFolder().isEmpty()) return;
    // Each cross-fade's picture of the old look removes itself when done.
    ASSERT_TRUE(waitFor([widget] { return widget->findChildren<QWidget*>(u"ContentCrossFade"_s).isEmpty(); }));
    saveShot(widget, name);
  }

  std::shared_ptr<ScriptedSpeechRecognizer> recognizer = std::make_shared<ScriptedSpeechRecognizer>();
  std::shared_ptr<FakeTextToSpeechEngine> engine = std::make_shared<FakeTextToSpeechEngine>();
};

TEST_F(InvoiceVoiceSheetEndToEndTest, ADictatedSaleClosesForTheConfirmationAndIsInvoicedOnce) {
  PosInvoiceVoiceAction* action = page->invoiceVoiceAction();
  ASSERT_TRUE(waitFor([action] { return action->isVisible() && action->isEnabled(); }));
  QTest::mouseClick(action, Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet() && sheet()->isVisible(); }));
  // The conversation starts and its question is spoken by the sheet's own voice.
  ASSERT_TRUE(waitFor([this] { return engine->spoken.contains(u"¿A nombre de quién?"_s); }));
  EXPECT_EQ(engine->language, u"es-EC"_s);
  EXPECT_DOUBLE_EQ(engine->rate, 0.48);
  EXPECT_EQ(sheet()->header()->title(), u"Facturación por voz"_s);
  EXPECT_EQ(sheet()->header()->subtitle(), u"Respondiendo"_s);
  finishSpeaking();
  EXPECT_EQ(sheet()->header()->subtitle(), u"Esperando cliente"_s);

  say(u"consumidor final"_s);
  ASSERT_TRUE(waitFor([this] { return draft().customerId == SandboxCustomers::kFinalConsumerId; }));
  EXPECT_EQ(recognizer->lastOptions.listenFor, 45s);
  EXPECT_EQ(recognizer->lastOptions.pauseFor, 3s);
  EXPECT_TRUE(recognizer->lastOptions.cancelOnError);

  say(u"agrega dos arroz flor"_s, u"invoice_voice_sheet_listening_light"_s);
  // At 1366 × 820 the body fits: no scroll bar beside it.
  EXPECT_FALSE(sheet()->view()->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
  ASSERT_TRUE(waitFor([this] { return draft().items.size() == 1; }));
  EXPECT_EQ(draft().items.first().productId, productId(1));
  EXPECT_EQ(draft().items.first().quantity, 2);

  // Two products answer to "aceite": the sheet asks which, and "el primero" picks one.
  say(u"agrega un aceite"_s);
  const auto voice = container->read(invoiceVoiceProvider);
  ASSERT_TRUE(waitFor([voice] { return voice->state().hasProductCandidates(); }));
  ASSERT_TRUE(waitFor([this, voice] { return engine->spoken.contains(voice->state().assistantMessage.value_or(u"-"_s)); }));
  shot(sheet()->window(), u"invoice_voice_sheet_choice_light"_s);
  say(u"el primero"_s);
  ASSERT_TRUE(waitFor([this] { return draft().items.size() == 2; }));
  EXPECT_FALSE(voice->state().hasProductCandidates());

  say(u"facturar"_s);
  // The sheet closes for the confirmation; nothing is invoiced by voice.
  ASSERT_TRUE(waitFor([this] { return sheet() == nullptr; }));
  EXPECT_FALSE(voice->state().requestOpenConfirmation);
  EXPECT_EQ(createRequests(), 0);
  EXPECT_EQ(recognizer->isListening(), false);

  QPushButton* confirm = page->desktopView()->checkoutPanel()->checkoutButton();
  ASSERT_TRUE(waitFor([this, confirm] {
    clock.advance(400ms);
    return confirm->isEnabled();
  }));
  shot(root.get(), u"invoice_voice_confirming_light"_s);
  QTest::mouseClick(confirm, Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] {
    clock.advance(100ms);
    return checkout()->state().invoice.has_value();
  }));
  EXPECT_EQ(createRequests(), 1);
}

TEST_F(InvoiceVoiceSheetEndToEndTest, ClosingKeepsTheConversationAndReopeningSpeaksNothingNew) {
  QTest::mouseClick(page->invoiceVoiceAction(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return engine->spoken.size() == 1; }));
  say(u"consumidor final"_s);
  ASSERT_TRUE(waitFor([this] { return engine->spoken.size() == 2; }));
  const InvoiceVoiceStep step = container->read(invoiceVoiceProvider)->state().step;
  QTest::mouseClick(sheet()->header()->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet() == nullptr; }));
  EXPECT_EQ(container->read(invoiceVoiceProvider)->state().step, step);

  QTest::mouseClick(page->invoiceVoiceAction(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet() && sheet()->isVisible(); }));
  say(u"agrega dos arroz flor"_s);
  ASSERT_TRUE(waitFor([this] { return draft().items.size() == 1; }));
  // The reopened sheet said nothing until the conversation answered.
  ASSERT_TRUE(waitFor([this] { return engine->spoken.size() == 3; }));
  EXPECT_EQ(createRequests(), 0);
}

// Words the recogniser never settled on, settled on unsure, or could not
// match change nothing: the sheet answers that it did not understand, on
// screen and aloud, every time.
TEST_F(InvoiceVoiceSheetEndToEndTest, UnsureOrUnsettledWordsChangeNothingAndAreAnsweredNotUnderstood) {
  const QString notUnderstood = u"No reconocí la instrucción. Inténtalo de nuevo."_s;
  openSheet();
  say(u"consumidor final"_s);
  ASSERT_TRUE(waitFor([this] { return draft().customerId == SandboxCustomers::kFinalConsumerId; }));
  ASSERT_TRUE(waitFor([this] { return engine->spoken.size() == 2; }));

  struct Case {
    const char* name;
    std::optional<QString> settled;
    double confidence;
  };
  const Case cases[] = {
      {"a final result below the threshold", std::nullopt, SpeechRecognitionResult::kMinimumConfidence / 2},
      // "dos" heard as a plural article, however sure: no count to act on.
      {"a count heard as \"los\"", u"agrega los arroz flor"_s, 1.0},
      {"a count heard as \"las\" in a list", u"agrega un cola y las arroz flor"_s, 1.0},
      // "un" and "veintiún" only stand before what they count.
      {"a price cut short", u"el arroz flor cuesta un dólar coma veintiún"_s, 1.0},
      {"partial words only", QString(), 1.0},
      {"the same answer again", QString(), 1.0},
  };
  int answers = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settledWords = c.settled;
    confidence = c.confidence;
    say(u"agrega dos arroz flor"_s);
    ++answers;
    ASSERT_TRUE(waitFor([&] { return timesSaid(notUnderstood) == answers; }));
    EXPECT_EQ(sheet()->view()->shownAnswer(), notUnderstood);
    EXPECT_TRUE(draft().items.isEmpty());
  }

  // The recogniser heard speech it could not match.
  settledWords = QString();
  confidence = 1.0;
  ASSERT_TRUE(waitFor([this] {
    finishSpeaking();
    return sheet()->controls()->canInteract();
  }));
  QTest::mousePress(mic(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet()->isListening() && !sheet()->controls()->isPending(); }));
  recognizer->hear(u"elimina el yogur de fresa"_s);
  recognizer->fail(u"No reconocí lo que dijiste."_s, false);
  ASSERT_TRUE(waitFor([&] { return timesSaid(notUnderstood) == answers + 1; }));
  hold();
  QTest::mouseRelease(mic(), Qt::LeftButton);
  EXPECT_TRUE(draft().items.isEmpty());

  // Words it is sure of act, and the answer is shown.
  settledWords.reset();
  say(u"agrega dos arroz flor"_s);
  ASSERT_TRUE(waitFor([this] { return draft().items.size() == 1; }));
  EXPECT_EQ(draft().items.first().quantity, 2);
  ASSERT_TRUE(waitFor([this] { return sheet()->view()->shownAnswer() == u"Listo."_s; }));
}

// A count for a product the sale does not hold, heard at a confidence the
// sale may act on but not for sure ("quince azúcar" came at 0.598), is
// asked about and changes nothing until a yes.
TEST_F(InvoiceVoiceSheetEndToEndTest, AnUnsureCountForANewProductIsAskedFirst) {
  openSheet();
  say(u"consumidor final"_s);
  ASSERT_TRUE(waitFor([this] { return draft().customerId == SandboxCustomers::kFinalConsumerId; }));
  confidence = 0.598;
  say(u"quince arroz flor"_s);
  ASSERT_TRUE(waitFor([this] { return sheet()->view()->shownAnswer().startsWith(u"¿Agrego 15 Arroz"_s); }));
  EXPECT_TRUE(draft().items.isEmpty());
  confidence = 1.0;
  say(u"sí"_s);
  ASSERT_TRUE(waitFor([this] { return draft().items.size() == 1; }));
  EXPECT_EQ(draft().items.first().quantity, 15);
}

// Through the sheet and the catalogue: a product named in the plural is
// added; "saca un shampoo" with four in the sale asks before taking the
// line; an unsure removal of a product the sale lacks says it is not there.
TEST_F(InvoiceVoiceSheetEndToEndTest, PluralsCountsAndAbsentProductsInARemoval) {
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(29), 4);
  openSheet();
  say(u"agrega dos manzanas rojas"_s);
  ASSERT_TRUE(waitFor([this] { return draft().itemByProductId(productId(27)).has_value(); }));
  EXPECT_EQ(draft().itemByProductId(productId(27))->quantity, 2);

  const QString removeAll = u"Hay 4 de Shampoo 400 ml en la factura. ¿Quito la línea completa?"_s;
  say(u"saca un shampoo"_s);
  ASSERT_TRUE(waitFor([&] { return sheet()->view()->shownAnswer() == removeAll; }));
  shot(sheet()->window(), u"voice-remove-count-asks"_s);
  // The question wraps within the sheet, wide or narrow.
  for (const int width : {1366, 1100, 420}) {
    root->resize(width, 820);
    QStringList faults;
    EXPECT_TRUE(waitFor([&] {
      faults = labelsThatDoNotFit(sheet());
      return faults.isEmpty();
    })) << width << ": " << faults.join(u'\n').toStdString();
    shot(sheet()->window(), u"voice-remove-count-asks-%1"_s.arg(width));
  }
  EXPECT_EQ(draft().itemByProductId(productId(29))->quantity, 4);
  say(u"sí"_s);
  ASSERT_TRUE(waitFor([this] { return !draft().itemByProductId(productId(29)); }));

  confidence = 0.6;
  say(u"elimina el cloro"_s);
  ASSERT_TRUE(waitFor([this] { return sheet()->view()->shownAnswer() == u"Ese producto no está en la factura."_s; }));
  shot(sheet()->window(), u"voice-remove-absent"_s);
  EXPECT_EQ(draft().items.size(), 1);
}

TEST_F(InvoiceVoiceSheetEndToEndTest, AMicrophoneThatCannotOpenIsNamed) {
  const QString microphone =
      u"No se pudo iniciar el micrófono. Revisa los permisos de micrófono y reconocimiento de voz y vuelve a intentarlo."_s;
  recognizer->listenFailure = microphone;
  openSheet();
  ASSERT_TRUE(waitFor([this] {
    finishSpeaking();
    return sheet()->controls()->canInteract();
  }));
  QTest::mousePress(mic(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this, microphone] { return sheet()->view()->shownError() == microphone; }));
  hold();
  QTest::mouseRelease(mic(), Qt::LeftButton);
  EXPECT_FALSE(sheet()->isListening());

  // The next press tries the microphone again.
  recognizer->listenFailure.clear();
  say(u"consumidor final"_s);
  ASSERT_TRUE(waitFor([this] { return draft().customerId == SandboxCustomers::kFinalConsumerId; }));
  EXPECT_EQ(recognizer->listenCount, 2);
  EXPECT_FALSE(sheet()->view()->shownError().has_value());
}

TEST_F(InvoiceVoiceSheetEndToEndTest, ANewSaleStartsItsOwnConversation) {
  openSheet();
  say(u"consumidor final"_s);
  ASSERT_TRUE(waitFor([this] { return draft().customerId == SandboxCustomers::kFinalConsumerId; }));
  QTest::mouseClick(sheet()->header()->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet() == nullptr; }));

  pos()->newSale();
  openSheet();
  ASSERT_TRUE(waitFor([this] { return timesSaid(u"¿A nombre de quién?"_s) == 2; }));
  EXPECT_EQ(container->read(invoiceVoiceProvider)->state().step, InvoiceVoiceStep::waitingCustomer);
}

// Lists read without a search: the names the recogniser is given.
int nameLoads(const sandbox::SandboxServer& server, const QString& path) {
  int count = 0;
  for (const sandbox::SandboxRequest& request : server.requests()) {
    if (request.method == u"GET"_s && request.path == path && !request.query.hasQueryItem(u"search"_s)) ++count;
  }
  return count;
}

// Each turn hears the sale's phrases and the names read when the sheet
// opened (the establishment's products, the customers): no request per turn.
TEST_F(InvoiceVoiceSheetEndToEndTest, EachTurnHearsTheNamesReadWhenTheSheetOpened) {
  const QString products = u"/products/establishment/"_s + kMain;
  const int productLoads = nameLoads(*sandbox, products);
  const int customerLoads = nameLoads(*sandbox, u"/customers"_s);
  QTest::mouseClick(page->invoiceVoiceAction(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet() && sheet()->isVisible(); }));
  say(u"consumidor final"_s);
  EXPECT_TRUE(recognizer->vocabulary.phrases.contains(u"facturar"_s));
  EXPECT_TRUE(recognizer->vocabulary.names.contains(u"arroz flor"_s));
  EXPECT_TRUE(recognizer->vocabulary.names.contains(u"maría paredes"_s));
  EXPECT_FALSE(recognizer->vocabulary.names.contains(u"café molido"_s)) << "a product of another establishment";
  ASSERT_TRUE(waitFor([this] { return draft().customerId == SandboxCustomers::kFinalConsumerId; }));
  say(u"agrega dos arroz flor"_s);
  ASSERT_TRUE(waitFor([this] { return draft().items.size() == 1; }));
  EXPECT_EQ(nameLoads(*sandbox, products), productLoads + 1);
  EXPECT_EQ(nameLoads(*sandbox, u"/customers"_s), customerLoads + 1);

  QTest::mouseClick(sheet()->header()->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet() == nullptr; }));
  QTest::mouseClick(page->invoiceVoiceAction(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this, products, productLoads] { return nameLoads(*sandbox, products) == productLoads + 2; }));
}

// The first turn waits for the names the sheet reads when it opens. A hold
// let go meanwhile starts no recognition once they arrive; a tap let go
// meanwhile keeps its turn, which a pause ends.
TEST_F(InvoiceVoiceSheetEndToEndTest, ALetGoWhileTheNamesLoadEndsAHoldButKeepsATap) {
  const QString names = u"GET /customers"_s;
  customers->holdReplies(names);
  QTest::mouseClick(page->invoiceVoiceAction(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this, names] {
    finishSpeaking();
    return sheet() && sheet()->controls()->canInteract() && customers->heldReplies(names) == 1;
  }));
  QTest::mousePress(mic(), Qt::LeftButton);
  ASSERT_TRUE(sheet()->controls()->isPending());
  hold();
  QTest::mouseRelease(mic(), Qt::LeftButton);
  customers->stopHolding(names);
  customers->releaseHeldReplies();
  ASSERT_TRUE(waitFor([this] { return !sheet()->controls()->isPending(); }));
  EXPECT_EQ(recognizer->listenCount, 0);
  EXPECT_FALSE(recognizer->isListening());
  EXPECT_FALSE(sheet()->isListening());

  // The next press hears with the names.
  say(u"consumidor final"_s);
  EXPECT_EQ(recognizer->listenCount, 1);
  EXPECT_TRUE(recognizer->vocabularyAtListen.names.contains(u"maría paredes"_s));
  ASSERT_TRUE(waitFor([this] { return draft().customerId == SandboxCustomers::kFinalConsumerId; }));

  // A tap while the names load again: the turn opens once they arrive.
  customers->holdReplies(names);
  QTest::mouseClick(sheet()->header()->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet() == nullptr; }));
  openSheet();
  ASSERT_TRUE(waitFor([this, names] {
    finishSpeaking();
    return sheet()->controls()->canInteract() && customers->heldReplies(names) == 1;
  }));
  QTest::mouseClick(mic(), Qt::LeftButton);
  customers->stopHolding(names);
  customers->releaseHeldReplies();
  ASSERT_TRUE(waitFor([this] { return sheet()->isListening() && !sheet()->controls()->isPending(); }));
  recognizer->hearFinal(u"agrega dos arroz flor"_s);
  recognizer->pause();
  ASSERT_TRUE(waitFor([this] { return draft().items.size() == 1; }));
}

// The cart behind the sheet marks, for a moment, the line each spoken
// command changed; words not understood mark nothing.
TEST_F(InvoiceVoiceSheetEndToEndTest, TheLineASpokenCommandChangedIsMarkedInTheCart) {
  PosCartLineList* cart = page->desktopView()->detailsPanel()->lines();
  openSheet();
  say(u"consumidor final"_s);
  ASSERT_TRUE(waitFor([this] { return draft().customerId == SandboxCustomers::kFinalConsumerId; }));
  say(u"agrega dos arroz flor"_s);
  ASSERT_TRUE(waitFor([this] { return draft().items.size() == 1; }));
  EXPECT_EQ(cart->flashingLine(), productId(1));
  ASSERT_NE(cart->row(productId(1)), nullptr);
  EXPECT_GT(cart->row(productId(1))->flash(), 0.0);
  shot(sheet()->window(), u"invoice_voice_sheet_marked_line_light"_s);

  say(u"agrega un aceite"_s);
  ASSERT_TRUE(waitFor([this] { return container->read(invoiceVoiceProvider)->state().hasProductCandidates(); }));
  say(u"el primero"_s);
  ASSERT_TRUE(waitFor([this] { return draft().items.size() == 2; }));
  const QString oil = draft().items.last().productId;
  EXPECT_EQ(cart->flashingLine(), oil);
  EXPECT_EQ(cart->row(productId(1))->flash(), 0.0) << "only the line just changed is marked";

  // Changed again: marked again.
  say(u"cambia la cantidad de arroz flor a cinco"_s);
  ASSERT_TRUE(waitFor([this] { return draft().items.first().quantity == 5; }));
  EXPECT_EQ(cart->flashingLine(), productId(1));

  const int serial = container->read(posVoiceChangedLineProvider)->state().serial;
  confidence = SpeechRecognitionResult::kMinimumConfidence / 2;
  say(u"elimina arroz flor"_s);
  ASSERT_TRUE(waitFor([this] {
    return sheet()->view()->shownAnswer() == u"No reconocí la instrucción. Inténtalo de nuevo."_s;
  }));
  EXPECT_EQ(container->read(posVoiceChangedLineProvider)->state().serial, serial);
  EXPECT_EQ(draft().items.size(), 2);
}

// A turn whose level stays flat for 2 s (a muted microphone, or none giving
// sound) says so in the sheet; sound arriving clears it.
TEST_F(InvoiceVoiceSheetEndToEndTest, AMicrophoneGivingNoSoundIsNamed) {
  const QString noSound = u"No llega sonido del micrófono"_s;
  openSheet();
  ASSERT_TRUE(waitFor([this] {
    finishSpeaking();
    return sheet()->controls()->canInteract();
  }));
  QTest::mousePress(mic(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet()->isListening() && !sheet()->controls()->isPending(); }));
  recognizer->level(0.0);
  recognizer->level(0.0);
  clock.advance(InvoiceVoiceSheet::kNoSoundAfter);
  ASSERT_TRUE(waitFor([this, noSound] { return sheet()->view()->shownError() == noSound; }));
  shot(sheet()->window(), u"invoice_voice_sheet_no_sound_light"_s);
  recognizer->level(0.3);
  ASSERT_TRUE(waitFor([this] { return !sheet()->view()->shownError().has_value(); }));
  hold();
  QTest::mouseRelease(mic(), Qt::LeftButton);
}

// A speech output that never reports it finished (no audio device, a
// service that hangs) ends its speaking turn and says so: the microphone
// comes back, and later answers are shown without being said.
TEST_F(InvoiceVoiceSheetEndToEndTest, AnOutputThatNeverFinishesEndsItsTurnAndSaysSo) {
  openSheet();
  ASSERT_TRUE(waitFor([this] { return sheet()->isSpeaking(); }));
  EXPECT_FALSE(sheet()->controls()->canInteract());
  clock.advance(InvoiceVoiceSheet::kOutputLimit + InvoiceVoiceSheet::kOutputPerCharacter * 200);
  ASSERT_TRUE(waitFor([this] { return !sheet()->isSpeaking(); }));
  EXPECT_EQ(sheet()->lastMessage(), u"La voz no responde: las respuestas se muestran en pantalla."_s);
  EXPECT_TRUE(sheet()->controls()->canInteract());
  const qsizetype said = engine->spoken.size();
  say(u"consumidor final"_s);
  ASSERT_TRUE(waitFor([this] { return sheet()->view()->shownAnswer() == u"Consumidor Final. Listo."_s; }));
  EXPECT_EQ(engine->spoken.size(), said);
}

// Sound came, then the speaker stopped: the flat level while the recogniser
// settles on its result is silence, and the microphone is never blamed.
TEST_F(InvoiceVoiceSheetEndToEndTest, SilenceAfterSpeechIsNotAMissingMicrophone) {
  openSheet();
  ASSERT_TRUE(waitFor([this] {
    finishSpeaking();
    return sheet()->controls()->canInteract();
  }));
  QTest::mousePress(mic(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet()->isListening() && !sheet()->controls()->isPending(); }));
  recognizer->level(0.0);
  recognizer->level(0.4);
  ASSERT_TRUE(waitFor([this] { return sheet()->soundLevel() > 0; }));
  recognizer->level(0.0);
  recognizer->level(0.0);
  ASSERT_TRUE(waitFor([this] { return sheet()->soundLevel() == 0; }));
  // Due timers fire within the advance.
  clock.advance(InvoiceVoiceSheet::kNoSoundAfter * 5);
  EXPECT_FALSE(sheet()->view()->shownError().has_value());
  EXPECT_TRUE(sheet()->isListening());
  hold();
  QTest::mouseRelease(mic(), Qt::LeftButton);
}

// The sheet says "Toca el micrófono": a tap opens a turn that stays open
// after the release; a pause or a second tap ends it, and what was heard
// is acted on once.
TEST_F(InvoiceVoiceSheetEndToEndTest, ATapListensUntilAPauseOrASecondTap) {
  openSheet();
  ASSERT_TRUE(waitFor([this] {
    finishSpeaking();
    return sheet()->controls()->canInteract();
  }));
  QTest::mouseClick(mic(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet()->isListening() && !sheet()->controls()->isPending(); }));
  EXPECT_EQ(recognizer->stopCount, 0) << "the tap's release ends nothing";
  recognizer->hear(u"consumidor"_s);
  recognizer->hearFinal(u"consumidor final"_s);
  recognizer->pause();
  ASSERT_TRUE(waitFor([this] { return draft().customerId == SandboxCustomers::kFinalConsumerId; }));
  EXPECT_FALSE(sheet()->isListening());

  ASSERT_TRUE(waitFor([this] {
    finishSpeaking();
    return sheet()->controls()->canInteract();
  }));
  QTest::mouseClick(mic(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet()->isListening() && !sheet()->controls()->isPending(); }));
  recognizer->hear(u"agrega dos arroz flor"_s);
  recognizer->finalWordsOnStop = u"agrega dos arroz flor"_s;
  const int stops = recognizer->stopCount;
  QTest::mouseClick(mic(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return draft().items.size() == 1; }));
  EXPECT_EQ(recognizer->stopCount, stops + 1);
  EXPECT_EQ(draft().items.first().quantity, 2);
  EXPECT_EQ(recognizer->listenCount, 2) << "the second tap opens no new turn";
}

// In a window 420 px wide the sheet comes up from the bottom, and whatever
// it says wraps within it: the instruction, long heard words, the answer and
// a long error.
TEST_F(InvoiceVoiceSheetEndToEndTest, InANarrowWindowEveryTextWrapsWithinTheSheet) {
  root->resize(420, 800);
  ASSERT_TRUE(waitFor([this] { return page->isNarrow(); }));
  openSheet();
  // Each answer is spoken and then heard out before the microphone is free.
  const auto answered = [this](qsizetype spoken) {
    return waitFor([this, spoken] { return engine->spoken.size() > spoken; }) && waitFor([this] {
             finishSpeaking();
             return sheet()->controls()->canInteract();
           });
  };
  ASSERT_TRUE(answered(0));
  QStringList faults;
  const auto allFit = [this, &faults] {
    faults = labelsThatDoNotFit(sheet());
    return faults.isEmpty();
  };
  ASSERT_EQ(sheet()->view()->shownText(), u"Toca el micrófono y dime qué deseas hacer."_s);
  EXPECT_TRUE(waitFor(allFit)) << faults.join(u'\n').toStdString();
  shot(sheet()->window(), u"invoice_voice_sheet_narrow_instruction_light"_s);

  const QString words = u"agrega dos arroz flor de dos kilos, tres aceites de girasol, una leche entera y cinco "
                        u"panes integrales para el cliente consumidor final"_s;
  QTest::mousePress(mic(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet()->isListening() && !sheet()->controls()->isPending(); }));
  recognizer->hear(words);
  ASSERT_TRUE(waitFor([this] { return sheet()->view()->showsRecognizedText(); }));
  EXPECT_TRUE(waitFor(allFit)) << faults.join(u'\n').toStdString();
  shot(sheet()->window(), u"invoice_voice_sheet_narrow_words_light"_s);
  recognizer->finalWordsOnStop = words;
  const qsizetype spoken = engine->spoken.size();
  hold();
  QTest::mouseRelease(mic(), Qt::LeftButton);
  ASSERT_TRUE(answered(spoken));
  EXPECT_TRUE(waitFor(allFit)) << faults.join(u'\n').toStdString();

  recognizer->listenFailure =
      u"No se pudo iniciar el micrófono. Revisa los permisos de micrófono y reconocimiento de voz y vuelve a intentarlo."_s;
  QTest::mousePress(mic(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet()->view()->shownError().has_value(); }));
  hold();
  QTest::mouseRelease(mic(), Qt::LeftButton);
  sheet()->view()->findChild<QScrollArea*>()->ensureWidgetVisible(sheet()->view()->findChild<QWidget*>(u"InvoiceVoiceError"_s));
  EXPECT_TRUE(waitFor(allFit)) << faults.join(u'\n').toStdString();
  shot(sheet()->window(), u"invoice_voice_sheet_narrow_error_light"_s);
}

class InvoiceVoiceSheetDarkShots : public InvoiceVoiceSheetEndToEndTest {
 protected:
  const AppThemeData& shotTheme() const override { return AppTheme::dark(); }
};

TEST_F(InvoiceVoiceSheetDarkShots, ListeningAndAskingAChoice) {
  if (shotsFolder().isEmpty()) GTEST_SKIP() << "pictures only when TALLORA_SHOTS_DIR is set";
  QTest::mouseClick(page->invoiceVoiceAction(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this] { return sheet() && sheet()->isVisible(); }));
  say(u"consumidor final"_s);
  ASSERT_TRUE(waitFor([this] { return draft().customerId == SandboxCustomers::kFinalConsumerId; }));
  say(u"agrega un aceite"_s, u"invoice_voice_sheet_listening_dark"_s);
  const auto voice = container->read(invoiceVoiceProvider);
  ASSERT_TRUE(waitFor([voice] { return voice->state().hasProductCandidates(); }));
  shot(sheet()->window(), u"invoice_voice_sheet_choice_dark"_s);
}

}  // namespace
}  // namespace tallora::testing
