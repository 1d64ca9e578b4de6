#pragma once

#include "app/router/app_redirect.h"
#include "core/providers/provider_subscription.h"
#include "presentation/theme/theme_mode.h"

#include <QWidget>

namespace tallora {

class AppRouter;
class ProviderContainer;
class ReconnectNotice;

// The application root view of the main window: the router's content with the
// desktop's back navigation, in the light or dark theme of the chosen mode.
// It keeps the session's revocation monitor and the tenant scope alive, re-runs
// the router's redirect when the session or the company changes, and shows the
// reconnect notice while a token renewal is being retried.
class App : public QWidget {
  Q_OBJECT

 public:
  // `initialLocation` is where the window opens: the splash, or the page of a
  // link the program was opened with.
  explicit App(ProviderContainer* container, QWidget* parent = nullptr,
               const QString& initialLocation = QStringLiteral("/"));
  ~App() override;

  AppRouter* router() const { return router_; }
  ThemeMode themeMode() const { return themeMode_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  RedirectContext redirectContext() const;
  void refreshRoute();
  void setThemeMode(ThemeMode mode);
  void applyTheme();

  ProviderContainer* container_;
  AppRouter* router_;
  ReconnectNotice* reconnectNotice_;
  ThemeMode themeMode_ = ThemeMode::system;
  bool refreshQueued_ = false;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tallora
