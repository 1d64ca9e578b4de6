#pragma once

#include "app/router/app_redirect.h"
#include "presentation/theme/theme_mode.h"

#include <QWidget>

namespace tallora {

class AppRouter;
class ProviderContainer;

// The application root view of the main window: the router's content with the
// desktop's back navigation, in the light or dark theme of the chosen mode.
class App : public QWidget {
  Q_OBJECT

 public:
  explicit App(ProviderContainer* container, QWidget* parent = nullptr);
  ~App() override;

  AppRouter* router() const { return router_; }
  ThemeMode themeMode() const { return themeMode_; }
  void setThemeMode(ThemeMode mode);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  RedirectContext redirectContext() const;
  void applyTheme();

  ProviderContainer* container_;
  AppRouter* router_;
  ThemeMode themeMode_ = ThemeMode::system;
};

}  // namespace tallora
