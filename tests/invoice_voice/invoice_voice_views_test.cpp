/*
 * Exercises the widgets of the voice sheet separately: the header with its status chip, the view
 * with its instruction, heard words and error card, and the microphone controls. The header and
 * view tests push values in and read back what is shown, waiting where the layout settles over
 * time. The controls tests drive real mouse events against a clock moved by hand, so the
 * difference between a tap and a hold does not depend on the machine's speed. Their start action
 * can be held open to reproduce a turn that has not finished opening.
 */
#include "features/pos/presentation/voice/invoice_voice_controls.h"
#include "features/pos/presentation/voice/invoice_voice_header.h"
#include "features/pos/presentation/voice/invoice_voice_view.h"
#include "core/async/wake_signal.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/error_card.h"
#include "support/manual_clock.h"
#include "support/wait_for.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

using namespace Qt::StringLiterals;
using Status = InvoiceVoiceStatusType;

TEST(InvoiceVoiceHeaderStyle, TheChipColourFollowsItsLabelInBothThemes) {
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    const QColor error = roleColor(ColorRole::error, *theme);
    const QColor active = roleColor(ColorRole::accent, *theme);
    const QColor done = roleColor(ColorRole::authorized, *theme);
    // Not const because the alpha is set afterwards. QColor's equality includes alpha, so the
    // right hue at full opacity would still fail.
    QColor muted = roleColor(ColorRole::onSurface, *theme);
    muted.setAlphaF(0.48f);
    // The table is rebuilt for each theme because its expected colours come from that theme.
    struct Case {
      QString label;
      bool processing;
      QColor colour;
      bool glow;
    };
    // The padded, upper-case "  PROCESANDO " must be recognised like the plain label, so matching
    // ignores case and outer spaces.
    const Case cases[] = {
        {u"Escuchando"_s, false, active, true},
        {u"Hablando"_s, false, active, true},
        {u"Generando"_s, false, active, true},
        {u"  PROCESANDO "_s, false, active, true},
        {u"Completado"_s, false, done, false},
        {u"Factura generada"_s, false, done, false},
        {u"Error"_s, false, error, false},
        // An error outranks the processing flag; a plain label turns blue only with it.
        {u"Ocurrió un problema"_s, true, error, false},
        {u"Listo"_s, false, muted, false},
        {u"Listo"_s, true, active, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label.toStdString() + (c.processing ? " processing" : "") + (theme->dark ? " dark" : " light"));
      const InvoiceVoiceHeader::StatusStyle style = InvoiceVoiceHeader::resolveStyle(c.label, c.processing, *theme);
      EXPECT_EQ(style.colour, c.colour);
      EXPECT_EQ(style.glow, c.glow);
    }
  }
}

TEST(InvoiceVoiceHeader, TheBadgeTurnsOnlyWhileProcessingAndTheCloseButtonAsksOnce) {
  InvoiceVoiceHeader header;
  header.setValues(u"Facturación por voz"_s, u"Esperando cliente"_s, u"Listo"_s, false);
  EXPECT_FALSE(header.isBadgeTurning());
  header.setValues(u"Facturación por voz"_s, u"Calculando valores"_s, u"Procesando"_s, true);
  EXPECT_TRUE(header.isBadgeTurning());
  EXPECT_EQ(header.subtitle(), u"Calculando valores"_s);
  // Going back to false after true shows that the badge stops again, not merely that it starts at
  // rest.
  header.setValues(u"Facturación por voz"_s, u"Esperando productos"_s, u"Listo"_s, false);
  EXPECT_FALSE(header.isBadgeTurning());
  int closes = 0;
  QObject::connect(&header, &InvoiceVoiceHeader::closeRequested, [&closes] { ++closes; });
  header.show();
  QTest::mouseClick(header.closeButton(), Qt::LeftButton);
  EXPECT_EQ(closes, 1);
}

TEST(InvoiceVoiceViewTexts, InstructionLabelAndRingFollowTheFlags) {
  struct Case {
    const char* name;
    InvoiceVoiceViewValues values;
    QString instruction;
    QString label;
    bool ring;
  };
  // Fields left out of an initialiser keep their defaults. The ring needs processing without
  // speaking or listening: the speaking row and the last row both have processing set and still
  // expect no ring.
  const Case cases[] = {
      {"idle", {}, u"Toca el micrófono y dime qué deseas hacer."_s, u"Toca el micrófono para hablar"_s, false},
      {"listening", {.status = Status::listening, .listening = true}, u"Dime qué deseas hacer."_s,
       u"Escuchando..."_s, false},
      // The error instruction wins over listening; the label still says what the microphone does.
      {"error while listening", {.status = Status::error, .listening = true}, u"Puedes intentarlo nuevamente."_s,
       u"Escuchando..."_s, false},
      {"completed", {.status = Status::completed}, u"La operación se completó correctamente."_s,
       u"Toca el micrófono para hablar"_s, false},
      {"speaking", {.status = Status::processing, .speaking = true, .processing = true},
       u"Escucha la respuesta del asistente."_s, u"Respondiendo..."_s, false},
      {"processing", {.status = Status::processing, .processing = true}, u"Estoy procesando tu solicitud."_s,
       u"Procesando tu solicitud..."_s, true},
      {"processing while listening", {.status = Status::listening, .listening = true, .processing = true},
       u"Dime qué deseas hacer."_s, u"Escuchando..."_s, false},
  };
  // One view serves all rows, so anything left over from the row before would show. The last row
  // relies on this, as it follows the one that turned the ring on.
  InvoiceVoiceView view;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InvoiceVoiceView::instructionFor(c.values), c.instruction);
    EXPECT_EQ(InvoiceVoiceView::voiceLabelFor(c.values), c.label);
    EXPECT_EQ(InvoiceVoiceView::showsProgress(c.values), c.ring);
    view.setValues(c.values);
    // No row sets recognised text, so the instruction must take its place.
    EXPECT_FALSE(view.showsRecognizedText());
    EXPECT_EQ(view.shownText(), c.instruction);
    EXPECT_EQ(view.voiceLabel(), c.label);
    EXPECT_EQ(view.showsProgressRing(), c.ring);
  }
}

