// The running app's window at a desktop's widths and a phone's: every popup
// opens inside the window, every narrow page has a way back, the side menu's
// entries stay clear of the card under it, and nothing the window shows for a
// while (the account panel, a notice) hides the bottom tabs.
#include "features/auth/presentation/widgets/account_dropdown.h"
#include "features/auth/presentation/widgets/app_account_menu.h"
#include "features/documents/presentation/widgets/invoice_document_actions.h"
#include "features/taxpayer/presentation/widgets/taxpayer_environment_badge.h"
#include "features/users/presentation/widgets/user_actions_button.h"
#include "presentation/navigation/sidebar/sidebar_tree.h"
#include "presentation/shell/app_bottom_navigation.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/app_menu.h"
#include "presentation/widgets/app_snack_bar.h"
#include "shell/themed_app_fit_fixture.h"
#include "support/texts_fit.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <optional>

namespace tallora::testing {
namespace {

// Where `widget` lies on the screen.
QRect globalBox(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

// What a user sees of a popup: a menu's rounded surface, inside the shadow it paints around it.
QRect surfaceOf(const QWidget* popup) {
  const auto* menu = qobject_cast<const AppMenu*>(popup);
  const int margin = menu ? menu->shadowMargin() : 0;
  return popup->geometry().adjusted(margin, margin, -margin, -margin);
}

class WindowReachTest : public ThemedAppFitTest {
 protected:
  // The surface of the popup that `open` opens, read while it shows (a
  // button's menu runs its own event loop until it closes); the popup is
  // closed again.
  std::optional<QRect> popupOpenedBy(const std::function<void()>& open) {
    std::optional<QRect> seen;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      QWidget* popup = QApplication::activePopupWidget();
      if (!popup || seen) return;
      seen = surfaceOf(popup);
      saveShot(window()->grab().toImage(), QStringLiteral("reach-popup-%1").arg(popup->objectName()));
      popup->close();
    });
    probe.start();
    open();
    (void)waitFor([&] { return seen.has_value(); });
    return seen;
  }

  template <class T>
  T* shown(const std::function<bool(T*)>& wanted = {}) {
    T* found = nullptr;
    (void)waitFor([&] {
      for (T* candidate : window()->findChildren<T*>()) {
        if (candidate->isVisible() && candidate->isEnabled() && (!wanted || wanted(candidate))) found = candidate;
      }
      return found != nullptr;
    });
    return found;
  }

