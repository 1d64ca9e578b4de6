#pragma once

#include "core/auth/session.h"
#include "core/providers/async_value.h"
#include "core/providers/state_notifier.h"
#include "features/users/data/repositories/admin_users_repository.h"
#include "features/users/domain/entities/admin_user.h"
#include "features/users/domain/entities/new_admin_user.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tallora {

// The company's users for the owner's administration, as the repository
// reads them, and every change the screens make to them.
//
// Anyone but an owner of a company gets the access error without a request.
// Operations send their requests one after another and then reload; each
// completes once its reload is done. A reload overtaken by a newer one is
// dropped. Write failures reach the caller unchanged, except a cashier whose
// assignment failed after the user was created: that is
// `UserCreatedWithoutAssignment`, after a reload that lists the new user.
class AdminUsersNotifier final : public StateNotifier<AsyncValue<QList<AdminUser>>> {
 public:
  using SessionReader = std::function<std::optional<Session>()>;

  // Starts the first load at once.
  AdminUsersNotifier(std::shared_ptr<AdminUsersRepository> repository, SessionReader session, QObject* parent = nullptr);

  // Never fails: a failure becomes the error state.
  QCoro::Task<> refresh();
  QCoro::Task<> create(NewAdminUser input);
  QCoro::Task<> changeStatus(AdminUser user, QString status, QString reason);
  QCoro::Task<> requestPasswordReset(AdminUser user);
  QCoro::Task<> assignEmissionPoint(QString emissionPointId, QString identification, AdminUser user);
  QCoro::Task<> removeEmissionPoint(AdminUser user);

  static inline const QString kNoAccess = QStringLiteral("No tienes acceso a la administración de usuarios.");

 private:
  static QCoro::Task<QList<AdminUser>> _load(std::shared_ptr<AdminUsersRepository> repository,
                                              std::optional<Session> session);

  std::shared_ptr<AdminUsersRepository> repository_;
  SessionReader session_;
  quint64 loadTicket_ = 0;
};

}  // namespace tallora
