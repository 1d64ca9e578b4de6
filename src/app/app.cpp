#include "app/app.h"

#include "app/desktop_back_navigation.h"
#include "app/reconnect_notice.h"
#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "app/unresolved_sale_resume.h"
#include "core/auth/session_providers.h"
#include "core/auth/tenant_scope.h"
#include "core/lifecycle/app_lifecycle.h"
#include "core/permissions/role_visibility.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/theme/theme_mode_notifier.h"
#include "presentation/widgets/overlay_host.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace tallora {

App::App(ProviderContainer* container, QWidget* parent, const QString& initialLocation)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("App"));
  ProviderScope::bind(this, container_);
  // The foreground state reaches core code through the container's lifecycle.
  QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, container_->read(appLifecycleProvider).get(),
                   &AppLifecycle::setState);
  OverlayHost::mark(this);
  // The theme (the stored mode, read at once) goes on before the first page
  // is built, so no page is styled twice or drawn first in the other theme.
  themeMode_ = container_->read(themeModeProvider)->state().value().value_or(ThemeMode::system);
  applyTheme();
  router_ = createAppRouter([this] { return redirectContext(); }, &RoleVisibility::canAccessRoute, this,
                            initialLocation);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(router_->view());
  new DesktopBackNavigation(router_, this);
  reconnectNotice_ = new ReconnectNotice(this);
  new UnresolvedSaleResume(container_, router_, this);

  subscriptions_.push_back(container_->watch(sessionRevocationMonitorProvider));
  subscriptions_.push_back(container_->watch(tenantScopeProvider));
  subscriptions_.push_back(container_->listenState(
      sessionProvider,
      [this](const SessionState& previous, const SessionState& next) {
        reconnectNotice_->setVisible(next.isRecoveryPending);
        if (!(previous == next)) refreshRoute();
      },
      true));
  subscriptions_.push_back(container_->listenState(
      taxpayerProvider, [this](const TaxpayerState& previous, const TaxpayerState& next) {
        if (!(previous == next)) refreshRoute();
      }));
  subscriptions_.push_back(container_->listenState(
      themeModeProvider, [this](const AsyncValue<ThemeMode>& next) { setThemeMode(next.value().value_or(ThemeMode::system)); },
      true));
}

// The router's view is a child of this view; the router goes first so it never
// outlives the pages it points at.
App::~App() {
  subscriptions_.clear();
  delete router_;
}

void App::setThemeMode(ThemeMode mode) {
  if (mode == themeMode_) return;
  themeMode_ = mode;
  applyTheme();
}

void App::changeEvent(QEvent* event) {
  // The desktop switched between light and dark: follow it in system mode.
  if (event->type() == QEvent::ApplicationPaletteChange && themeMode_ == ThemeMode::system) applyTheme();
  QWidget::changeEvent(event);
}

// A start without a session: the splash page goes on to the onboarding in
// the same turn as it finds none, so the redirect that would send it to the
// login page first waits a turn for it, and the login page is not built and
// dropped on the way. Every other change applies at once.
void App::refreshRoute() {
  const SessionState session = container_->read(sessionProvider)->state();
  const bool signedOutOnSplash = session.isInitialized && !session.isAuthenticated &&
                                 router_->currentRouteLocation().path() == QStringLiteral("/");
  if (!signedOutOnSplash) {
    router_->refresh();
    return;
  }
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    refreshQueued_ = false;
    router_->refresh();
  });
}

RedirectContext App::redirectContext() const {
  const SessionState session = container_->read(sessionProvider)->state();
  const TaxpayerState taxpayer = container_->read(taxpayerProvider)->state();
  return RedirectContext{
      .sessionInitialized = session.isInitialized,
      .authenticated = session.isAuthenticated,
      .switchingAccount = session.isSwitchingAccount,
      .role = session.session ? session.session->normalizedRole() : QString(),
      .taxpayerInitialized = taxpayer.isInitialized,
      .hasTaxpayer = taxpayer.taxpayer.has_value(),
      .requiresConfiguration = taxpayer.requiresConfiguration(),
  };
}

void App::applyTheme() {
  const AppThemeData& theme = AppTheme::forMode(themeMode_);
  // The old look fades out over the new one in 200 ms, so a theme change does not flash.
  if (isVisible() && &AppTheme::themeOf(this) != &theme) crossFadeFromCurrentLook(this, 200);
  AppTheme::apply(this, theme);
}


}  // namespace tallora
