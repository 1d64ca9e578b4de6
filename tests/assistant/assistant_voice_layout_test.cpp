/*
 * Checks the steps that turn space, assistant state and activity into sizes, texts and button
 * flags, then shows a real view to see that the result fits. The first three tests are tables:
 * each row goes through static functions or plain mappings and the outcome is compared field by
 * field, with no widget made. The last test sends a long answer through setInputs, lets Qt lay it
 * out and measures where the controls ended up.
 */
#include "features/assistant/presentation/presenter/assistant_presenter.h"
#include "features/assistant/presentation/state/assistant_state.h"
#include "features/assistant/presentation/voice/assistant_voice_layout.h"
#include "features/assistant/presentation/voice/assistant_voice_controls.h"
#include "features/assistant/presentation/voice/assistant_voice_texts.h"
#include "features/assistant/presentation/voice/assistant_voice_view.h"
#include "support/labels_fit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <array>
#include <optional>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using State = AssistantVoiceOrbState;

TEST(AssistantVoiceLayout, TheClassFollowsTheAvailableSpace) {
  struct Case {
    double width;
    std::optional<double> height;
    const char* name;
    double orb;
    int bars;
    // The given height less a fixed amount per class: 26 for compact, 36 for regular, 44 for
    // comfortable and 54 for spacious. A height of 10 would give 10 - 26 = -16, which is raised to
    // 0.
    double minimumHeight;
  };
  // The rows sit on both sides of each limit, so moving one by a single pixel fails. A height
  // below 540 gives compact even at width 419. From there, width 419 stays regular however tall it
  // is, while 420 and wider becomes comfortable at 700 and spacious at 850. A missing height
  // counts as 720, so 420 wide gives comfortable with 720 - 44 = 676.
  const Case cases[] = {
      {800, 539, "compact", 132, 21, 539 - 12 - 14},
      {800, 540, "regular", 164, 23, 540 - 18 - 18},
      {800, 699, "regular", 164, 23, 699 - 36},
      {419, 900, "regular", 164, 23, 900 - 36},
      {419, 300, "compact", 132, 21, 300 - 26},
      {420, 700, "comfortable", 190, 27, 700 - 44},
      {420, 849, "comfortable", 190, 27, 849 - 44},
      {420, std::nullopt, "comfortable", 190, 27, 720 - 44},
      {419, std::nullopt, "regular", 164, 23, 720 - 36},
      {420, 850, "spacious", 215, 29, 850 - 54},
      {1200, 1400, "spacious", 215, 29, 1400 - 54},
      {800, 10, "compact", 132, 21, 0},  // never below 0
  };
  for (const Case& c : cases) {
    // A missing height shows as -1 in the failure trace only; the function itself receives the
    // empty optional.
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height.value_or(-1));
    const auto layout = AssistantVoiceLayout::fromConstraints(c.width, c.height);
    EXPECT_EQ(layout.name.toStdString(), c.name);
    EXPECT_EQ(layout.orbSize, c.orb);
    EXPECT_EQ(layout.waveBarCount, c.bars);
    EXPECT_EQ(layout.minimumHeight, c.minimumHeight);
  }
  const auto compact = AssistantVoiceLayout::fromConstraints(800, 500);
  // The arrays compare position by position, so the members on the left must keep the same order
  // as the numbers on the right. The literals need their decimal point, because both sides must be
  // arrays of double.
  EXPECT_EQ((std::array{compact.sideMargin, compact.waveHeight, compact.waveMaxWidth, compact.gapStatusToOrb,
                        compact.gapOrbToText, compact.gapTextToWave, compact.gapWaveToControls}),
            (std::array{18.0, 36.0, 320.0, 8.0, 8.0, 10.0, 12.0}));
  const auto spacious = AssistantVoiceLayout::fromConstraints(800, 900);
  EXPECT_EQ((std::array{spacious.sideMargin, spacious.waveHeight, spacious.waveMaxWidth, spacious.gapStatusToOrb,
                        spacious.gapOrbToText, spacious.gapTextToWave, spacious.gapWaveToControls}),
            (std::array{28.0, 54.0, 460.0, 18.0, 18.0, 22.0, 26.0}));
}

