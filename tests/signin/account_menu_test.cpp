// The account menu on real widgets: what the panel lists, where it opens and
// in which order it closes and hands a choice back.
#include "features/auth/presentation/widgets/account_dropdown.h"
#include "features/auth/presentation/widgets/app_account_bottom_sheet.h"
#include "support/await_task.h"
#include "features/auth/presentation/widgets/app_account_menu.h"
#include "qt_printers.h"
#include "widget_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::account;

// Drives the account menu and the account sheet with real clicks inside a themed window and
// compares what their labels, geometry and callbacks show. A test calls place() to build the
// window and the menu, then open() to click the button and let the animation end; the helpers that
// read the panel need it open. The callbacks append to one list of strings, so a test can check
// the order of calls and, for the logout, whether the panel was still open at that moment. The
// sheet test builds its own window and keeps its own list.
class AccountMenuTest : public ::testing::Test {
 protected:
  AppAccountMenu* place(AppAccountMenu::Inputs inputs, QRect geometry, QSize windowSize = {1280, 800}) {
    page = new QWidget;
    // A test may call place() more than once: the assignment destroys the previous window, and the
    // raw pointers are then set to the new widgets.
    window = testing::themedWindow(page, windowSize);
    menu = new AppAccountMenu(std::move(inputs), callbacks(), page);
    menu->setGeometry(geometry);
    menu->show();
    QApplication::processEvents();
    return menu;
  }
  AppAccountMenu::Callbacks callbacks() {
    return {.onSelectAccount = [this](const Session& chosen) { calls << "select:" + chosen.tenantId; },
            .onAddAccount = [this] { calls << "add"; },
            .onLogout = [this] { calls << QStringLiteral("logout:%1").arg(menu->isOpen() ? "open" : "closed"); },
            .onProfile = [this] { calls << "profile"; }};
  }
  void open() {
    QTest::mouseClick(menu->findChild<QPushButton*>("AccountMenuButton"), Qt::LeftButton);
    // A failure here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(menu->isOpen());
    testing::finishAnimations(window.get());
  }
  QString text(const char* name) const { return menu->panel()->findChild<QLabel*>(name)->property("text").toString(); }
  QList<QPushButton*> rows() const { return menu->panel()->findChildren<QPushButton*>("AccountRow"); }
  // Reads the tooltip, not the visible text, so the result doesn't depend on how much of the text
  // fits the label.
  QString rowText(QPushButton* row, const char* name) const { return row->findChild<QLabel*>(name)->toolTip(); }
  QPushButton* button(const QString& label) const {
    for (auto* candidate : menu->panel()->findChildren<QPushButton*>()) {
      if (candidate->text() == label) return candidate;
    }
    // Null when no button has exactly this text, which lets a test check for presence with
    // EXPECT_TRUE.
    return nullptr;
  }

  std::unique_ptr<QWidget> window;
  QWidget* page = nullptr;
  AppAccountMenu* menu = nullptr;
  QStringList calls;
};

