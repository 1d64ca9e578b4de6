// The welcome carousel on real widgets inside the app's router.
#include "app/router/app_router.h"
#include "features/onboarding/presentation/pages/onboarding_page.h"
#include "features/onboarding/presentation/widgets/onboarding_button.h"
#include "features/onboarding/presentation/widgets/onboarding_card.h"
#include "features/onboarding/presentation/widgets/onboarding_pager.h"
#include "features/onboarding/presentation/widgets/world_graphic.h"
#include "qt_printers.h"
#include "widget_helpers.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace tallora {
namespace {

// Runs the page in a router with just two routes. The login route is a bare label, so leaving the
// carousel shows in the router's location without building the real sign-in page.
class OnboardingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RouteTable table;
    table.routes = {
        {QStringLiteral("onboarding"), QStringLiteral("/onboarding"),
         [](const RouteState&) { return new OnboardingPage; }, {}},
        {QStringLiteral("login"), QStringLiteral("/login"),
         [](const RouteState&) { return new QLabel(QStringLiteral("login")); }, {}},
    };
    AppRouter::Options options;
    options.initialLocation = QStringLiteral("/onboarding");
    router = std::make_unique<AppRouter>(std::move(table), std::move(options));
    window = testing::themedWindow(router->view());
    // Not owned here: the page belongs to the widget tree and is replaced when the route changes,
    // so a test that comes back has to look it up again.
    page = window->findChild<OnboardingPage*>();
    ASSERT_TRUE(page);
  }
  void TearDown() override {
    // The window shows the router's view, so it goes before the router.
    window.reset();
    router.reset();
  }

  // Ends the slide at once instead of waiting for its 350 ms.
  void finishSlide() {
    QVariantAnimation* slide = page->pager()->animation();
    // Jumping to the end makes the animation deliver its last value and finish within this call.
    // When no slide is running, as after a press that leaves the page, nothing happens.
    if (slide->state() == QAbstractAnimation::Running) slide->setCurrentTime(slide->duration());
  }
  void press(Qt::Key key) {
    // Goes to the main button whatever has the focus, so the arrow keys here also show that the
    // button does not keep them from the page.
    QTest::keyClick(page->mainButton(), key);
    finishSlide();
  }
  QString label() const { return page->mainButton()->text(); }

  std::unique_ptr<AppRouter> router;
  std::unique_ptr<QWidget> window;
  OnboardingPage* page = nullptr;
};

// Walks the steps 0, 1, 2, back to 1 and to 2 again, mixing click, Enter and arrows. The label
// tells the last step from the others, and only Enter there may leave the route.
TEST_F(OnboardingTest, ContinuesThroughTheStepsAndStartsOnTheLast) {
  testing::screenshot(window.get(), "onboarding");
  const QList<OnboardingCard*> cards = page->cards();
  ASSERT_EQ(cards.size(), 3);
  EXPECT_EQ(cards[0]->findChild<QLabel*>("OnboardingTitle")->text(), "Gestiona tu empresa");
  EXPECT_EQ(cards[1]->item().imageAsset, "assets/images/onboarding/collaboration.png");
  EXPECT_EQ(cards[2]->findChild<QLabel*>("OnboardingDescription")->text(),
            "Automatiza procesos, toma mejores decisiones y lleva tu empresa al siguiente nivel con Tallora.");

  EXPECT_EQ(label(), "Continuar");
  QTest::mouseClick(page->mainButton(), Qt::LeftButton);
  finishSlide();
  EXPECT_EQ(page->currentIndex(), 1);
  EXPECT_EQ(label(), "Continuar");
  press(Qt::Key_Return);
  EXPECT_EQ(page->currentIndex(), 2);
  EXPECT_EQ(label(), "Comenzar");
  press(Qt::Key_Left);
  EXPECT_EQ(label(), "Continuar");
  press(Qt::Key_Right);
  EXPECT_EQ(router->currentLocation(), "/onboarding");
  press(Qt::Key_Enter);
  EXPECT_EQ(router->currentLocation(), "/login");
  // `press` still uses `page` after the route has changed, so the deferred deletion is delivered
  // by hand only now; without it the old page would still be found.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window->findChild<OnboardingPage*>());  // replaced, not kept underneath
}

