#pragma once

#include "core/auth/session.h"
#include "core/auth/session_accounts_watch.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tallora {

class AppAccountMenu;
class ProviderContainer;

// Who is signed in and the way to another saved company account, for the
// sidebar and the narrow app bar. It hands the saved accounts and the active
// one to the account menu and runs the switch the menu reports: identity
// check, then the new company is loaded under the staged account, which
// becomes the session only when its company loaded; otherwise it is dropped
// and the current account stays.
//
//   auto* switcher = new AppAccountSwitcher(name, session.normalizedRole(), /*sidebarExpanded=*/true);
//   titleBar->layout()->addWidget(switcher);
class AppAccountSwitcher : public QWidget {
  Q_OBJECT

 public:
  struct Callbacks {
    std::function<void()> onProfile;
    std::function<void()> onAddAccount;
    std::function<void()> onLogout;
  };

  // `sidebarExpanded`: none in an app bar, true or false in the expanded or
  // collapsed sidebar. Without callbacks the desktop's own are used: go to
  // "/profile", go to "/login?addAccount=true", and the logout confirmation.
  AppAccountSwitcher(const QString& displayName, const QString& roleLabel, std::optional<bool> sidebarExpanded,
                     Callbacks callbacks = {}, QWidget* parent = nullptr);
  ~AppAccountSwitcher() override;

  AppAccountMenu* menu() const { return menu_; }
  void setDisplayName(const QString& displayName, const QString& roleLabel);
  void setSidebarExpanded(std::optional<bool> sidebarExpanded);

  // The saved accounts once per trimmed tenant id (the first of each wins),
  // with the active session in its tenant's place or, when not saved, last.
  static QList<Session> accountList(const QList<Session>& saved, const std::optional<Session>& current);

  // Switches to `chosen`; ends when the switch has ended. Nothing happens for
  // the active account, or when the identity check is not passed.
  QCoro::Task<> switchAccount(Session chosen);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Callbacks desktopCallbacks();
  void attach();
  void render();
  void go(const QString& location);

  QString displayName_;
  QString roleLabel_;
  std::optional<bool> sidebarExpanded_;
  AppAccountMenu* menu_ = nullptr;
  SessionAccountsWatch accounts_;
};

}  // namespace tallora
