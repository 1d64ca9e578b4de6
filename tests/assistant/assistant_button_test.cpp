/*
 * Checks the assistant's button inside the running shell: a wide window offers it in the title bar
 * on some pages, a narrow one in its bottom bar, and a press in either place opens the assistant
 * in a dialog. The helpers look the widgets up again on each call, so a wait can follow the button
 * while pages change, but openApp() has to come first. The last test needs no shell and only draws
 * the button's states for pictures.
 */
#include "features/assistant/presentation/presenter/assistant_desktop_host.h"
#include "features/assistant/presentation/providers/assistant_providers.h"
#include "features/assistant/presentation/widgets/assistant_button.h"
#include "pos/pos_app_fixture.h"
#include "presentation/shell/adaptive_app_shell.h"
#include "presentation/shell/app_bottom_navigation.h"
#include "presentation/shell/desktop_app_layout.h"
#include "presentation/title_bar/app_title_bar.h"
#include "presentation/widgets/barrier_dialog.h"

#include <QHBoxLayout>

namespace tallora::testing {
namespace {

using namespace Qt::StringLiterals;

// The app's window over the sandbox, signed in as the owner.
class AssistantButtonInShell : public PosAppFixture {
 protected:
  // The shell is not checked for null, so call this only once openApp() has built the window.
  DesktopAppLayout* layout() const { return root->findChild<AdaptiveAppShell*>()->layout(); }
  AssistantButton* titleButton() const {
    // Searches from the title bar's slot, because the bottom navigation has a slot for the same
    // type of button and a search from the root could find the wrong one.
    return layout()->titleBar()->assistantSlot()->findChild<AssistantButton*>();
  }
  AssistantButton* navigationButton() const {
    return layout()->bottomNavigation()->assistantSlot()->findChild<AssistantButton*>();
  }
  // A missing button and a hidden one both give false, so the waits hold whichever way a page
  // takes it away.
  bool showsTitleButton() const { return titleButton() && titleButton()->isVisible(); }
};

TEST_F(AssistantButtonInShell, ShowsInTheTitleBarOnTheHomePagesOnlyAndOpensTheAssistant) {
  openApp(u"OWNER"_s, u"/dashboard"_s, QSize(1366, 860));
  ASSERT_TRUE(waitFor([&] { return showsTitleButton(); }));
  EXPECT_EQ(titleButton()->size(), QSize(45, 45));  // 33 across, room for the glow
  EXPECT_EQ(titleButton()->toolTip(), u"Asistente de Tallora"_s);
  EXPECT_EQ(titleButton()->accessibleName(), u"Abrir asistente de Tallora"_s);
  saveShot(root.get(), u"assistant-button-dashboard"_s);

  // Only /products repeats the state before it; the other steps need a real change. The list ends
  // on /dashboard because the click below needs a visible button.
  const struct {
    const char* route;
    bool shown;
  } cases[] = {{"/customers", false}, {"/my-company", true}, {"/invoices/new", false}, {"/products", false},
               {"/dashboard", true}};
  for (const auto& c : cases) {
    router->go(QString::fromLatin1(c.route));
    EXPECT_TRUE(waitFor([&] { return showsTitleButton() == c.shown; })) << c.route;
  }

  QTest::mouseClick(titleButton(), Qt::LeftButton, {}, titleButton()->rect().center());
  ASSERT_TRUE(waitFor([&] { return root->findChild<AssistantDesktopHost*>() != nullptr; }));
  ASSERT_TRUE(waitFor([&] { return container->read(assistantProvider)->state().isOpen; }));
  // Closes the dialog rather than the assistant, to check that the assistant's own state follows.
  root->findChild<BarrierDialog*>()->reject();
  EXPECT_TRUE(waitFor([&] { return !container->read(assistantProvider)->state().isOpen; }));
}

TEST_F(AssistantButtonInShell, SitsInTheMiddleOfTheNarrowBarWithoutATooltip) {
  openApp(u"OWNER"_s, u"/dashboard"_s, QSize(800, 760));
  ASSERT_TRUE(waitFor([&] { return navigationButton() && navigationButton()->isVisible(); }));
  // The room around the button matches the title bar's: 60 leaves 12 beyond a 48 button, as 45
  // does beyond 33.
  EXPECT_EQ(navigationButton()->size(), QSize(60, 60));
  EXPECT_TRUE(navigationButton()->toolTip().isEmpty());
  EXPECT_EQ(layout()->bottomNavigation()->assistantSlot()->accessibleName(), u"Asistente"_s);
  // A press opens the assistant whatever it is doing.
  QTest::mouseClick(navigationButton(), Qt::LeftButton, {}, navigationButton()->rect().center());
  ASSERT_TRUE(waitFor([&] { return root->findChild<AssistantDesktopHost*>() != nullptr; }));
  root->findChild<BarrierDialog*>()->reject();
  // Lets the events queued by the closing dialog run before the fixture is torn down.
  QCoreApplication::processEvents();
}

TEST(AssistantButtonLook, EachStateInBothThemes) {
  if (shotsFolder().isEmpty()) GTEST_SKIP() << "pictures only";
  AssistantState listening, processing, speaking, error;
  listening.isListening = true;
  processing.isProcessing = true;
  speaking.isSpeaking = true;
  error.error = u"Sin micrófono"_s;
  const std::pair<QString, AssistantState> states[] = {
      {u"idle"_s, AssistantState{}}, {u"listening"_s, listening}, {u"processing"_s, processing},
      {u"speaking"_s, speaking},     {u"error"_s, error}};
  for (const bool dark : {false, true}) {
    QWidget strip;
    AppTheme::apply(&strip, dark ? AppTheme::dark() : AppTheme::light());
    strip.setAutoFillBackground(true);
    auto* row = new QHBoxLayout(&strip);
    for (const auto& [name, state] : states) {
      for (const int size : {33, 48}) {
        auto* button = new AssistantButton({.size = size, .iconSize = size == 33 ? 21 : 23}, {}, &strip);
        // Sets the look directly, so no assistant has to listen, process or speak for the picture.
        button->showState(state);
        row->addWidget(button);
      }
    }
    strip.show();
    QCoreApplication::processEvents();
    saveShot(&strip, dark ? u"assistant-button-states-dark"_s : u"assistant-button-states-light"_s);
  }
}

}  // namespace
}  // namespace tallora::testing
