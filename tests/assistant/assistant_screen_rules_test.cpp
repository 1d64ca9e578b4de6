/*
 * Checks the rules that turn the assistant's state, a window size or a list of messages into what
 * the screens show, by calling functions directly with no window opened. The state rules share a
 * few constants, each built from an idle state with one activity flag raised, so a table can tell
 * which flag changed the outcome. Further states add an error or a pending question to show which
 * condition wins when several hold.
 */
#include "features/assistant/presentation/chat/assistant_chat_composer.h"
#include "features/assistant/presentation/chat/assistant_chat_view.h"
#include "features/assistant/presentation/presenter/assistant_presenter.h"
#include "features/assistant/presentation/state/assistant_activity.h"
#include "features/assistant/presentation/widgets/assistant_button.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

TEST(AssistantPresenterSize, FollowsTheWindow) {
  struct Case {
    QSizeF window;
    QSizeF dialog;
  };
  // Heights fit 86% of the window kept between 500 and 860: 800 gives 688, 1200 would give 1032
  // and is cut to 860, and 400 would give 344 and is raised to 500, taller than the window itself.
  // Widths change at 900: a window of 899 gives 80%, or 719.2, while one of 900 gives a fixed 620.
  const Case cases[] = {
      {{899, 800}, {719.2, 688}}, {{900, 800}, {620, 688}},  {{600, 800}, {520, 688}},
      {{1199, 500}, {620, 500}},  {{1200, 1200}, {680, 860}}, {{1600, 1000}, {720, 860}},
      {{1000, 400}, {620, 500}},
  };
  for (const Case& c : cases) {
    const QSizeF size = AssistantPresenter::desktopSize(c.window);
    EXPECT_DOUBLE_EQ(size.width(), c.dialog.width()) << c.window.width();
    EXPECT_DOUBLE_EQ(size.height(), c.dialog.height()) << c.window.height();
  }
}

// The activity columns of the screens' tables: each has only its flag set.
struct Activity {
  const char* name;
  AssistantState state;
};

// The base for the other states. Both flags matter: a default AssistantState, with neither set,
// has the header "Asistente" and not "Listo".
AssistantState idle() {
  AssistantState state;
  state.isInitialized = true;
  state.speechAvailable = true;
  return state;
}

// Changes a fresh copy of idle(), so no flag leaks from one state to another. The plain function
// pointer accepts only lambdas without captures.
AssistantState with(void (*change)(AssistantState&)) {
  AssistantState state = idle();
  change(state);
  return state;
}

const Activity kInitializing{"initializing", with([](AssistantState& s) { s.isInitializing = true; })};
const Activity kIdle{"idle", idle()};
const Activity kListening{"listening", with([](AssistantState& s) { s.isListening = true; })};
const Activity kProcessing{"processing", with([](AssistantState& s) { s.isProcessing = true; })};
const Activity kSpeaking{"speaking", with([](AssistantState& s) { s.isSpeaking = true; })};

TEST(AssistantActivityRules, WhichControlsTakeInput) {
  struct Row {
    const char* control;
    bool (*enabled)(const AssistantState&);
    bool initializing, idle, listening, processing, speaking;
  };
  // Processing blocks all five controls. While listening the composer is closed, but push-to-talk
  // stays enabled, since letting go of the button has to end the turn.
  const Row rows[] = {
      {"Nueva conversación", AssistantActivity::canResetConversation, false, true, false, false, false},
      {"Chat / Voz", AssistantActivity::canSwitchMode, true, true, true, false, true},
      {"composer", AssistantActivity::composerEnabled, true, true, false, false, true},
      {"push-to-talk", AssistantActivity::pushToTalkEnabled, false, true, true, false, true},
      {"Volver al chat", AssistantActivity::canReturnToChat, false, true, true, false, true},
  };
  for (const Row& row : rows) {
    const std::pair<const Activity&, bool> columns[] = {{kInitializing, row.initializing},
                                                        {kIdle, row.idle},
                                                        {kListening, row.listening},
                                                        {kProcessing, row.processing},
                                                        {kSpeaking, row.speaking}};
    for (const auto& [activity, expected] : columns) {
      EXPECT_EQ(row.enabled(activity.state), expected) << row.control << " while " << activity.name;
    }
  }
}

