#include "app/app.h"

#include "app/desktop_back_navigation.h"
#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "core/providers/provider_container.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/overlay_host.h"

#include <QEvent>
#include <QVBoxLayout>

namespace tallora {

App::App(ProviderContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("App"));
  OverlayHost::mark(this);
  router_ = createAppRouter([this] { return redirectContext(); }, RouteAccessRule(), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(router_->view());
  new DesktopBackNavigation(router_, this);
  applyTheme();
}

// The router's view is a child of this view; the router goes first so it never
// outlives the pages it points at.
App::~App() { delete router_; }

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

// Until the session and the taxpayer are read from the provider container,
// neither is initialised: every location waits on the splash page.
RedirectContext App::redirectContext() const { return RedirectContext{}; }

void App::applyTheme() { AppTheme::apply(this, AppTheme::forMode(themeMode_)); }

}  // namespace tallora
