#pragma once

#include "core/providers/provider_subscription.h"

#include "presentation/theme/theme_roles.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

#include <QMenu>

namespace tallora {

// The signed-in company's environment as a coloured pill. For the company's
// owner the pill opens a menu that switches to the other environment through
// the taxpayer notifier; a switch that ends in an error tells the user so.
class TaxpayerEnvironmentBadge : public QWidget {
  Q_OBJECT

 public:
  explicit TaxpayerEnvironmentBadge(QWidget* parent = nullptr);

  // The normalised environment shown, empty while nothing is shown.
  QString environment() const { return environment_; }
  bool isInteractive() const { return owner_; }
  bool isSwitching() const { return switching_; }
  // The owner's menu, built each time it opens (open only while it shows).
  QMenu* openMenu() const { return menu_; }
  // Builds the owner's menu without showing it (none for anyone else or while switching).
  QMenu* buildMenu();

  static ColorRole colorOf(const QString& normalizedEnvironment);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void attach();
  void render();
  void openOwnerMenu();
  void requestSwitch();

  Subscription taxpayerSubscription_;
  Subscription sessionSubscription_;
  bool attached_ = false;
  std::optional<QString> rawEnvironment_;
  QString environment_;
  bool owner_ = false;
  bool switching_ = false;
  bool switchStarted_ = false;
  QPointer<QMenu> menu_;
};

}  // namespace tallora
