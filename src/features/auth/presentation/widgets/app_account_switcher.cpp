/*
 * Connects the account menu to the session data of the window it sits in. It can be built before
 * it has a window, so it renders once without a provider container and looks for one when shown;
 * from then on a reported account change renders again. The setters take the same path through
 * render, which hands the menu a complete set of inputs. Choices come back as callbacks: an
 * account starts the switch coroutine, the others go to the caller's callbacks or to the defaults
 * made here.
 */
#include "features/auth/presentation/widgets/app_account_switcher.h"

#include "core/async/detached.h"
#include "core/auth/session_providers.h"
#include "core/logging/debug_console.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/auth/presentation/widgets/account_switch.h"
#include "features/auth/presentation/widgets/app_account_menu.h"
#include "features/auth/presentation/widgets/logout_confirmation.h"
#include "presentation/navigation/app_navigator.h"

#include <QHBoxLayout>
#include <QSet>

namespace tallora {

AppAccountSwitcher::AppAccountSwitcher(const QString& displayName, const QString& roleLabel,
                                       std::optional<bool> sidebarExpanded, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), displayName_(displayName), roleLabel_(roleLabel), sidebarExpanded_(sidebarExpanded) {
  setObjectName(QStringLiteral("AppAccountSwitcher"));
  const Callbacks defaults = desktopCallbacks();
  // Each callback is filled in on its own, so a caller can replace just the logout and keep the
  // other two defaults.
  if (!callbacks.onProfile) callbacks.onProfile = defaults.onProfile;
  if (!callbacks.onAddAccount) callbacks.onAddAccount = defaults.onAddAccount;
  if (!callbacks.onLogout) callbacks.onLogout = defaults.onLogout;
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const QPointer<AppAccountSwitcher> self(this);
  // The menu's callback cannot await, so the switch runs detached; the guarded pointer covers a
  // switcher that is already gone.
  menu_ = new AppAccountMenu({}, {.onSelectAccount = [self](const Session& chosen) {
                                    if (self) runDetached(self->switchAccount(chosen));
                                  },
                                  .onAddAccount = callbacks.onAddAccount,
                                  .onLogout = callbacks.onLogout,
                                  .onProfile = callbacks.onProfile},
                             this);
  layout->addWidget(menu_);
  render();
}

AppAccountSwitcher::~AppAccountSwitcher() = default;

AppAccountSwitcher::Callbacks AppAccountSwitcher::desktopCallbacks() {
  const QPointer<AppAccountSwitcher> self(this);
  return {.onProfile = [self] { if (self) self->go(QStringLiteral("/profile")); },
          .onAddAccount = [self] { if (self) self->go(QStringLiteral("/login?addAccount=true")); },
          .onLogout = [self] {
            // Logging out needs the container, so before one is attached this choice does nothing.
            ProviderContainer* container = self ? self->accounts_.container() : nullptr;
            if (container) runDetached(LogoutConfirmation::show(self, *container));
          }};
}

void AppAccountSwitcher::go(const QString& location) {
  if (AppNavigator* router = AppNavigator::of(this)) {
    router->go(location);
  } else {
    // Only the path is logged: "/login?addAccount=true" appears as "/login".
    debugLog(QStringLiteral("[AUTH] Sin enrutador para abrir ") + location.section(u'?', 0, 0));
  }
}

void AppAccountSwitcher::setDisplayName(const QString& displayName, const QString& roleLabel) {
  displayName_ = displayName;
  roleLabel_ = roleLabel;
  render();
}

void AppAccountSwitcher::setSidebarExpanded(std::optional<bool> sidebarExpanded) {
  sidebarExpanded_ = sidebarExpanded;
  render();
}

void AppAccountSwitcher::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Tried again at each showing until a container is found, and not repeated after that.
  if (!accounts_.container()) attach();
}

// The switcher reaches its window's providers once it sits in the window.
void AppAccountSwitcher::attach() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) {
    debugLog(QStringLiteral("[AUTH] El selector de cuentas no tiene contenedor de proveedores"));
    return;
  }
  accounts_.attach(container, [this](SessionAccountsWatch::Change) { render(); });
}

void AppAccountSwitcher::render() {
  menu_->setInputs({.fullName = displayName_,
                    .roleLabel = roleLabel_,
                    .accounts = accountList(accounts_.saved(), accounts_.current()),
                    .currentTenantId = accounts_.current() ? std::optional<QString>(accounts_.current()->tenantId)
                                                           : std::nullopt,
                    .sidebarExpanded = sidebarExpanded_});
}

// Saved tenants A, B and " A " with B active give A and the active B: the third is dropped as a
// repeat, and the active session replaces its saved copy without changing the order.
QList<Session> AppAccountSwitcher::accountList(const QList<Session>& saved, const std::optional<Session>& current) {
  QList<Session> accounts;
  // Grows in step with `accounts`, so an index found here is valid there too.
  QStringList keys;
  for (const Session& account : saved) {
    const QString key = account.tenantId.trimmed();
    if (keys.contains(key)) continue;
    keys << key;
    accounts << account;
  }
  // An active session with a blank tenant id is left out, since it could not be matched to a saved
  // one.
  if (current && !current->tenantId.trimmed().isEmpty()) {
    const qsizetype at = keys.indexOf(current->tenantId.trimmed());
    if (at >= 0) {
      accounts[at] = *current;
    } else {
      accounts << *current;
    }
  }
  return accounts;
}

// Takes its own copy of the account, because the coroutine can outlive the reference the menu
// passed.
QCoro::Task<> AppAccountSwitcher::switchAccount(Session chosen) {
  if (!accounts_.container()) co_return;
  co_await AccountSwitch::run(this, *accounts_.container(), std::move(chosen));
}

}  // namespace tallora
