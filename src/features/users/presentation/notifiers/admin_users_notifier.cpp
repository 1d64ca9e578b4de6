/*
 * Holds the user list as loading, data or error, and runs the changes against the repository.
 * Loads go through `refresh`, which numbers them so that only the latest may publish its result. A
 * change awaits its request first and reloads afterwards, so a request that throws skips the
 * reload. Since the notifier can be destroyed during an await, the coroutines keep their own
 * repository pointer and test a `QPointer` before touching it again.
 */
#include "features/users/presentation/notifiers/admin_users_notifier.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/errors/app_errors.h"
#include "features/users/domain/entities/user_created_without_assignment.h"

#include <QPointer>

namespace tallora {

AdminUsersNotifier::AdminUsersNotifier(std::shared_ptr<AdminUsersRepository> repository, SessionReader session,
                                       QObject* parent)
    : StateNotifier(AsyncValue<QList<AdminUser>>::loading(), parent),
      repository_(std::move(repository)),
      session_(std::move(session)) {
  // A QCoro task runs at once up to its first suspension, so `refresh` already uses the members
  // here; they must be initialised before this call.
  runDetached(refresh());
}

// Static and given copies, so a running load does not depend on the notifier staying alive.
QCoro::Task<QList<AdminUser>> AdminUsersNotifier::_load(std::shared_ptr<AdminUsersRepository> repository,
                                                        std::optional<Session> session) {
  // Thrown inside the coroutine, so it reaches `refresh` through the same path as a failed
  // request.
  if (!session || !session->isOwner() || session->tenantId.trimmed().isEmpty()) throw StateError(kNoAccess);
  QList<AdminUser> users = co_await repository->users();
  co_return users;
}

QCoro::Task<> AdminUsersNotifier::refresh() {
  if (isDisposed()) co_return;
  // Two calls in a row take tickets 1 and 2. When the first resumes it finds 2, not its own 1, and
  // leaves the state to the second.
  const quint64 ticket = ++loadTicket_;
  setState(state().asLoading());
  const QPointer<AdminUsersNotifier> self(this);
  std::optional<QList<AdminUser>> users;
  const std::exception_ptr failure = co_await settle(_load(repository_, session_()), users);
  if (!self || self->loadTicket_ != ticket) co_return;
  if (users) {
    self->setState(AsyncValue<QList<AdminUser>>::data(std::move(*users)));
  } else {
    self->setState(AsyncValue<QList<AdminUser>>::error(failure));
  }
}

QCoro::Task<> AdminUsersNotifier::create(NewAdminUser input) {
  const std::shared_ptr<AdminUsersRepository> repository = repository_;
  const QPointer<AdminUsersNotifier> self(this);
  co_await repository->create(input);
  if (input.role == QLatin1String("CASHIER")) {
    // The create request returns no user, so one is put together from the trimmed input; its `id`
    // stays empty.
    AdminUser created;
    created.email = input.email.trimmed();
    created.firstName = input.firstName.trimmed();
    created.lastName = input.lastName.trimmed();
    created.role = input.role;
    const QString pointId = input.emissionPointId.value_or(QString());
    const QString identification = input.identification.value_or(QString());
    const std::exception_ptr failure = co_await settle(repository->assign(pointId, identification, created));
    if (failure) {
      // A failed reload ends in the error state and does not throw, so the error below still
      // reaches the caller.
      if (self) co_await self->refresh();
      throw UserCreatedWithoutAssignment(created, failure);
    }
  }
  if (self) co_await self->refresh();
}

QCoro::Task<> AdminUsersNotifier::changeStatus(AdminUser user, QString status, QString reason) {
  const std::shared_ptr<AdminUsersRepository> repository = repository_;
  const QPointer<AdminUsersNotifier> self(this);
  co_await repository->changeStatus(std::move(user), std::move(status), std::move(reason));
  if (self) co_await self->refresh();
}

// Changes nothing in the list state and does not reload, so it needs no `self`.
QCoro::Task<> AdminUsersNotifier::requestPasswordReset(AdminUser user) {
  const std::shared_ptr<AdminUsersRepository> repository = repository_;
  co_await repository->requestPasswordReset(std::move(user));
}

QCoro::Task<> AdminUsersNotifier::assignEmissionPoint(QString emissionPointId, QString identification,
                                                      AdminUser user) {
  const std::shared_ptr<AdminUsersRepository> repository = repository_;
  const QPointer<AdminUsersNotifier> self(this);
  co_await repository->assign(std::move(emissionPointId), std::move(identification), std::move(user));
  if (self) co_await self->refresh();
}

QCoro::Task<> AdminUsersNotifier::removeEmissionPoint(AdminUser user) {
  const std::shared_ptr<AdminUsersRepository> repository = repository_;
  const QPointer<AdminUsersNotifier> self(this);
  co_await repository->removeAssignment(std::move(user));
  if (self) co_await self->refresh();
}

}  // namespace tallora
