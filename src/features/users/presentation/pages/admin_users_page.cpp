/*
 * Shows the user administration and turns its clicks into notifier calls. The first show attaches
 * the page to the provider container; from then on a change of session, of list state or across
 * the narrow limit runs `render`, which replaces the whole content. Row and card actions go
 * through `act` to `_changeStatus`, which asks, sends and reports. The coroutines are static and
 * take a `QPointer` to the page plus a shared notifier, so a request can finish after the page is
 * gone.
 */
#include "features/users/presentation/pages/admin_users_page.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/auth/session_providers.h"
#include "core/network/user_message.h"
#include "core/permissions/role_visibility.h"
#include "core/providers/provider_scope.h"
#include "features/users/presentation/providers/admin_users_providers.h"
#include "features/users/presentation/views/users_desktop_view.h"
#include "features/users/presentation/widgets/create_user_form.h"
#include "features/users/presentation/widgets/emission_assignment_form.h"
#include "features/users/presentation/widgets/user_card.h"
#include "features/users/presentation/widgets/user_form_frame.h"
#include "features/users/presentation/widgets/user_status_dialog.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/app_snack_bar.h"
#include "presentation/widgets/load_state_view.h"

#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tallora {
namespace {

QWidget* centredProgress() {
  auto* view = new LoadStateView;
  view->setObjectName(QStringLiteral("UsersLoading"));
  return view;
}

QWidget* notice(char16_t icon, const QString& title, const QString& message) {
  auto* view = new LoadStateView;
  view->showEmpty(icon, title, message);
  return view;
}

QWidget* failure(const QString& message, std::function<void()> retry) {
  auto* view = new LoadStateView;
  view->setFailureIcon(MaterialIcons::cloudOff);
  view->showFailure(QStringLiteral("No se pudieron cargar los usuarios"), message, std::move(retry));
  return view;
}

}  // namespace

// Builds only the fixed frame: bar, content stack and floating button. The bar and the button stay
// hidden until `render` knows the width and the role.
AdminUsersPage::AdminUsersPage(QWidget* parent)
    : QWidget(parent),
      stack_(new QStackedWidget(this)),
      narrowTitle_(new AppMobileAppBar({.title = QStringLiteral("Usuarios y accesos")}, systemClock(), this)),
      narrowRefresh_(new TitleBarAction(MaterialIcons::refresh, QStringLiteral("Actualizar usuarios"), this)),
      fab_(new QPushButton(QStringLiteral("Agregar usuario"), this)) {
  setObjectName(QStringLiteral("AdminUsersPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  AppMobileAppBar::declarePageBar(this, UserFormFrame::kNarrowWidth);
  narrowRefresh_->setObjectName(QStringLiteral("UsersNarrowRefreshButton"));
  connect(narrowRefresh_, &QAbstractButton::clicked, this, [this] {
    // `users_` is null until `attach` succeeds, so a click before that does nothing.
    if (users_) runDetached(users_->refresh());
  });
  // `narrowRefresh_` is initialised after the bar, so the bar gets a title alone in the
  // initialiser list and its button here.
  narrowTitle_->setSettings({.title = QStringLiteral("Usuarios y accesos"),
                             .actions = {narrowRefresh_},
                             .canPop = AppNavigator::canPopFrom(this),
                             .pop = AppNavigator::popFrom(this)});
  narrowTitle_->setLocationPath(QStringLiteral("/administration/users"));
  narrowTitle_->hide();
  column->addWidget(narrowTitle_);
  column->addWidget(stack_);
  fab_->setObjectName(QStringLiteral("AdminUsersCreateFab"));
  fab_->setIcon(MaterialIcons::icon(MaterialIcons::personAdd, ColorRole::onAccent));
  AppTheme::setThemedStyleSheet(fab_, QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; font-weight: 600;"
                                                     " border-radius: 28px; padding: 0 20px; }"));
  fab_->setFixedHeight(56);
  fab_->hide();
  connect(fab_, &QPushButton::clicked, this, &AdminUsersPage::openCreate);
}

void AdminUsersPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // While no container is found or the first read fails, `users_` stays null and the next show
  // tries again.
  if (!users_) attach();
}

void AdminUsersPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Rebuilds only when the width crosses the limit. Rendering on each resize would throw away the
  // search text and the scroll position; the floating button still has to be moved each time.
  if (users_ && isNarrow() != lastNarrow_) render();
  placeCreateButton();
}

