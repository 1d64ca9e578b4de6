/*
 * Sets the sidebar beside a frame holding the pages and keeps the title, actions, role and account
 * name in step with the route and session. Route, session and page-action changes, and a switch
 * between wide and narrow, lead to refresh(), which works these out again from the router and the
 * provider container. Until a container is found there is no session and there are no page
 * actions. The narrow form hides the sidebar and title bar and uses an app bar and a bottom bar
 * instead; both are placed by hand, outside the row's layout.
 */
#include "presentation/shell/desktop_app_layout.h"

#include "core/auth/session_providers.h"
#include "core/permissions/role_visibility.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "presentation/navigation/app_bottom_navigation_config.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/navigation/sidebar/app_sidebar.h"
#include "presentation/shell/app_bottom_navigation.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/shell/desktop_content_frame.h"
#include "presentation/theme/app_theme.h"
#include "presentation/title_bar/app_page_title_resolver.h"
#include "presentation/title_bar/app_title_bar.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

namespace tallora {
namespace {

const QString kFallbackName = QStringLiteral("Usuario");
constexpr int kListPageInset = 64;

// Paths are matched whole: "/products" is a list page, "/products/12" is not.
const QSet<QString>& listPages() {
  static const QSet<QString> pages{
      QStringLiteral("/taxes"),           QStringLiteral("/categories"),
      QStringLiteral("/products"),        QStringLiteral("/invoices"),
      QStringLiteral("/credit-notes"),    QStringLiteral("/debit-notes"),
      QStringLiteral("/purchase-settlements"), QStringLiteral("/remission-guides"),
      QStringLiteral("/withholdings"),    QStringLiteral("/customers"),
      QStringLiteral("/administration/users"),
  };
  return pages;
}

}  // namespace

DesktopAppLayout::DesktopAppLayout(AppNavigator& router, QWidget* branches,
                                   const SidebarAccountControlFactory& accountControl, QWidget* parent)
    : QWidget(parent), router_(&router), shownName_(displayName(std::nullopt)) {
  setObjectName(QStringLiteral("DesktopAppLayout"));
  // The control is built with the same name and role that refresh() later compares against, so it
  // is told again only when one of them differs.
  if (accountControl) account_ = accountControl(shownName_, shownRole_, sidebarExpanded_);
  sidebar_ = new AppSidebar(
      sidebarExpanded_, QString(), QString(), account_.widget,
      [this](const AppNavigationItem& item) {
        // A parent of other entries opens in the sidebar; only a page is navigated to.
        if (item.route && router_) router_->go(*item.route);
      },
      [this] {
        if (router_) router_->go(QStringLiteral("/settings"));
      },
      this);
  titleBar_ = new AppTitleBar([this] { toggleSidebar(); });
  branches->setAutoFillBackground(false);
  contentFrame_ = new DesktopContentFrame(branches, titleBar_, 0, this);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(sidebar_);
  row->addWidget(contentFrame_, 1);

  // A child of the content frame but in no layout: updateNarrowBar() gives it its place. While it
  // stays hidden it has not built its buttons and field.
  narrowBar_ = new AppMobileAppBar({}, systemClock(), contentFrame_);
  narrowBar_->setObjectName(QStringLiteral("ShellNarrowAppBar"));
  narrowBar_->hide();

  connect(&router, &AppNavigator::locationChanged, this, &DesktopAppLayout::refresh);
  // The signal reports only later changes, so the starting location is read here.
  refresh();
}

void DesktopAppLayout::ensureNarrowParts() {
  // bottomNavigation_ also marks the parts as made. It and both slots are set before the fill
  // callback runs, so a callback that asks for them through the accessors gets them and does not
  // start a second build. If the router is gone before the first build, the accessors return null.
  if (bottomNavigation_ || !router_) return;
  bottomNavigation_ = new AppBottomNavigation(*router_, this);
  bottomNavigation_->hide();
  for (QWidget** slot : {&narrowEnvironmentSlot_, &narrowRemainingSlot_}) {
    *slot = new QWidget(this);
    (new QHBoxLayout(*slot))->setContentsMargins(0, 0, 4, 0);
    (*slot)->hide();
  }
  narrowEnvironmentSlot_->setObjectName(QStringLiteral("NarrowEnvironmentBadgeSlot"));
  narrowRemainingSlot_->setObjectName(QStringLiteral("NarrowRemainingDocumentsSlot"));
  if (fillNarrowParts_) fillNarrowParts_();
  updateBottomNavigation();
}

void DesktopAppLayout::whenNarrowPartsMade(std::function<void()> fill) {
  fillNarrowParts_ = std::move(fill);
  // Parts that already exist are filled at once; otherwise the callback waits for
  // ensureNarrowParts().
  if (bottomNavigation_ && fillNarrowParts_) fillNarrowParts_();
}

AppBottomNavigation* DesktopAppLayout::bottomNavigation() {
  ensureNarrowParts();
  return bottomNavigation_;
}

QWidget* DesktopAppLayout::narrowEnvironmentBadgeSlot() {
  ensureNarrowParts();
  return narrowEnvironmentSlot_;
}

QWidget* DesktopAppLayout::narrowRemainingDocumentsSlot() {
  ensureNarrowParts();
  return narrowRemainingSlot_;
}

// The router may build the shell before its view joins the window that holds
// the container (a start-up redirect straight to a private page); the layout
// finds the container as soon as it can.
void DesktopAppLayout::bindContainer() {
  // Each refresh() tries again until a container is found. From then on this returns early, so the
  // two listeners are added once.
  if (container_ || !router_) return;
  container_ = ProviderScope::maybeOf(router_->view());
  if (!container_) return;
  subscriptions_.push_back(container_->listenState(sessionProvider, [this](const SessionState&) { refresh(); }));
  subscriptions_.push_back(container_->listenState(pageActionsProvider, [this](const PageActionsTop&) { refresh(); }));
}

void DesktopAppLayout::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Being shown is another chance to find the container if earlier tries failed.
  if (!container_) refresh();
}

