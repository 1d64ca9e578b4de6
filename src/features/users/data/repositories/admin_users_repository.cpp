/*
 * Joins two server reads into one user list and forwards the writes to the data source. A list
 * read fetches the pages one after another, then the assignments once, and matches both by e-mail
 * in memory. The writes hand the data source's task straight back and catch nothing, so the caller
 * awaits the request itself.
 */
#include "features/users/data/repositories/admin_users_repository.h"

namespace tallora {
namespace {

// A server whose pages never end must not keep the list loading forever.
constexpr int kMaxUserPages = 1000;

}  // namespace

QCoro::Task<QList<AdminUser>> AdminUsersRepository::users() {
  QList<AdminUser> read;
  bool last = false;
  // Pages count from 0 and the one marked `last` is still appended. Without such a page the loop
  // ends after page 999 and the users read so far are used.
  for (int page = 0; !last && page < kMaxUserPages; ++page) {
    AdminUsersPageModel model = co_await remote_->getUsers(page);
    last = model.last;
    read.append(std::move(model.users));
  }
  const QHash<QString, UserEmissionAssignment> assignments = co_await remote_->getAssignments();
  QList<AdminUser> users;
  for (AdminUser& user : read) {
    // Trimmed and upper-cased first, so " admin " is left out just like "ADMIN".
    if (user.role.trimmed().toUpper() == QLatin1String("ADMIN")) continue;
    // Only the user's side is lower-cased here, so the keys of `assignments` must already be lower
    // case.
    const auto found = assignments.constFind(user.email.toLower());
    if (found != assignments.cend()) user.assignment = *found;
    users.append(std::move(user));
  }
  co_return users;
}

QCoro::Task<> AdminUsersRepository::create(NewAdminUser input) { return remote_->createUser(std::move(input)); }

QCoro::Task<> AdminUsersRepository::assign(QString emissionPointId, QString identification, AdminUser user) {
  return remote_->putAssignment(std::move(emissionPointId), std::move(identification), std::move(user));
}

QCoro::Task<> AdminUsersRepository::removeAssignment(AdminUser user) { return remote_->deleteAssignment(user.email); }

QCoro::Task<> AdminUsersRepository::changeStatus(AdminUser user, QString status, QString reason) {
  return remote_->changeStatus(user.id, std::move(status), std::move(reason));
}

QCoro::Task<> AdminUsersRepository::requestPasswordReset(AdminUser user) {
  return remote_->requestPasswordReset(user.email);
}

QCoro::Task<QList<AssignmentOption>> AdminUsersRepository::establishments() { return remote_->getEstablishments(); }

QCoro::Task<QList<AssignmentOption>> AdminUsersRepository::emissionPoints(QString establishmentId,
                                                                          QString missingName) {
  return remote_->getEmissionPoints(std::move(establishmentId), std::move(missingName));
}

}  // namespace tallora
