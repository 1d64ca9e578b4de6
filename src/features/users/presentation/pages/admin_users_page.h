#pragma once

#include "core/providers/provider_container.h"
#include "features/users/domain/entities/admin_user.h"
#include "features/users/presentation/notifiers/admin_users_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class QPushButton;
class QStackedWidget;

class QAbstractButton;

namespace tallora {

class AppMobileAppBar;
class TitleBarAction;
class UsersDesktopView;

// The screen of "/administration/users". Only an owner sees the company's
// users (a table from 760 pixels, cards below) and acts on them; any other
// role sees "Acceso restringido". Each action's message shows only while the
// page is still there.
class AdminUsersPage : public QWidget {
  Q_OBJECT

 public:
  explicit AdminUsersPage(QWidget* parent = nullptr);

  bool isNarrow() const;
  QString currentRole() const { return role_; }
  UsersDesktopView* desktopView() const { return desktop_; }
  QPushButton* createButton() const { return fab_; }
  // The narrow bar's reload (the wide list has its own in the title bar).
  QAbstractButton* narrowRefreshButton() const;
  QWidget* currentContent() const;

  void act(const AdminUser& user, const QString& code);
  void openCreate();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> _changeStatus(QPointer<AdminUsersPage> self, std::shared_ptr<AdminUsersNotifier> users,
                                     AdminUser user, QString code);
  static QCoro::Task<> _showCreate(QPointer<AdminUsersPage> self, std::shared_ptr<AdminUsersNotifier> users);
  static QCoro::Task<> _showAssignment(QPointer<AdminUsersPage> self, std::shared_ptr<AdminUsersNotifier> users,
                                       AdminUser user);
  void attach();
  void render();
  void placeCreateButton();
  void snack(const QString& message);

  std::shared_ptr<AdminUsersNotifier> users_;
  ProviderSubscription<std::shared_ptr<AdminUsersNotifier>> listSubscription_;
  Subscription sessionSubscription_;
  QString role_;
  bool lastNarrow_ = false;
  QStackedWidget* stack_;
  AppMobileAppBar* narrowTitle_;
  TitleBarAction* narrowRefresh_;
  QPushButton* fab_;
  UsersDesktopView* desktop_ = nullptr;
};

}  // namespace tallora