// Measures the whole window, not this page. A width equal to the limit already counts as wide.
bool AdminUsersPage::isNarrow() const { return window()->width() < UserFormFrame::kNarrowWidth; }

QAbstractButton* AdminUsersPage::narrowRefreshButton() const { return narrowRefresh_; }

QWidget* AdminUsersPage::currentContent() const { return stack_->currentWidget(); }

// The button is in no layout, so it is placed by hand 16 pixels from the right and bottom edges.
// On a page of 400 by 800 a button 180 wide and 56 high lands at x = 204, y = 728. Raising it
// keeps it above the stack it overlaps.
void AdminUsersPage::placeCreateButton() {
  fab_->adjustSize();
  fab_->move(width() - fab_->width() - 16, height() - fab_->height() - 16);
  fab_->raise();
}

// Subscribes to the session and the list, then draws once. A callback that arrives before `users_`
// is set ends early in `render`.
void AdminUsersPage::attach() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  try {
    sessionSubscription_ = container->listenState(sessionProvider, [this](const SessionState&) { render(); });
    users_ = container->read(adminUsersProvider);
    // Another account brings another list: follow it.
    listSubscription_ = container->listenState(adminUsersProvider, [this](const AsyncValue<QList<AdminUser>>&) {
      render();
    });
  } catch (const std::exception& error) {
    // Back to null, so that `render` does nothing and a later show can attach again.
    users_.reset();
    qWarning("[ADMIN_USERS] %s", error.what());
    return;
  }
  render();
}

// Recreates the content from the current session and list state; it keeps nothing of the old
// content.
void AdminUsersPage::render() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container || !users_) return;
  // Read again on each pass, because the provider hands out another notifier once the account
  // changes.
  users_ = container->read(adminUsersProvider);
  const auto session = container->read(sessionProvider)->state().session;
  // Signed out gives "", which is not "OWNER" and so leads to the restricted notice.
  role_ = session ? RoleVisibility::normalize(session->role) : QString();
  const bool owner = role_ == QLatin1String("OWNER");
  const bool narrow = isNarrow();
  lastNarrow_ = narrow;
  narrowTitle_->setVisible(narrow);
  fab_->setVisible(narrow && owner);
  placeCreateButton();
  // Cleared before its widget is scheduled for deletion, so `desktopView()` does not return a view
  // that is going away.
  desktop_ = nullptr;
  while (stack_->count() > 0) {
    // Removing a widget shifts the rest down, so index 0 is the next one each time.
    QWidget* old = stack_->widget(0);
    stack_->removeWidget(old);
    // A click inside the old content can start the reload that leads here; deleting at once could
    // destroy the widget whose handler is still running.
    old->deleteLater();
  }
  QWidget* content = nullptr;
  const AsyncValue<QList<AdminUser>>& state = users_->state();
  // The role is tested before the load state: without an owner the notifier ends in its access
  // error, which would otherwise appear as a failed load with a retry. Loading and error come
  // next, because the branches after them use the value.
  if (!owner) {
    content = notice(MaterialIcons::lock, QStringLiteral("Acceso restringido"),
                     QStringLiteral("Tu rol no permite administrar usuarios."));
  } else if (state.isLoading()) {
    content = centredProgress();
  } else if (state.hasError()) {
    // The retry holds its own pointer to the notifier whose error is shown, whatever `users_`
    // becomes later.
    content = failure(userMessageOf(state.error()), [users = users_] { runDetached(users->refresh()); });
  } else if (!narrow) {
    // The wide view takes an empty list as well; the notice for an empty list belongs to the
    // cards.
    desktop_ = new UsersDesktopView(
        state.value().value_or(QList<AdminUser>()), role_,
        [this](const AdminUser& user, const QString& code) { act(user, code); }, [this] { openCreate(); },
        [users = users_] { runDetached(users->refresh()); });
    content = desktop_;
  } else if (state.value()->isEmpty()) {
    content = notice(MaterialIcons::groups, QStringLiteral("No hay usuarios"),
                     QStringLiteral("Agrega el primer usuario de la empresa."));
  } else {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("UsersCards"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* cards = new QVBoxLayout(list);
    // The floating button is 56 high and sits 16 above the bottom edge, covering the last 72
    // pixels. A margin of 88 lets the last card scroll clear of it with 16 to spare.
    cards->setContentsMargins(12, 12, 12, 88);
    cards->setSpacing(8);
    for (const AdminUser& user : *state.value()) {
      auto* card = new UserCard(user, role_, list);
      // Captures a copy of the user, since the loop's reference points into a list that the next
      // state may replace.
      connect(card, &UserCard::actionSelected, this, [this, user](const QString& code) { act(user, code); });
      cards->addWidget(card);
    }
    cards->addStretch(1);
    scroll->setWidget(list);
    content = scroll;
  }
  stack_->addWidget(content);
  stack_->setCurrentWidget(content);
}