TEST_F(OnboardingTest, ASwipeTurnsThePageOnceItPassesHalfWay) {
  OnboardingPager* pager = page->pager();
  // Starting at three quarters leaves room for the long drag: in a pager 1000 wide the pointer
  // goes from 750 to 350 and then to 150, still inside it.
  const QPoint start(pager->width() * 3 / 4, pager->height() / 2);
  const auto send = [pager](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, pager->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(pager, &event);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton);
  // At 40 % of the width the first page still covers the centre; at 60 % the second one does, so
  // the index changes while the button is still held.
  send(QEvent::MouseMove, start - QPoint(pager->width() * 4 / 10, 0), Qt::LeftButton);
  EXPECT_EQ(page->currentIndex(), 0);
  send(QEvent::MouseMove, start - QPoint(pager->width() * 6 / 10, 0), Qt::LeftButton);
  EXPECT_EQ(page->currentIndex(), 1);  // the page at the centre changed
  EXPECT_EQ(label(), "Continuar");
  send(QEvent::MouseButtonRelease, start - QPoint(pager->width() * 6 / 10, 0), Qt::NoButton);
  finishSlide();
  // The release came at 0.6 of a page, so the pager has to glide on to the whole page and not stay
  // between two.
  EXPECT_DOUBLE_EQ(pager->position(), 1.0);
}

TEST_F(OnboardingTest, SkippingOrHavingAnAccountOpensTheSignInFromAnyStepAndStoresNothing) {
  const QStringList settingsBefore = QSettings().allKeys();
  press(Qt::Key_Right);
  QTest::mouseClick(page->skipButton(), Qt::LeftButton);
  EXPECT_EQ(router->currentLocation(), "/login");

  router->go(QStringLiteral("/onboarding"));
  // Removes the first page before the lookup, which could otherwise return it instead of the new
  // one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  page = window->findChild<OnboardingPage*>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->currentIndex(), 0);  // a new visit starts again
  QTest::mouseClick(page->haveAccountButton(), Qt::LeftButton);
  EXPECT_EQ(router->currentLocation(), "/login");
  EXPECT_EQ(QSettings().allKeys(), settingsBefore);
}

// Enter presses the focused button, before the page's own Enter (next step) can take it.
TEST_F(OnboardingTest, EnterOnTheFocusedSkipButtonSkips) {
  page->skipButton()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(page->skipButton(), Qt::Key_Return);
  // The carousel is on its first step, so if the page took the key it would move to step 1 and the
  // location would stay `/onboarding`.
  EXPECT_EQ(router->currentLocation(), "/login");
}

// The graphic does not simply grow with the window: it is 480 wide at 600, 420 at 800 and 1000,
// and 500 at 1280. The content limit changes separately, from 500 to 700 between 800 and 1000.
TEST_F(OnboardingTest, CardsAndContentFollowTheWindowWidth) {
  struct Case {
    QSize window;
    int graphicWidth;
    int graphicHeight;
    int contentLimit;
  };
  for (const Case& c : {Case{{1280, 800}, 500, 336, 700}, Case{{1000, 800}, 420, 304, 700},
                        Case{{800, 800}, 420, 304, 500}, Case{{600, 800}, 480, 256, 500}}) {
    window->resize(c.window);
    // Lets the layout handle the resize before the sizes are read.
    QApplication::processEvents();
    const QSize graphic = page->cards().first()->graphic()->size();
    EXPECT_EQ(graphic, QSize(c.graphicWidth, c.graphicHeight)) << c.window.width();
    EXPECT_EQ(OnboardingPage::contentLimitFor(c.window.width()), c.contentLimit);
    // The limit is an upper bound; in a narrow window the button may be smaller.
    EXPECT_LE(page->mainButton()->width(), c.contentLimit);
  }
}

}  // namespace
}  // namespace tallora