TEST(AssistantVoiceTexts, EachStateSaysWhatItDoes) {
  struct Case {
    const char* name;
    State state;
    QString heard, answer;
    bool active;
    // Filled by position: status, conversation, isPlaceholder, instruction, buttonLabel,
    // buttonIcon. Instruction and label are both strings, so swapping them would still compile.
    AssistantVoiceTexts expected;
  };
  const QString hint = u"Mantén presionado para hablar"_s;
  // The conversation text depends on the state. Idle takes the trimmed answer, then the words
  // heard, then the prompt, so " Listo. " shows as "Listo." and two spaces count as nothing heard.
  // Listening and processing pass over an old answer, and speaking shows a placeholder rather than
  // the words heard. Pressing while idle changes the instruction but not the button label.
  const Case cases[] = {
      {"idle, nothing yet", State::idle, u"  "_s, {}, false,
       {u"Listo para conversar"_s, u"Mantén presionado el micrófono y dime qué necesitas."_s, true, hint, hint,
        AssistantVoiceIcon::microphone}},
      {"idle shows the last answer first", State::idle, u"hola"_s, u" Listo. "_s, false,
       {u"Listo para conversar"_s, u"Listo."_s, false, hint, hint, AssistantVoiceIcon::microphone}},
      {"idle without answer shows the words heard", State::idle, u"hola"_s, {}, false,
       {u"Listo para conversar"_s, u"hola"_s, false, hint, hint, AssistantVoiceIcon::microphone}},
      {"idle while pressed", State::idle, {}, {}, true,
       {u"Listo para conversar"_s, u"Mantén presionado el micrófono y dime qué necesitas."_s, true,
        u"Suelta para enviar"_s, hint, AssistantVoiceIcon::microphone}},
      {"listening before any word", State::listening, {}, u"old answer"_s, true,
       {u"Escuchando"_s, u"Te escucho..."_s, true, u"Suelta para enviar"_s, u"Grabando. Suelta para enviar"_s,
        AssistantVoiceIcon::microphone}},
      {"listening with words", State::listening, u"crear cliente"_s, {}, true,
       {u"Escuchando"_s, u"crear cliente"_s, false, u"Suelta para enviar"_s, u"Grabando. Suelta para enviar"_s,
        AssistantVoiceIcon::microphone}},
      {"processing", State::processing, {}, u"old"_s, false,
       {u"Procesando"_s, u"Entendiendo tu solicitud..."_s, true, u"Procesando tu solicitud..."_s, u"Procesando"_s,
        AssistantVoiceIcon::loadingRays}},
      {"speaking without the answer yet", State::speaking, u"crear"_s, {}, false,
       {u"Respondiendo"_s, u"Preparando respuesta..."_s, true, u"Tallora está respondiendo"_s,
        u"Tallora está respondiendo"_s, AssistantVoiceIcon::speaker}},
      {"speaking the answer", State::speaking, u"crear"_s, u"Hola"_s, false,
       {u"Respondiendo"_s, u"Hola"_s, false, u"Tallora está respondiendo"_s, u"Tallora está respondiendo"_s,
        AssistantVoiceIcon::speaker}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto texts = AssistantVoiceTexts::of(c.state, c.heard, c.answer, c.active);
    EXPECT_EQ(texts.status, c.expected.status);
    EXPECT_EQ(texts.conversation, c.expected.conversation);
    EXPECT_EQ(texts.isPlaceholder, c.expected.isPlaceholder);
    EXPECT_EQ(texts.instruction, c.expected.instruction);
    EXPECT_EQ(texts.buttonLabel, c.expected.buttonLabel);
    EXPECT_EQ(texts.buttonIcon, c.expected.buttonIcon);
  }
}

TEST(AssistantVoiceControlFlags, WhichButtonsTakeInputByActivity) {
  // The assistant's activity as the host maps it: initializing, idle, listening, processing, speaking.
  struct Case {
    const char* name;
    AssistantState state;
    bool microphone, chat;
  };
  const Case cases[] = {
      {"initializing", {.isInitializing = true}, false, false},
      {"idle", {.isInitialized = true}, true, true},
      {"listening", {.isInitialized = true, .isListening = true}, true, true},
      {"processing", {.isInitialized = true, .isProcessing = true}, false, false},
      {"speaking", {.isInitialized = true, .isSpeaking = true}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Level 0.0 and no hold leave the activity as the one thing that differs between rows. Going
    // through fromState first means a row checks both the mapping of the state and the rule for
    // the buttons.
    const auto inputs = AssistantVoiceViewInputs::fromState(c.state, 0.0, false);
    const auto flags = AssistantVoiceControlFlags::of(inputs.orbState, inputs.enabled, false, false);
    EXPECT_EQ(flags.canUseMicrophone, c.microphone);
    EXPECT_EQ(flags.canReturnToChat, c.chat);
  }
  // Listening wins over processing and speaking; active by press, hold or listening.
  EXPECT_EQ(assistantVoiceOrbStateOf({.isListening = true, .isSpeaking = true, .isProcessing = true}), State::listening);
  // With listening out of the way, processing beats speaking, which completes the order of
  // precedence.
  EXPECT_EQ(assistantVoiceOrbStateOf({.isSpeaking = true, .isProcessing = true}), State::processing);
  EXPECT_FALSE(AssistantVoiceControlFlags::of(State::idle, true, false, false).active);
  EXPECT_TRUE(AssistantVoiceControlFlags::of(State::idle, true, true, false).active);
  EXPECT_TRUE(AssistantVoiceControlFlags::of(State::idle, true, false, true).active);
  EXPECT_TRUE(AssistantVoiceControlFlags::of(State::listening, true, false, false).active);
}

}  // namespace
}  // namespace tallora