TEST(InvoiceVoiceView, ShowsWordsInQuotesButNotBlankOnesAndAnErrorOnlyWhenItHasText) {
  InvoiceVoiceView view;
  // The words are trimmed before the curly quotes go around them, so no space is left inside the
  // quotes.
  view.setValues({.recognizedText = u"  agrega dos arroz flor "_s, .listening = true});
  EXPECT_TRUE(view.showsRecognizedText());
  EXPECT_EQ(view.shownText(), u"“agrega dos arroz flor”"_s);
  // Blank words count as none, and the instruction returns in place of an empty pair of quotes.
  view.setValues({.recognizedText = u"   "_s, .listening = true});
  EXPECT_FALSE(view.showsRecognizedText());
  EXPECT_EQ(view.shownText(), u"Dime qué deseas hacer."_s);
  EXPECT_EQ(view.shownError(), std::nullopt);
  // The error status alone shows no card text: a blank message reads back as std::nullopt, not as
  // an empty string.
  view.setValues({.status = Status::error, .errorMessage = u"  "_s});
  EXPECT_EQ(view.shownError(), std::nullopt);
  view.setValues({.status = Status::error, .errorMessage = u" No hay conexión. "_s});
  EXPECT_EQ(view.shownError(), u"No hay conexión."_s);
}