TEST_F(AccountMenuTest, ListsTheSignedInUserAndTheSavedAccounts) {
  // The second name is only blanks, to reach the fallback title "Cuenta de empresa" and its
  // initial "E". The third tenant is the current one, so the pill belongs in rows()[2].
  const QList<Session> saved{account("Comercial Andina", "0990000001001"), account("  ", "0990000002001"),
                             account("Ferretería Sol", "0990000003001"), account("Dulces Ana", "0990000004001"),
                             account("Quinta Empresa", "0990000005001")};
  place({.fullName = "  Ana  María López ", .roleLabel = "OWNER", .accounts = saved,
         .currentTenantId = "0990000003001", .sidebarExpanded = std::nullopt},
        QRect(1200, 10, 44, 44));
  EXPECT_EQ(menu->findChild<QPushButton*>("AccountMenuButton")->toolTip(), "Cuenta");
  EXPECT_EQ(menu->findChild<QLabel*>("AccountMenuAvatar")->text(), "A");
  open();
  // The name is split at blanks and its first two words are kept: "  Ana  María López " becomes
  // "Ana María", with a single space.
  EXPECT_EQ(rowText(menu->panel()->findChild<QPushButton*>("AccountMenuProfile"), "ProfileName"), "Ana María");
  EXPECT_EQ(text("AvatarLarge"), "A");
  EXPECT_EQ(rowText(menu->panel()->findChild<QPushButton*>("AccountsHeader"), "AccountsCount"), "5 cuentas");
  EXPECT_TRUE(button("Añadir cuenta"));
  EXPECT_TRUE(button("Cerrar sesión"));
  EXPECT_TRUE(button("Política de Privacidad"));
  EXPECT_TRUE(button("Términos del Servicio"));

  // Collapsed until the header is clicked; then three rows show and the rest scrolls.
  auto* list = menu->panel()->findChild<QScrollArea*>("AccountList");
  EXPECT_FALSE(list->isVisible());
  QTest::mouseClick(menu->panel()->findChild<QPushButton*>("AccountsHeader"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(list->isVisible());
  ASSERT_EQ(rows().size(), 5);
  // Five rows exist but the list is lower than four of them, so it has to scroll.
  EXPECT_LT(list->height(), 4 * rows().first()->height());
  EXPECT_TRUE(list->verticalScrollBar()->isVisible());
  EXPECT_EQ(rowText(rows()[1], "AccountRowTitle"), "Cuenta de empresa");
  EXPECT_EQ(rows()[1]->findChild<QLabel*>("AvatarSmall")->text(), "E");
  EXPECT_EQ(rowText(rows()[0], "AccountRowSubtitle"), "RUC: 0990000001001");
  EXPECT_TRUE(rows()[2]->findChild<QLabel*>("ActivePill"));
  EXPECT_FALSE(rows()[0]->findChild<QLabel*>("ActivePill"));
  // Below the button, right edges aligned.
  const QRect button(menu->mapTo(window.get(), QPoint(0, 0)), menu->size());
  EXPECT_EQ(menu->panel()->geometry().right(), button.right());
  EXPECT_GT(menu->panel()->geometry().top(), button.bottom());
  testing::screenshot(window.get(), "account_menu");

  // The current account's row chooses it too, at once, while the panel closes.
  QTest::mouseClick(rows()[2], Qt::LeftButton);
  EXPECT_EQ(calls, QStringList{"select:0990000003001"});
  testing::finishAnimations(window.get());
  EXPECT_FALSE(menu->isOpen());
}

TEST_F(AccountMenuTest, ActionsCloseThePanelFirstAndTheButtonToggles) {
  place({.fullName = "", .accounts = {}, .sidebarExpanded = false}, QRect(8, 700, 56, 48));
  open();
  // An empty name falls back to "Usuario", and the avatar takes its initial, "U".
  EXPECT_EQ(rowText(menu->panel()->findChild<QPushButton*>("AccountMenuProfile"), "ProfileName"), "Usuario");
  EXPECT_EQ(text("AvatarLarge"), "U");
  EXPECT_FALSE(menu->panel()->findChild<QWidget*>("AccountsSection")) << "no saved accounts: no block";

  QTest::mouseClick(button("Cerrar sesión"), Qt::LeftButton);
  EXPECT_TRUE(calls.isEmpty()) << "called only once the panel has closed";
  testing::finishAnimations(window.get());
  EXPECT_EQ(calls, QStringList{"logout:closed"});

  open();
  QTest::mouseClick(menu->findChild<QPushButton*>("AccountMenuButton"), Qt::LeftButton);
  testing::finishAnimations(window.get());
  EXPECT_FALSE(menu->isOpen());

  open();
  QWidget* outside = window->childAt(QPoint(900, 100));
  ASSERT_TRUE(outside);
  // childAt() takes window coordinates while mouseClick() expects those of the clicked widget,
  // hence mapFrom(). The point (900, 100) is far from the button in the lower left corner.
  QTest::mouseClick(outside, Qt::LeftButton, {}, outside->mapFrom(window.get(), QPoint(900, 100)));
  testing::finishAnimations(window.get());
  EXPECT_FALSE(menu->isOpen());

  open();
  QTest::mouseClick(menu->panel()->findChild<QPushButton*>("AccountMenuProfile"), Qt::LeftButton);
  testing::finishAnimations(window.get());
  // Only the last entry counts: the logout from earlier in this test is still in the list.
  EXPECT_EQ(calls.last(), "profile");
}

TEST_F(AccountMenuTest, InTheSidebarThePanelGrowsUpwardsFromTheButtonsBottom) {
  const QList<Session> saved{account("Uno", "1"), account("Dos", "2"), account("Tres", "3"), account("Cuatro", "4")};
  // The same panel with much and with little room above the button's bottom. At 300 the second
  // limit may bind: the height can't exceed 300 - kEdgeMargin, whatever kPanelMaxHeight allows.
  for (const int bottom : {900, 300}) {
    place({.fullName = "Ana", .roleLabel = "OWNER", .accounts = saved, .currentTenantId = "1", .sidebarExpanded = true},
          QRect(0, bottom - 52, 240, 52), {1280, 1000});
    EXPECT_EQ(menu->findChild<QPushButton*>("AccountMenuButton")->toolTip(), "");
    open();
    QTest::mouseClick(menu->panel()->findChild<QPushButton*>("AccountsHeader"), Qt::LeftButton);
    QApplication::processEvents();
    const QRect panel = menu->panel()->geometry();
    // QRect::bottom() is the last row inside the rectangle. For bottom = 900 the button covers
    // rows 848 to 899, so a panel aligned with it has bottom() 899, and adding one gives 900.
    EXPECT_EQ(panel.bottom() + 1, bottom);
    // The button starts at x = 0 and is 240 wide, so the panel opens beside it, one gap to the
    // right.
    EXPECT_EQ(panel.left(), 240 + AppAccountMenu::kGap);
    EXPECT_LE(panel.height(), std::min(AppAccountMenu::kPanelMaxHeight, bottom - AppAccountMenu::kEdgeMargin));
    EXPECT_GE(panel.top(), AppAccountMenu::kEdgeMargin);
  }
}

TEST_F(AccountMenuTest, TheSheetShowsTheWholeNameAndClosesBeforeCallingBack) {
  page = new QWidget;
  window = testing::themedWindow(page, {420, 800});
  QStringList sheetCalls;
  // The returned task is kept and awaited at the end. The callbacks capture sheetCalls by
  // reference, so the list has to outlive the sheet.
  auto shown = AppAccountBottomSheet::show(
      {account("Comercial Andina", "0990000001001")}, "0990000001001", page, "  Ana  María López ",
      [&](const Session& chosen) { sheetCalls << "select:" + chosen.tenantId; }, [&] { sheetCalls << "add"; },
      [&] { sheetCalls << "logout"; }, [&] { sheetCalls << "profile"; });
  auto* panel = window->findChild<AccountDropdown*>();
  ASSERT_TRUE(panel);
  // The sheet trims the name but keeps the third word and the double space inside, where the menu
  // shows "Ana María".
  EXPECT_EQ(panel->findChild<QLabel*>("ProfileName")->toolTip(), "Ana  María López");
  EXPECT_EQ(panel->findChild<QLabel*>("AvatarLarge")->text(), "A");
  EXPECT_EQ(panel->findChild<QLabel*>("AccountsCount")->toolTip(), "1 cuenta");
  testing::screenshot(window.get(), "account_sheet");
  for (auto* candidate : panel->findChildren<QPushButton*>()) {
    if (candidate->text() == "Cerrar sesión") QTest::mouseClick(candidate, Qt::LeftButton);
  }
  // The callback has already run when the click returns, before the animations are finished; the
  // menu's logout waits for its panel to close.
  EXPECT_EQ(sheetCalls, QStringList{"logout"});
  testing::finishAnimations(window.get());
  // Completes only once the sheet is done, so the test would hang or fail here if the choice left
  // it open.
  testing::awaitTask(std::move(shown));
}

}  // namespace
}  // namespace tallora