// Painted rather than filled from the palette: the style sheet gives styled
// widgets the style's own window colour, not the theme's.
void DesktopAppLayout::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), AppTheme::themeOf(this).pageBackground);
}

// "  Ana María López" gives "Ana"; no session or a blank name gives the fallback. The page title
// uses this, while the account control gets the full displayName().
QString DesktopAppLayout::firstName(const std::optional<Session>& session) {
  const QString name = session ? session->fullName.trimmed() : QString();
  const QStringList words = name.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  return words.isEmpty() ? kFallbackName : words.first();
}

QString DesktopAppLayout::displayName(const std::optional<Session>& session) {
  const QString name = session ? session->fullName.trimmed() : QString();
  return name.isEmpty() ? kFallbackName : name;
}

bool DesktopAppLayout::isListPage(const QString& locationPath) { return listPages().contains(locationPath); }

QList<QWidget*> DesktopAppLayout::shownActions(const PageActionsTop& top, const QString& activePagePath) {
  QList<QWidget*> actions;
  // Actions registered for another route are left out, so one page's buttons do not appear under
  // another page's title.
  if (!top || top->routePath != activePagePath) return actions;
  for (const QPointer<QWidget>& action : top->actions) {
    // The pointers become null when a page deletes its action; those are skipped.
    if (action) actions.append(action);
  }
  return actions;
}

void DesktopAppLayout::refresh() {
  if (!router_) return;
  // Comes before the session is read, because currentSession() looks in the container. Without
  // one, the role is empty and the name is the fallback.
  bindContainer();
  const std::optional<Session> session = currentSession();
  const QString role = session ? RoleVisibility::normalize(session->role) : QString();
  const QString locationPath = router_->currentRouteLocation().path();
  const QString activePath = activePagePath(*router_);
  const bool listPage = isListPage(locationPath);
  const bool homePage = activePath == QStringLiteral("/dashboard") || activePath == QStringLiteral("/my-company");

  sidebar_->setRole(role);
  sidebar_->setLocationPath(locationPath);
  if (displayName(session) != shownName_ || role != shownRole_) {
    shownName_ = displayName(session);
    shownRole_ = role;
    if (account_.showAccount) account_.showAccount(shownName_, shownRole_);
  }

  narrowTitle_ = AppPageTitleResolver::resolve(locationPath, firstName(session));
  titleBar_->setTitle(narrowTitle_);
  titleBar_->setListPage(listPage);
  titleBar_->setShowEnvironmentBadge(homePage);
  titleBar_->setShowAssistant(homePage);
  pageActions_ = shownActions(container_ ? container_->read(pageActionsProvider)->state() : PageActionsTop(), activePath);
  homePage_ = homePage;
  listPage_ = listPage;
  dashboard_ = locationPath == QStringLiteral("/dashboard");
  // The page's actions stand in one bar at a time: the one losing them gives them back first.
  if (narrow_) {
    // The narrow slots must exist before updateNarrowBar() adds them to the bar's actions.
    ensureNarrowParts();
    titleBar_->setActions({});
  }
  updateNarrowBar();
  // On the wide layout updateNarrowBar() has just given the narrow bar empty settings, so the
  // title bar can now take the actions.
  if (!narrow_) titleBar_->setActions(pageActions_);

  updateBottomNavigation();
}

std::optional<Session> DesktopAppLayout::currentSession() const {
  return container_ ? container_->read(sessionProvider)->state().session : std::optional<Session>();
}

void DesktopAppLayout::updateBottomNavigation() {
  if (!bottomNavigation_ || !router_) return;
  const std::optional<Session> session = currentSession();
  bottomNavigation_->setRole(session ? RoleVisibility::normalize(session->role) : QString());
  bottomNavigation_->setCurrentBranch(router_->currentBranchIndex());
  // Being narrow is not enough: the route must also be one the configuration lists for the bottom
  // bar.
  bottomNavigation_->setVisible(
      narrow_ && AppBottomNavigationConfig::isBottomNavigationRoute(router_->currentRouteLocation().path()));
  placeBottomNavigation();
}