// Returns at once; the action goes on detached and reports through a snack bar if the page still
// exists.
void AdminUsersPage::act(const AdminUser& user, const QString& code) {
  if (!users_) return;
  runDetached(_changeStatus(this, users_, user, code));
}

void AdminUsersPage::openCreate() {
  if (users_) runDetached(_showCreate(this, users_));
}

QCoro::Task<> AdminUsersPage::_showCreate(QPointer<AdminUsersPage> self, std::shared_ptr<AdminUsersNotifier> users) {
  ProviderContainer* container = self ? ProviderScope::maybeOf(self) : nullptr;
  if (!container) co_return;
  // The form reaches the notifier only through these callbacks, which share its ownership. The
  // second one assigns without creating, as a retry after `UserCreatedWithoutAssignment` requires.
  auto* form = new CreateUserForm(
      container->read(adminUsersRepositoryProvider), [users](NewAdminUser input) { return users->create(input); },
      [users](QString pointId, QString identification, AdminUser user) {
        return users->assignEmissionPoint(pointId, identification, user);
      });
  form->start();
  co_await UserFormFrame::present(self, form);
}

QCoro::Task<> AdminUsersPage::_showAssignment(QPointer<AdminUsersPage> self, std::shared_ptr<AdminUsersNotifier> users,
                                              AdminUser user) {
  ProviderContainer* container = self ? ProviderScope::maybeOf(self) : nullptr;
  if (!container) co_return;
  // The user is fixed in the callback, so the form supplies only the emission point and the
  // identification.
  auto* form = new EmissionAssignmentForm(container->read(adminUsersRepositoryProvider), user,
                                          [users, user](QString pointId, QString identification) {
                                            return users->assignEmissionPoint(pointId, identification, user);
                                          });
  form->start();
  co_await UserFormFrame::present(self, form);
}

void AdminUsersPage::snack(const QString& message) {
  AppSnackBar::show(this, {.message = message});
}

// Carries out one action on a user. Three codes have their own branch and return there; any other
// code is taken as the new status itself and sent to the server unchanged after the dialog.
QCoro::Task<> AdminUsersPage::_changeStatus(QPointer<AdminUsersPage> self, std::shared_ptr<AdminUsersNotifier> users,
                                            AdminUser user, QString code) {
  if (code == QLatin1String("REMOVE_EMISSION_POINT")) {
    // `settle` hands the exception back as a value, so success and failure can share one message
    // path.
    const std::exception_ptr failure = co_await settle(users->removeEmissionPoint(user));
    // The page may have closed during the request, which is complete by now; only the message is
    // dropped.
    if (!self) co_return;
    self->snack(failure ? QStringLiteral("No se pudo retirar la asignación: ") + userMessageOf(failure)
                        : QStringLiteral("Asignación retirada."));
    co_return;
  }
  if (code == QLatin1String("RESET_PASSWORD")) {
    const std::exception_ptr failure = co_await settle(users->requestPasswordReset(user));
    if (!self) co_return;
    self->snack(failure ? QStringLiteral("No se pudo enviar el enlace: ") + userMessageOf(failure)
                        : QStringLiteral("Enviamos a ") + user.email +
                              QStringLiteral(" el enlace para restablecer su contraseña."));
    co_return;
  }
  if (code == QLatin1String("ASSIGN_EMISSION_POINT")) {
    co_await _showAssignment(self, users, user);
    co_return;
  }
  const std::optional<QString> reason = co_await UserStatusDialog::ask(self, user, code);
  // No value means nothing is sent. An empty reason is still a value and goes through.
  if (!reason || !self) co_return;
  const std::exception_ptr failure = co_await settle(users->changeStatus(user, code, *reason));
  // Success shows no message: the notifier has reloaded the list by the time this resumes.
  if (failure && self) self->snack(QStringLiteral("No se pudo actualizar el usuario: ") + userMessageOf(failure));
}

}  // namespace tallora
