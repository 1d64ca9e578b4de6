/*
 * Builds the surroundings a sign-in page needs and takes them apart again after the test. SetUp
 * makes a bare window and a provider container whose secure store is the fixture's own; no page
 * exists until the test calls start(), which builds the router and puts its view in the window.
 * Provider overrides and saved sessions therefore belong between SetUp and start(). The tests
 * reach the running pages through the window, the session through the container and the current
 * place through the router.
 */
#pragma once

#include "app/router/app_router.h"
#include "core/auth/session_providers.h"
#include "core/providers/provider_container.h"
#include "core/storage/storage_providers.h"
#include "features/auth/presentation/pages/login_page.h"
#include "support/manual_clock.h"
#include "support/sandbox_sessions.h"
#include "signin_fixture.h"
#include "widget_helpers.h"

#include <QLabel>

namespace tallora::testing {

// A window like the app's: its own provider container over an in-memory
// secure store and the sandbox, and a router with the sign-in page, a splash
// stand-in at "/" and a dashboard stand-in.
class AppFixture : public SigninFixture {
 protected:
  void SetUp() override {
    SigninFixture::SetUp();
    window = std::make_unique<QWidget>();
    // Nothing here deletes the container: it is handed the window, so treat the pointer as dead
    // once TearDown has reset the window.
    container = new ProviderContainer(window.get());
    container->overrideProvider(secureStorageProvider, [this](Ref&) { return storage; });
  }
  void TearDown() override {
    // The window goes first, while the router behind its view still exists. Objects released with
    // deleteLater() are then flushed by hand, since no event loop runs here to do it, and before
    // the base fixture takes down what they may use.
    window.reset();
    router.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SigninFixture::TearDown();
  }

  // Opens the window at `location` (also on a full route table of one's own).
  void start(const QString& location, RouteTable table = {}) {
    if (table.routes.isEmpty()) table.routes = defaultRoutes();
    AppRouter::Options options;
    options.initialLocation = location;
    router = std::make_unique<AppRouter>(std::move(table), std::move(options));
    hosted = themedWindowInto(window.get(), router->view());
  }

  QList<RouteDefinition> defaultRoutes() {
    const auto standIn = [](const QString& name) {
      return [name](const RouteState&) {
        auto* label = new QLabel(name);
        label->setObjectName(name);
        return label;
      };
    };
    return {
        {"splash", "/", standIn("SplashStandIn"), {}},
        {"login", "/login",
         [this](const RouteState& state) {
           // Only the exact text "true" counts: "/login?addAccount=1" opens the page as if the
           // parameter were absent.
           return new LoginPage(state.queryParameter("addAccount") == QStringLiteral("true"), clock);
         },
         {}},
        {"dashboard", "/dashboard", standIn("DashboardStandIn"), {}},
        {"onboarding", "/onboarding", standIn("OnboardingStandIn"), {}},
    };
  }

  Session sessionOf(const QString& userId, const QString& tenantId, const QString& fullName,
                    const QString& role = QStringLiteral("OWNER")) {
    return sandboxSession(*sandbox, userId, tenantId, fullName, role);
  }

  std::shared_ptr<SessionNotifier> session() { return container->read(sessionProvider); }
  LoginPage* loginPage() const { return window->findChild<LoginPage*>(); }
  QString location() const { return router->currentLocation(); }

  ManualClock clock;
  std::unique_ptr<QWidget> window;
  ProviderContainer* container = nullptr;
  std::unique_ptr<AppRouter> router;
  QWidget* hosted = nullptr;
};

}  // namespace tallora::testing
