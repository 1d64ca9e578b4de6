#pragma once

#include "features/users/data/datasources/admin_users_remote_datasource.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace tallora {

// The company's users as the administration works with them. Failures of the
// requests reach the caller unchanged.
class AdminUsersRepository {
 public:
  explicit AdminUsersRepository(std::shared_ptr<AdminUsersRemoteDatasource> remote) : remote_(std::move(remote)) {}

  // Every page of "/users" (never an ADMIN), each user with the assignment
  // reported for its e-mail; a failure reading the assignments only leaves
  // users without one.
  QCoro::Task<QList<AdminUser>> users();
  QCoro::Task<> create(NewAdminUser input);
  QCoro::Task<> assign(QString emissionPointId, QString identification, AdminUser user);
  QCoro::Task<> removeAssignment(AdminUser user);
  QCoro::Task<> changeStatus(AdminUser user, QString status, QString reason);
  QCoro::Task<> requestPasswordReset(AdminUser user);
  // The choices the user forms offer.
  QCoro::Task<QList<AssignmentOption>> establishments();
  QCoro::Task<QList<AssignmentOption>> emissionPoints(QString establishmentId, QString missingName);

 private:
  std::shared_ptr<AdminUsersRemoteDatasource> remote_;
};

}  // namespace tallora
