// The account panel and the logout confirmation in the dark theme, on real
// widgets: dark surfaces, readable buttons, and every action reachable.
#include "app_fixture.h"
#include "widget_helpers.h"
#include "features/auth/presentation/widgets/account_dropdown.h"
#include "features/auth/presentation/widgets/app_account_menu.h"
#include "features/auth/presentation/widgets/logout_confirmation.h"
#include "qt_printers.h"
#include "support/screenshots.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::awaitTask;

// The WCAG contrast ratio of two opaque colours.
double contrast(const QColor& a, const QColor& b) {
  // Each channel, from 0 to 1, is made linear before the weighted sum. The ratio then runs from 1
  // for equal colours to 21 for black and white: (1 + 0.05) / (0 + 0.05) = 21. The larger
  // luminance goes on top, so the order of the arguments does not matter.
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of a widget's picture have.
QColor mainColourOf(QWidget* widget) {
  // Samples every second pixel in both directions, a quarter of the picture: 100 × 40 pixels give
  // 50 × 20 = 1000 samples. That is enough for a background to outnumber the text on it.
  const QImage image = widget->grab().toImage();
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); y += 2) {
    // Setting the alpha bits makes pixels that differ only in opacity count as one colour.
    for (int x = 0; x < image.width(); x += 2) ++counts[image.pixel(x, y) | 0xFF000000];
  }
  QRgb best = 0;
  // Starting below zero lets the first colour win at once. On a tie the hash order decides, so use
  // this for parts with one clearly dominant colour. An empty picture gives black.
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      best = it.key();
      most = it.value();
    }
  }
  return QColor(best);
}

using testing::account;

TEST(DarkAccountPanel, ShowsDarkSurfacesAndKeepsItsActionsReachableWhenTheAccountsOpen) {
  auto* page = new QWidget;
  auto window = testing::themedWindow(page, {1280, 800}, 0, AppTheme::dark());
  QList<Session> saved;
  for (int i = 1; i <= 5; ++i) {
    saved << account(QStringLiteral("Empresa %1").arg(i), QStringLiteral("099000000%1001").arg(i));
  }
  auto* menu = new AppAccountMenu({.fullName = "Ana María López", .roleLabel = "OWNER", .accounts = saved,
                                   .currentTenantId = saved.first().tenantId, .sidebarExpanded = true},
                                  {}, page);
  // The expanded sidebar's account button, near the bottom of the window.
  menu->setGeometry(8, 800 - 12 - 52, 264, 52);
  menu->show();
  QApplication::processEvents();
  QTest::mouseClick(menu->findChild<QPushButton*>("AccountMenuButton"), Qt::LeftButton);
  AccountDropdown* panel = menu->panel();
  ASSERT_TRUE(panel);
  // Heights are measured after the animations have ended; otherwise the collapsed height could be
  // one taken halfway through opening.
  testing::finishAnimations(window.get());
  const int collapsedHeight = panel->height();

  QTest::mouseClick(panel->findChild<QPushButton*>("AccountsHeader"), Qt::LeftButton);
  QApplication::processEvents();
  testing::finishAnimations(window.get());
  // bottom() is the last row inside the button, 736 + 52 - 1 = 787, so the added 1 gives its lower
  // edge, 788. From there up to the margin is all the room there is, unless the panel's own
  // maximum is smaller.
  const int room = std::min(AppAccountMenu::kPanelMaxHeight, menu->geometry().bottom() + 1 - AppAccountMenu::kEdgeMargin);
  EXPECT_GT(panel->height(), collapsedHeight) << "the panel grows with the list";
  EXPECT_EQ(panel->height(), std::min(panel->preferredHeight(), room));

  // What does not fit scrolls into view.
  auto* scroll = panel->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_TRUE(scroll);
  QList<QWidget*> needed;
  for (auto* button : panel->findChildren<QPushButton*>()) {
    // Two buttons are known by their text and the footer links by object name. The exact count of
    // four below makes a renamed button fail the test instead of dropping out of it unnoticed.
    if (button->text() == "Añadir cuenta" || button->text() == "Cerrar sesión" || button->objectName() == "FooterLink") {
      needed << button;
    }
  }
  ASSERT_EQ(needed.size(), 4);
  for (QWidget* widget : needed) {
    // Scrolls just far enough, with no extra margin, then maps the button into the viewport. The
    // whole rectangle has to lie inside, so a button cut off at the edge fails.
    scroll->ensureWidgetVisible(widget, 0, 0);
    const QRect shown(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << widget->objectName().toStdString();
  }
  // Back to the top, so the saved picture shows the panel as it opens.
  scroll->verticalScrollBar()->setValue(0);

  // Dark cards on the dark panel, text that reads on them.
  for (const char* name : {"AccountRow", "AccountAction", "AccountsSection"}) {
    auto* part = panel->findChild<QWidget*>(name);
    ASSERT_TRUE(part) << name;
    // Lightness runs from 0 to 255, so below 100 is clearly a dark surface without fixing the
    // exact shade.
    EXPECT_LT(mainColourOf(part).lightness(), 100) << name;
  }
  for (auto* action : panel->findChildren<QPushButton*>("AccountAction")) {
    // 4.5 is the WCAG AA minimum for text of normal size. The text colour comes from the palette
    // and the background from the painted pixels, so a style that paints over the palette's
    // background is noticed.
    EXPECT_GE(contrast(action->palette().color(QPalette::ButtonText), mainColourOf(action)), 4.5);
  }
  testing::finishAnimations(window.get());
  QApplication::processEvents();
  testing::saveShot(window.get(), QStringLiteral("account_panel_dark"));
}

class DarkLogoutConfirmation : public testing::AppFixture {};

TEST_F(DarkLogoutConfirmation, TheDestructiveButtonReadsOnTheThemesErrorColour) {
  // The session is saved before start(), so there is an account to sign out of when the dialog
  // opens.
  awaitTask(session()->saveSession(sessionOf(demo().userId, demo().tenantId, "María José Ñusta")));
  start("/dashboard");
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    AppTheme::apply(window.get(), *theme);
    // The returned task stays pending while the dialog is open. It is kept here and awaited only
    // after Cancel is clicked, because awaiting it now would wait for an answer nobody gives.
    auto shown = LogoutConfirmation::show(hosted, *container);
    auto* dialog = window->findChild<QWidget*>("LogoutDialog");
    ASSERT_TRUE(dialog);
    auto* confirm = dialog->findChild<QPushButton*>("LogoutConfirm");
    // The painted fill must be exactly the theme's error colour; the contrast check below can then
    // use that colour as its background.
    EXPECT_EQ(mainColourOf(confirm).rgb(), theme->scheme.error.rgb());
    EXPECT_GE(contrast(confirm->palette().color(QPalette::ButtonText), theme->scheme.error), 4.5)
        << (theme->dark ? "dark" : "light");
    QApplication::processEvents();
    if (theme->dark) testing::saveShot(window.get(), QStringLiteral("logout_dialog_dark"));
    // Cancelling keeps the account signed in, so the second theme starts from the same state.
    QTest::mouseClick(dialog->findChild<QPushButton*>("LogoutCancel"), Qt::LeftButton);
    awaitTask(std::move(shown));
    // Deletes the closed dialog now. Otherwise the next pass could find the old "LogoutDialog" by
    // name and check the wrong theme's colours.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace tallora
