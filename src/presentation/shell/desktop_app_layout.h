#pragma once

#include "core/providers/provider_subscription.h"
#include "presentation/title_bar/page_actions.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tallora {

class AppBottomNavigation;
class AppMobileAppBar;
class AppNavigator;
class AppSidebar;
class AppTitleBar;
class DesktopContentFrame;
class ProviderContainer;
struct Session;

// The account control at the foot of the sidebar. Whoever builds the shell
// hands it in (the app's route table gives the account switcher), so the shared
// shell knows no feature's widget.
struct SidebarAccountControl {
  QWidget* widget = nullptr;
  // Shows who is signed in: the display name and the role code.
  std::function<void(const QString& displayName, const QString& roleLabel)> showAccount;
  std::function<void(bool sidebarExpanded)> setSidebarExpanded;
};
// Builds the control for the first display name, role code and sidebar state.
using SidebarAccountControlFactory =
    std::function<SidebarAccountControl(const QString& displayName, const QString& roleLabel, bool sidebarExpanded)>;

// The private pages' frame on the desktop: the sidebar on the left, and the
// current branch's page under the title bar on the right. It knows the user,
// picks the page title and the page actions for the location, and turns the
// sidebar's choices into navigation. It follows the router's location, the
// session and the registered page actions.
class DesktopAppLayout : public QWidget {
  Q_OBJECT

 public:
  DesktopAppLayout(AppNavigator& router, QWidget* branches, const SidebarAccountControlFactory& accountControl,
                   QWidget* parent = nullptr);

  // Below the shell's breakpoint: the page fills the layout, without sidebar
  // or title bar, and the four top-level sections carry the bottom tabs. The
  // same layout serves both sides, so the sidebar's expanded choice survives
  // crossing the breakpoint.
  void setNarrow(bool narrow);
  bool isNarrow() const { return narrow_; }
  bool isSidebarExpanded() const { return sidebarExpanded_; }

  AppSidebar* sidebar() const { return sidebar_; }
  // Where the wiring puts the widgets of features: the remaining-documents
  // badge in the sidebar and the environment badge in the title bar.
  QWidget* remainingDocumentsSlot() const;
  QWidget* environmentBadgeSlot() const;
  // The narrow bar's places for the same badges: the environment on the home
  // pages, the remaining documents wherever the sidebar would show them.
  QWidget* narrowEnvironmentBadgeSlot();
  QWidget* narrowRemainingDocumentsSlot();
  AppTitleBar* titleBar() const { return titleBar_; }
  QWidget* accountControl() const { return account_.widget; }
  DesktopContentFrame* contentFrame() const { return contentFrame_; }
  // The narrow layout's tabs, shown only on the four top-level sections.
  AppBottomNavigation* bottomNavigation();
  // The narrow layout's own parts (the tabs, the badges' slots) are made the
  // first time the window is narrow or one of them is asked for: a window
  // kept wide never holds them. `fill` puts the features' widgets into them
  // then, or at once when they are made already.
  void whenNarrowPartsMade(std::function<void()> fill);
  // The narrow layout's header in place of the title bar, over pages that do
  // not bring an app bar of their own at the window's width: the page title,
  // the back button, the page's actions and the company's badges.
  AppMobileAppBar* narrowBar() const { return narrowBar_; }

  // The first word of the full name, "Usuario" when there is none.
  static QString firstName(const std::optional<Session>& session);
  // The trimmed full name, "Usuario" when there is none.
  static QString displayName(const std::optional<Session>& session);
  static bool isListPage(const QString& locationPath);
  // What the title bar shows for the page on top: the top registration, only when it is that page's.
  static QList<QWidget*> shownActions(const PageActionsTop& top, const QString& activePagePath);

 signals:
  void sidebarExpandedChanged(bool expanded);

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ensureNarrowParts();
  std::optional<Session> currentSession() const;
  void updateBottomNavigation();
  void placeBottomNavigation();
  void updateNarrowBar();
  QWidget* currentPage() const;
  void bindContainer();
  void refresh();
  void toggleSidebar();

  QPointer<AppNavigator> router_;
  QPointer<ProviderContainer> container_;
  bool sidebarExpanded_ = true;
  bool narrow_ = false;
  AppSidebar* sidebar_;
  AppTitleBar* titleBar_;
  DesktopContentFrame* contentFrame_;
  SidebarAccountControl account_;
  QString shownName_;
  QString shownRole_;
  AppBottomNavigation* bottomNavigation_ = nullptr;
  AppMobileAppBar* narrowBar_ = nullptr;
  QWidget* narrowEnvironmentSlot_ = nullptr;
  QWidget* narrowRemainingSlot_ = nullptr;
  std::function<void()> fillNarrowParts_;
  QList<QWidget*> pageActions_;
  QString narrowTitle_;
  bool homePage_ = false;
  bool listPage_ = false;
  bool dashboard_ = false;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tallora