namespace tallora {
namespace {

// A long spoken summary in a short window scrolls above the microphone; the
// microphone stays whole in view and usable, and in the dialog of a 420 px
// window every text wraps within the view.
TEST(AssistantVoiceView, ALongAnswerNeverPushesTheMicrophoneOutOfView) {
  QString summary;
  // Twelve copies of a 71-character sentence, 852 characters in all.
  for (int i = 0; i < 12; ++i) summary += u"Resumen de ventas del día con totales por forma de pago y por cliente. "_s;
  // The first size is narrow, a 420 px window less the inset on both sides, and tests the
  // wrapping; the second is wide but low.
  for (const QSize size : {QSize(420 - 2 * AssistantPresenter::kInset, 480), QSize(1366, 560)}) {
    SCOPED_TRACE(size.width());
    AssistantVoiceView view;
    view.resize(size);
    view.show();
    view.setInputs({.orbState = AssistantVoiceOrbState::speaking, .assistantMessage = summary});
    // The new text changes the layout through posted events. Without handling them here, the
    // positions read below could still be those from before the answer.
    QCoreApplication::processEvents();
    auto* controls = view.findChild<AssistantVoiceControls*>();
    ASSERT_NE(controls, nullptr);
    // The position is mapped into the view's coordinates because geometry() would be relative to
    // the direct parent, which need not be the view.
    const QRect placed(controls->mapTo(&view, QPoint(0, 0)), controls->size());
    // QRect::contains needs the whole rectangle inside, so controls cut off by even one pixel
    // fail.
    EXPECT_TRUE(view.rect().contains(placed)) << placed.y() << "+" << placed.height() << " in " << view.height();
    EXPECT_TRUE(controls->flags().canUseMicrophone);
    // Comparing with an empty list, not just checking a flag, makes a failure print the labels
    // that do not fit.
    EXPECT_EQ(testing::labelsThatDoNotFit(&view), QStringList());
  }
}

}  // namespace
}  // namespace tallora