// In a sheet shorter than its content (a laptop's 800 px) an error growing
// in at the end is scrolled into view, not left under the microphone.
TEST(InvoiceVoiceView, AnErrorBelowTheFoldIsScrolledIntoView) {
  InvoiceVoiceView view;
  view.resize(640, 420);
  view.show();
  view.setValues({.recognizedText = u"suma tres cloro"_s});
  // Lets the view lay itself out without the error first, so that the card appears in a view that
  // is already showing.
  QCoreApplication::processEvents();
  // The heard words are repeated because the struct carries the whole set of values; left out,
  // they would go back to their default and the content would become shorter.
  view.setValues({.recognizedText = u"suma tres cloro"_s,
                  .status = Status::error,
                  .errorMessage = u"Ese producto no está en la factura."_s});
  auto* card = view.findChild<ErrorCard*>(u"InvoiceVoiceError"_s);
  ASSERT_NE(card, nullptr);
  auto* scroll = view.findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  // The card's rectangle is moved into the viewport's coordinates and must lie wholly inside. The
  // height check keeps a card that is still collapsed from passing as visible.
  const auto cardInView = [&] {
    const QRect shown(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
    return card->isVisible() && card->height() > 0 && scroll->viewport()->rect().contains(shown);
  };
  EXPECT_TRUE(waitFor(cardInView));
}

// A long request wraps inside its bubble and every line of it shows; a short
// one keeps a bubble no wider than its words.
TEST(InvoiceVoiceView, TheHeardWordsShowEveryWrappedLine) {
  InvoiceVoiceView view;
  view.resize(680, 760);
  view.show();
  auto* bubble = view.findChild<QLabel*>(u"InvoiceVoiceRecognizedText"_s);
  ASSERT_NE(bubble, nullptr);
  view.setValues({.recognizedText = u"agrega dos arroz flor de dos kilos, tres aceites de girasol, una leche entera y "
                                    u"cinco panes integrales para el cliente consumidor final"_s,
                  .listening = true});
  QCoreApplication::processEvents();
  EXPECT_LE(bubble->width(), 520);
  // heightForWidth gives the height the wrapped text needs at the bubble's present width; anything
  // less would cut off lines.
  EXPECT_GE(bubble->height(), bubble->heightForWidth(bubble->width()));
  view.setValues({.recognizedText = u"agrega un aceite"_s, .listening = true});
  QCoreApplication::processEvents();
  // The same label is reused, so this also catches a bubble that keeps the width of the long
  // request before it.
  EXPECT_LT(bubble->width(), 400);
}

// A short error stays on one line in a card no wider than it; a long one
// wraps at the width it always had.
TEST(InvoiceVoiceView, AShortErrorKeepsOneLineAndALongOneWraps) {
  InvoiceVoiceView view;
  view.resize(680, 760);
  view.show();
  // The card is found before an error has been set: it is part of the view from the start, so the
  // pointer can be taken once here.
  auto* card = view.findChild<ErrorCard*>(u"InvoiceVoiceError"_s);
  ASSERT_NE(card, nullptr);
  QLabel* text = card->textLabel();
  view.setValues({.status = Status::error, .errorMessage = u"No hay conexión."_s});
  // At the largest width Qt allows nothing has to wrap, so this is the height of a single line,
  // measured with the font in use instead of a fixed number.
  const int oneLine = text->heightForWidth(QWIDGETSIZE_MAX);
  EXPECT_TRUE(waitFor([&] { return text->isVisible() && text->heightForWidth(text->width()) == oneLine; }))
      << text->width();
  EXPECT_LT(card->width(), 300);
  view.setValues({.status = Status::error,
                  .errorMessage = u"No se pudo iniciar el micrófono. Revisa los permisos de micrófono y "
                                  u"reconocimiento de voz y vuelve a intentarlo."_s});
  // Waits for both conditions: the text really wraps, and the label has grown tall enough for all
  // its lines.
  EXPECT_TRUE(waitFor([&] { return text->height() > oneLine && text->height() >= text->heightForWidth(text->width()); }));
  // The 460 is the width of the text label, not of the card around it.
  EXPECT_EQ(text->width(), 460);
}

// The microphone with actions that count and a start the test finishes by hand.
class InvoiceVoiceControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls.setClock(&clock);
    controls.setActions(
        [this]() -> QCoro::Task<> {
          // Counted before the wait, so the tests can see a start that has begun and not finished.
          ++starts;
          // With holdStart set the start stays suspended here until the test wakes the gate, which
          // keeps the turn in its opening phase.
          if (holdStart) co_await startGate.next();
        },
        [this]() -> QCoro::Task<> {
          ++stops;
          co_return;
        });
    // The arguments are listening, busy and enabled, in that order: an idle microphone that may be
    // used.
    controls.setValues(false, false, true);
    controls.resize(400, 140);
    controls.show();
  }

  // Press and release are separate so that a test can move the clock between them.
  void press() { QTest::mousePress(controls.micButton(), Qt::LeftButton); }
  void release() { QTest::mouseRelease(controls.micButton(), Qt::LeftButton); }

  // Declared before the controls, which are given its address: members are destroyed in reverse
  // order, so the clock outlives them.
  ManualClock clock;
  InvoiceVoiceControls controls;
  WakeSignal startGate;
  bool holdStart = false;
  int starts = 0;
  int stops = 0;
};

TEST_F(InvoiceVoiceControlsTest, AHoldListensUntilTheRelease) {
  press();
  EXPECT_TRUE(controls.isPressed());
  EXPECT_EQ(starts, 1);
  controls.setValues(true, false, true);  // the sheet opened the turn
  // Exactly kTapMs already counts as a hold, so the release ends the turn. The tap test stops one
  // millisecond short of it.
  clock.advance(std::chrono::milliseconds(InvoiceVoiceControls::kTapMs));
  release();
  EXPECT_FALSE(controls.isPressed());
  EXPECT_EQ(stops, 1);
}

TEST_F(InvoiceVoiceControlsTest, APressWhileBusyOrDisabledDoesNothingAndItsReleaseNeither) {
  for (const auto& [busy, enabled] : {std::pair{true, true}, std::pair{false, false}}) {
    // Listening is on here, so a release that wrongly acted would have an open turn to stop and
    // the count would show it.
    controls.setValues(true, busy, enabled);
    press();
    EXPECT_FALSE(controls.isPressed());
    release();
  }
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(stops, 0);
}

// A tap leaves the turn open; the next tap ends it, also a turn still opening.
TEST_F(InvoiceVoiceControlsTest, ATapKeepsTheTurnOpenAndASecondTapEndsIt) {
  for (const bool stillOpening : {false, true}) {
    SCOPED_TRACE(stillOpening ? "the turn still opening" : "the turn open");
    // Both rounds share one fixture, so the counts and the flags start afresh; the first round
    // leaves the controls listening.
    starts = stops = 0;
    holdStart = stillOpening;
    controls.setValues(false, false, true);
    press();
    press();  // a second pointer down on the same press
    clock.advance(std::chrono::milliseconds(InvoiceVoiceControls::kTapMs - 1));
    release();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 0);
    // In the opening round the controls are never told that they are listening, so the second tap
    // has only the pending start to go by.
    if (!stillOpening) controls.setValues(true, false, true);
    press();
    release();
    EXPECT_EQ(starts, 1);
    // In the opening round the gate is still closed at this point: the stop is asked for without
    // waiting for the start to finish.
    EXPECT_EQ(stops, 1);
    startGate.wake();
    // The suspended start has to finish before the test ends, or it would still be pending while
    // the fixture is torn down.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !controls.isPending(); }));
  }
}

}  // namespace
}  // namespace tallora::testing