TEST(AssistantActivityRules, HeaderStatusFirstMatchWins) {
  const auto errorAnd = [](AssistantState state) {
    state.error = u"sin micrófono"_s;
    return state;
  };
  AssistantState waiting = idle();
  // The optional needs a value before requiresInput can be set through it; using -> on an empty
  // optional is undefined behaviour.
  waiting.result = AssistantResult{};
  waiting.result->requiresInput = true;
  AssistantState blankError = waiting;
  blankError.error = u"  "_s;  // not an error
  // The same error is added to each activity and stays hidden behind it; it shows only once no
  // activity is left, and then comes before a pending question. The waiting text in turn comes
  // before "Listo".
  const std::pair<AssistantState, QString> cases[] = {
      {errorAnd(kInitializing.state), u"Preparando..."_s},
      {errorAnd(kListening.state), u"Escuchando"_s},
      {errorAnd(kProcessing.state), u"Procesando..."_s},
      {errorAnd(kSpeaking.state), u"Respondiendo..."_s},
      {errorAnd(waiting), u"Se produjo un problema"_s},
      {waiting, u"Esperando tu respuesta"_s},
      {blankError, u"Esperando tu respuesta"_s},
      {idle(), u"Listo"_s},
      {AssistantState{}, u"Asistente"_s},
  };
  for (const auto& [state, text] : cases) EXPECT_EQ(AssistantActivity::headerStatus(state), text);
  EXPECT_EQ(AssistantActivity::inputHint(waiting), u"Escribe tu respuesta..."_s);
  EXPECT_EQ(AssistantActivity::inputHint(idle()), u"Escribe un mensaje..."_s);
}

TEST(AssistantButtonRules, IconTooltipAndLabelByState) {
  using Icon = AssistantButton::Icon;
  struct Case {
    AssistantState state;
    Icon icon;
    QString tooltip;
    QString label;
  };
  AssistantState error = idle();
  error.error = u"falló"_s;
  AssistantState listeningWithError = kListening.state;
  listeningWithError.error = u"falló"_s;
  // Icon and texts rank an error differently, so each row checks all three functions on one state.
  // With listening and an error together the icon is the warning, while the tooltip and the label
  // still speak of listening.
  const Case cases[] = {
      {kInitializing.state, Icon::spinner, u"Inicializando asistente"_s, u"Inicializando asistente"_s},
      {error, Icon::warning, u"Asistente"_s, u"El asistente presenta un error"_s},
      {kProcessing.state, Icon::spinner, u"Procesando"_s, u"El asistente está procesando la solicitud"_s},
      {kSpeaking.state, Icon::speaker, u"Tallora está hablando"_s, u"El asistente está respondiendo"_s},
      {kListening.state, Icon::pulsingSparkle, u"Escuchando"_s, u"El asistente está escuchando"_s},
      {idle(), Icon::sparkle, u"Asistente de Tallora"_s, u"Abrir asistente de Tallora"_s},
      // The icon checks the error first, the texts last.
      {listeningWithError, Icon::warning, u"Escuchando"_s, u"El asistente está escuchando"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AssistantButton::iconFor(c.state), c.icon) << c.tooltip.toStdString();
    EXPECT_EQ(AssistantButton::tooltipFor(c.state), c.tooltip);
    EXPECT_EQ(AssistantButton::semanticLabelFor(c.state), c.label);
  }
  EXPECT_EQ(AssistantButton::periodFor(true), 1800);
  EXPECT_EQ(AssistantButton::periodFor(false), 4200);
}

TEST(AssistantChatRules, AvatarOpensEachRunOfAssistantMessages) {
  using Role = AssistantChatMessageRole;
  QList<AssistantChatMessage> messages;
  for (const Role role : {Role::assistant, Role::assistant, Role::assistant, Role::user, Role::assistant, Role::system,
                          Role::assistant}) {
    messages.append({QString::number(messages.size()), role, u"x"_s, {}});
  }
  QList<bool> shown;
  for (int i = 0; i < messages.size(); ++i) shown << AssistantChatView::shouldShowAssistantAvatar(messages, i);
  // A message gets the avatar when the one before it is not the assistant's, or when there is
  // none: indexes 0, 4 and 6. The system message at index 5 breaks a run just as a user's does.
  EXPECT_EQ(shown, (QList<bool>{true, false, false, false, true, false, true}));
}

TEST(AssistantChatRules, TheFieldsTallestHeightFollowsTheWindow) {
  // The pairs sit on both sides of each limit: 399 and 400, then 599 and 600. A limit belongs to
  // the larger height, and nothing grows beyond 140 at 1200.
  const std::pair<int, int> cases[] = {{399, 92}, {400, 112}, {599, 112}, {600, 140}, {1200, 140}};
  for (const auto& [window, height] : cases) EXPECT_EQ(AssistantChatComposer::maximumInputHeight(window), height);
}

}  // namespace
}  // namespace tallora