  static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
};

// Each popup opened where it once hung past the window's edge, and the
// others a user opens from the title bar and the lists, at a desktop's width
// and a phone's: what it shows lies inside the window.
TEST_P(WindowReachTest, EveryPopupOpensInsideItsWindow) {
  const QString invoiceId = recordSale();
  ASSERT_FALSE(invoiceId.isEmpty());
  struct Case {
    QString route;
    int width;
    QString what;
    std::function<QWidget*()> opener;
  };
  const auto documentKinds = [this] { return static_cast<QWidget*>(shown<InvoiceDocumentActions>()); };
  const auto environment = [this] { return static_cast<QWidget*>(shown<TaxpayerEnvironmentBadge>()); };
  // The last row's menu: the one nearest the window's bottom.
  const auto userActions = [this] {
    UserActionsButton* last = nullptr;
    for (UserActionsButton* button : window()->findChildren<UserActionsButton*>()) {
      if (button->isVisible() && button->isEnabled()) last = button;
    }
    return static_cast<QWidget*>(last);
  };
  const QList<Case> cases{
      {"/invoices/" + invoiceId, 1366, "the invoice's document kinds", documentKinds},
      {"/invoices/" + invoiceId, 1100, "the invoice's document kinds", documentKinds},
      {"/dashboard", 1366, "the environment menu", environment},
      {"/my-company", 1100, "the environment menu", environment},
      {"/administration/users", 1366, "a user's actions", userActions},
      {"/administration/users", 420, "a user's actions", userActions},
  };
  for (const Case& c : cases) {
    const QString where = QStringLiteral("%1 on %2 at %3 px").arg(c.what, c.route).arg(c.width);
    SCOPED_TRACE(where.toStdString());
    ASSERT_TRUE(open(c.route, {c.width, 800}));
    // The rows that carry an opener may still be loading (a sanitized run is slow).
    QWidget* opener = nullptr;
    ASSERT_TRUE(waitFor([&] { return (opener = c.opener()) != nullptr; }));
    const std::optional<QRect> surface = popupOpenedBy([&] { click(opener); });
    ASSERT_TRUE(surface) << "nothing opened";
    const QRect inside = globalBox(window());
    EXPECT_TRUE(inside.contains(*surface))
        << "the popup " << surface->x() << "," << surface->y() << " " << surface->width() << "×" << surface->height()
        << " passes the window " << inside.x() << "," << inside.y() << " " << inside.width() << "×" << inside.height();
  }
}

// The invoice list opened from the dashboard's recent activity on a phone
// (its arrow pushes the list, which shows it in its own branch, without the
// tabs): the list's own header offers a way back, to the menu that lists it
// and the bottom tabs.
TEST_P(WindowReachTest, TheInvoiceListOpenedFromTheDashboardHasAWayBack) {
  ASSERT_TRUE(open("/dashboard", {420, 860}));
  QWidget* seeInvoices = shown<QAbstractButton>([](QAbstractButton* button) { return button->objectName() == "SeeInvoices"; });
  ASSERT_TRUE(seeInvoices);
  click(seeInvoices);
  ASSERT_TRUE(waitFor([&] { return location() == "/invoices"; })) << location().toStdString();
  AppMobileAppBar* bar = shown<AppMobileAppBar>([](AppMobileAppBar* candidate) { return candidate->title() == "Facturas"; });
  ASSERT_TRUE(bar);
  settledPicture(window(), 200, 3000);
  saveShot(window()->grab().toImage(), QStringLiteral("reach-invoices-from-dashboard-420"));
  ASSERT_TRUE(bar->backButton()->isVisible()) << "no way back from the invoice list";
  click(bar->backButton());
  EXPECT_TRUE(waitFor([&] { return location() == "/menu"; })) << location().toStdString();
  EXPECT_TRUE(shown<AppBottomNavigation>());
}

// The side menu of a short window with its groups open: its lower edge, just
// above the emission card, never cuts an entry (one seemed to run under the
// card), before it is scrolled and scrolled to its end; an entry chosen while
// the upper edge cut it shows whole.
TEST_P(WindowReachTest, TheSideMenuShowsItsEntriesWholeAboveTheCard) {
  const struct {
    int height;
    QStringList groups;
  } cases[] = {{700, {"Inventario"}}, {900, {"Inventario", "Facturación"}}, {700, {"Inventario", "Facturación"}}};
  for (const auto& c : cases) {
    const QString where = QStringLiteral("%1 px tall, %2 open").arg(c.height).arg(c.groups.join(QStringLiteral(" and ")));
    SCOPED_TRACE(where.toStdString());
    ASSERT_TRUE(open("/categories", {1366, c.height}));
    auto* tree = shown<SidebarTree>();
    ASSERT_TRUE(tree);
    for (SidebarTreeNode* node : tree->allNodes()) {
      const bool wanted = c.groups.contains(node->item().label);
      if (!node->childNodes().isEmpty() && node->isNodeExpanded() != wanted) click(node->tile());
    }
    QScrollBar* scroll = tree->verticalScrollBar();
    for (const bool end : {false, true}) {
      scroll->setValue(end ? scroll->maximum() : 0);
      settledPicture(window(), 150, 2000);
      saveShot(window()->grab().toImage(), QStringLiteral("reach-side-menu-%1-%2%3").arg(c.height).arg(c.groups.size()).arg(end ? "-end" : ""));
      int seen = 0;
      for (SidebarTreeNode* node : tree->allNodes()) {
        QWidget* tile = node->tile();
        const QRect shownPart = tile->visibleRegion().boundingRect();
        if (!tile->isVisible() || shownPart.isEmpty()) continue;
        ++seen;
        EXPECT_EQ(shownPart.bottom(), tile->rect().bottom())
            << node->item().label.toStdString() << (end ? " at the end" : " at rest") << ": its lower "
            << tile->rect().bottom() - shownPart.bottom() << " px are cut";
      }
      EXPECT_GT(seen, 5);
    }
  }

  // "Notificaciones", its top scrolled out of the side menu, chosen.
  SidebarTree* tree = shown<SidebarTree>();
  ASSERT_TRUE(tree);
  SidebarTreeNode* notifications = tree->nodeById(QStringLiteral("notifications"));
  ASSERT_TRUE(notifications);
  QWidget* tile = notifications->tile();
  tree->verticalScrollBar()->setValue(tile->mapTo(tree->widget(), QPoint(0, 0)).y() + 8);
  QCoreApplication::processEvents();
  ASSERT_LT(tile->visibleRegion().boundingRect().height(), tile->height());
  click(tile);
  ASSERT_TRUE(waitFor([&] { return location() == "/notifications"; })) << location().toStdString();
  settledPicture(window(), 150, 2000);
  EXPECT_EQ(tile->visibleRegion().boundingRect(), tile->rect()) << "the chosen entry is not seen whole";
}

// The account panel opened beside the sidebar closes when the window narrows
// to a phone's: it does not stay over the bottom tabs that replaced the
// sidebar.
TEST_P(WindowReachTest, TheAccountPanelClosesWhenTheWindowNarrows) {
  ASSERT_TRUE(open("/dashboard", {1366, 860}));
  AppAccountMenu* menu = shown<AppAccountMenu>();
  ASSERT_TRUE(menu);
  menu->toggleMenu();
  ASSERT_TRUE(waitFor([&] { return menu->isOpen() && menu->panel() && menu->panel()->isVisible(); }));
  window()->resize(420, 860);
  settledPicture(window(), 200, 3000);
  saveShot(window()->grab().toImage(), QStringLiteral("reach-account-panel-narrowed"));
  EXPECT_FALSE(menu->isOpen());
  EXPECT_FALSE(shown<AccountDropdown>());
  EXPECT_TRUE(shown<AppBottomNavigation>());
}

// A notice that waits for the user (the printer's, after a sale on a phone)
// stands above the bottom tabs, also when the tabs come in after it showed.
TEST_P(WindowReachTest, ANoticeStandsAboveTheBottomTabs) {
  ASSERT_TRUE(open("/invoices", {420, 860}));
  AppSnackBar::show(app(), {.message = QStringLiteral("Configura una impresora antes de imprimir."),
                               .action = SnackBarRequest::Action{QStringLiteral("CONFIGURAR"), [] {}},
                               .durationMs = std::nullopt});
  QWidget* notice = AppSnackBar::current(app());
  ASSERT_TRUE(notice);
  ASSERT_TRUE(open("/dashboard", {420, 860}));
  AppBottomNavigation* tabs = shown<AppBottomNavigation>();
  ASSERT_TRUE(tabs);
  ASSERT_EQ(AppSnackBar::current(app()), notice);
  saveShot(window()->grab().toImage(), QStringLiteral("reach-notice-over-tabs"));
  EXPECT_FALSE(globalBox(notice).intersects(globalBox(tabs)))
      << "the notice ends at " << globalBox(notice).bottom() << ", the tabs start at " << globalBox(tabs).top();
  AppSnackBar::hideCurrent(app());
}

INSTANTIATE_TEST_SUITE_P(LightTheme, WindowReachTest, ::testing::Values(ThemeMode::light),
                         [](const auto&) { return std::string("Light"); });

}  // namespace
}  // namespace tallora::testing
