#pragma once

#include "core/providers/provider_subscription.h"
#include "presentation/theme/theme_mode_notifier.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>

class QLabel;

namespace tallora {

// One theme choice: icon, title and subtitle, and a selection mark at the end.
class ThemeModeTile : public QAbstractButton {
  Q_OBJECT

 public:
  ThemeModeTile(ThemeMode mode, const QString& title, const QString& subtitle, char16_t icon, QWidget* parent = nullptr);

  ThemeMode mode() const { return mode_; }
  void setCurrent(bool current);
  bool isCurrent() const { return current_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ThemeMode mode_;
  char16_t icon_;
  bool current_ = false;
  QLabel* iconLabel_;
  QLabel* title_;
  QLabel* mark_;
};

// The "Apariencia" section: system, light or dark theme, applied at once and stored.
class AppearanceSettingsCard : public QWidget {
  Q_OBJECT

 public:
  explicit AppearanceSettingsCard(QWidget* parent = nullptr);

  QList<ThemeModeTile*> tiles() const { return tiles_; }
  QLabel* errorLabel() const { return error_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void render(const AsyncValue<ThemeMode>& state);

  QList<ThemeModeTile*> tiles_;
  QLabel* error_;
  ProviderSubscription<std::shared_ptr<ThemeModeNotifier>> subscription_;
};

}  // namespace tallora