void DesktopAppLayout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The bottom bar is in no layout, so it has to follow each new size here. The narrow bar is too,
  // and its update also asks again whether the page shows its own header at this window width.
  placeBottomNavigation();
  if (narrow_) updateNarrowBar();
}

QWidget* DesktopAppLayout::currentPage() const {
  if (!router_) return nullptr;
  const QList<QWidget*> pages = router_->branchPages(router_->currentBranchIndex());
  // The last page of the current branch counts as the one in view. An empty branch gives null,
  // which showsOwnBar() answers with false.
  return pages.isEmpty() ? nullptr : pages.last();
}

// Below the breakpoint the title bar gives way to the narrow bar, unless the
// page shows its own at this width.
void DesktopAppLayout::updateNarrowBar() {
  // A page that declared 1200 has its own bar in a window of 1000 px and none at 1200 px; a page
  // that declared nothing never does.
  const bool shown = narrow_ && !AppMobileAppBar::showsOwnBar(currentPage(), window()->width());
  AppMobileAppBar::Settings settings;
  if (shown) {
    settings.title = narrowTitle_;
    settings.actions = pageActions_;
    if (!dashboard_) settings.actions << narrowRemainingSlot_;
    if (homePage_) settings.actions << narrowEnvironmentSlot_;
    settings.translucent = true;
    // The callbacks hold a guarded pointer, so a back press after the router is destroyed does
    // nothing.
    const QPointer<AppNavigator> router(router_);
    settings.canPop = [router] { return router && AppNavigator::canGoBack(*router); };
    settings.pop = [router] {
      if (router) AppNavigator::goBack(*router);
    };
  }
  // Also done when the bar is not shown: the empty settings make it let go of the page's actions.
  narrowBar_->setSettings(std::move(settings));
  if (router_) narrowBar_->setLocationPath(router_->currentRouteLocation().path());
  // setNarrow() hides the sidebar just before this, and the content frame widens only when the row
  // is laid out again, so the narrow case takes the layout's own width.
  narrowBar_->setGeometry(0, 0, narrow_ ? width() : contentFrame_->width(), AppMobileAppBar::kHeight);
  narrowBar_->setVisible(shown);
  if (shown) narrowBar_->raise();
  // A page that keeps its own header on the wide layout starts below the title
  // bar instead of running under it, so that header is never hidden.
  const bool ownHeader = AppMobileAppBar::showsOwnBar(currentPage(), window()->width());
  // A list page gets its own inset even if it also has a header; other pages with a header start
  // at the title bar's height, and the rest at 0.
  const int wideInset = listPage_ ? kListPageInset : ownHeader ? AppTitleBar::kHeight : 0;
  // There the title bar keeps the window's caption buttons; on the narrow
  // layout the page's header is the top edge and carries them.
  if (ownHeader) {
    // currentPage() cannot be null here, since ownHeader is false without a page.
    for (AppMobileAppBar* bar : currentPage()->findChildren<AppMobileAppBar*>()) bar->setWindowButtonsShown(narrow_);
  }
  // On the narrow layout only a list page under the shell's bar is pushed down, by 56 px. Other
  // pages start at 0 and run under the bar.
  contentFrame_->setTopInset(narrow_ ? (shown && listPage_ ? AppMobileAppBar::kHeight : 0) : wideInset);
}

// Over the page's lower edge: the page runs on under the translucent bar.
void DesktopAppLayout::placeBottomNavigation() {
  if (!bottomNavigation_) return;
  // In a layout 800 px high the 68 px bar starts at 732. It is raised each time so that it stays
  // above the content frame.
  bottomNavigation_->setGeometry(0, height() - AppBottomNavigation::kHeight, width(), AppBottomNavigation::kHeight);
  bottomNavigation_->raise();
}

void DesktopAppLayout::toggleSidebar() {
  // Flipped first, so the sidebar, title bar, account control and listeners are all given the new
  // state.
  sidebarExpanded_ = !sidebarExpanded_;
  sidebar_->setExpanded(sidebarExpanded_);
  titleBar_->setSidebarExpanded(sidebarExpanded_);
  if (account_.setSidebarExpanded) account_.setSidebarExpanded(sidebarExpanded_);
  emit sidebarExpandedChanged(sidebarExpanded_);
}

QWidget* DesktopAppLayout::remainingDocumentsSlot() const { return sidebar_->remainingDocumentsSlot(); }

QWidget* DesktopAppLayout::environmentBadgeSlot() const { return titleBar_->environmentBadgeSlot(); }

void DesktopAppLayout::setNarrow(bool narrow) {
  // The shell calls this on each resize, so the work below is done only when the breakpoint is
  // crossed.
  if (narrow_ == narrow) return;
  narrow_ = narrow;
  sidebar_->setVisible(!narrow);
  titleBar_->setVisible(!narrow);
  // Runs last because refresh() reads narrow_ to decide which bar holds the page's actions.
  refresh();
}

}  // namespace tallora
