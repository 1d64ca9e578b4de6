#pragma once

#include "core/providers/provider_subscription.h"

#include <QWidget>

namespace tallora {

class AppAccountSwitcher;
class AppMobileAppBar;
class DashboardBody;

// The home screen of "/dashboard". Wide, the body alone under the shell's
// title bar; narrow, the body runs under its own translucent header, which
// greets the user and holds the account switcher. It watches the dashboard's
// result while it is shown, so leaving the page stops the periodic reload.
class DashboardPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWideTop = 76;

  explicit DashboardPage(QWidget* parent = nullptr);
  ~DashboardPage() override;

  DashboardBody* body() const { return body_; }
  AppMobileAppBar* appBar() const { return appBar_; }
  bool isNarrow() const;

  // "Usuario" for an empty name, else its first word.
  static QString firstNameOf(const QString& fullName);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange();
  void showAccount(const QString& fullName, const QString& role);

  DashboardBody* body_;
  AppMobileAppBar* appBar_;
  QWidget* switcherHome_;
  AppAccountSwitcher* switcher_;
  Subscription session_;
  QString fullName_;
  QString role_;
};

}  // namespace tallora
