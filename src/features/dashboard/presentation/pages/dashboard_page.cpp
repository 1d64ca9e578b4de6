/*
 * Lays out the dashboard's home screen and ties it to the session and to the dashboard's result.
 * Showing the page subscribes to the session once and starts the body's watch; a session change
 * goes through showAccount(), which updates the switcher, the header and the body together. Hiding
 * it from within the app ends the body's watch but keeps the session subscription. Every show and
 * resize runs arrange(), which picks the wide or narrow form from the current size.
 */
#include "features/dashboard/presentation/pages/dashboard_page.h"

#include "core/async/detached.h"
#include "core/auth/session_notifier.h"
#include "core/auth/session_providers.h"
#include "core/permissions/role_visibility.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/auth/presentation/widgets/app_account_switcher.h"
#include "features/auth/presentation/widgets/logout_confirmation.h"
#include "features/dashboard/presentation/widgets/dashboard_body.h"
#include "features/dashboard/presentation/widgets/dashboard_ui.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/title_bar/app_page_title_resolver.h"

#include <QPointer>
#include <QRegularExpression>
#include <QShowEvent>

namespace tallora {
namespace {

const QString kFallbackName = QStringLiteral("Usuario");

// Logs out through the confirmation; nothing waits for it.
QCoro::Task<> confirmLogout(QPointer<QWidget> context) {
  // The coroutine runs detached from the click, so it holds the page through a QPointer and ends
  // quietly when the page or its container is missing.
  if (!context) co_return;
  ProviderContainer* container = ProviderScope::maybeOf(context);
  if (!container) co_return;
  co_await LogoutConfirmation::show(context, *container);
}

}  // namespace

DashboardPage::DashboardPage(QWidget* parent)
    : QWidget(parent),
      body_(new DashboardBody(this)),
      appBar_(new AppMobileAppBar({.title = AppPageTitleResolver::resolve(QStringLiteral("/dashboard"), kFallbackName),
                                   .showBackButton = false,
                                   .translucent = true},
                                  systemClock(), this)),
      switcherHome_(new QWidget(this)),
      switcher_(new AppAccountSwitcher(
          kFallbackName, QString(), std::nullopt,
          AppAccountSwitcher::Callbacks{
              .onProfile = [this] { DashboardUi::push(this, QStringLiteral("profile")); },
              .onAddAccount = [this] { DashboardUi::go(this, QStringLiteral("/login?addAccount=true")); },
              .onLogout = [this] { runDetached(confirmLogout(this)); },
          },
          switcherHome_)) {
  setObjectName(QStringLiteral("DashboardPage"));
  switcher_->setObjectName(QStringLiteral("DashboardAccountSwitcher"));
  AppTheme::setThemedStyleSheet(this, DashboardUi::styleSheet());
  AppMobileAppBar::declarePageBar(this, DashboardUi::kNarrowBelow);
  appBar_->setLocationPath(QStringLiteral("/dashboard"));
  // The switcher is created as a child of this holder, and hiding the holder keeps it from showing
  // over the page from there.
  switcherHome_->hide();
  // Starts with nobody signed in: the switcher shows "Usuario" until the session gives a name.
  showAccount(QString(), QString());
  arrange();
}

DashboardPage::~DashboardPage() = default;

bool DashboardPage::isNarrow() const { return DashboardUi::isNarrow(this); }

QString DashboardPage::firstNameOf(const QString& fullName) {
  const QString trimmed = fullName.trimmed();
  if (trimmed.isEmpty()) return kFallbackName;
  // The text is trimmed and not empty here, so the split has at least one part and first() is
  // valid. " Ana María Pérez " gives "Ana", also when several spaces or tabs separate the words.
  return trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).first();
}

void DashboardPage::showAccount(const QString& fullName, const QString& role) {
  // Stored trimmed, because the session listener compares trimmed names to find out whether
  // anything changed.
  fullName_ = fullName.trimmed();
  role_ = role;
  // One switcher for the page's life, told who is signed in: a new one on
  // every change of account would leave the last one behind, hidden.
  switcher_->setDisplayName(fullName_.isEmpty() ? kFallbackName : fullName_, role_);
  appBar_->setSettings({.title = AppPageTitleResolver::resolve(QStringLiteral("/dashboard"), firstNameOf(fullName_)),
                        .actions = {switcher_},
                        .showBackButton = false,
                        .translucent = true});
  body_->setRole(role_);
}

void DashboardPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  arrange();
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  // hideEvent() leaves this subscription alone, so a later show must not add a second one.
  if (!session_.isActive()) {
    session_ = container->listenState(
        sessionProvider,
        [this](const SessionState& state) {
          const QString name = state.session ? state.session->fullName : QString();
          const QString role = state.session ? RoleVisibility::normalize(state.session->role) : QString();
          // Session changes that touch neither the name nor the role are skipped, which spares the
          // header and the body a needless update. The role is compared in its normalized form,
          // the same form that was stored.
          if (name.trimmed() != fullName_ || role != role_) showAccount(name, role);
        },
        true);
  }
  // Runs on each show, since leaving the page has ended the earlier watch. An exception is caught
  // here so that it doesn't escape from a Qt event handler.
  try {
    body_->watch(*container);
  } catch (const std::exception& error) {
    // No usable API client (no configuration): the page stays on its loading view.
    qWarning("[DASHBOARD] %s", error.what());
  }
}

void DashboardPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A minimised window keeps the page; leaving the page lets the result go.
  if (!event->spontaneous()) body_->unwatch();
}

void DashboardPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void DashboardPage::arrange() {
  const bool narrow = isNarrow();
  appBar_->setVisible(narrow);
  // The body fills the whole page in both forms; only the top offset passed to it differs.
  body_->setGeometry(rect());
  // Narrow, the content starts under the translucent header.
  body_->arrange(narrow, narrow ? AppMobileAppBar::kHeight - 10 : kWideTop);
  // The header overlaps the body, so it is raised to stay above it. Its height is fixed and its
  // width follows the page, which is why each resize comes through here.
  if (narrow) {
    appBar_->setGeometry(0, 0, width(), AppMobileAppBar::kHeight);
    appBar_->raise();
  }
}

}  // namespace tallora
