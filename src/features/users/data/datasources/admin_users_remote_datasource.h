#pragma once

#include "features/users/data/models/admin_users_page_model.h"
#include "features/users/data/models/assignment_option.h"
#include "features/users/domain/entities/admin_user.h"
#include "features/users/domain/entities/new_admin_user.h"
#include "features/users/domain/entities/user_emission_assignment.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>

namespace tallora {

class HttpClient;

// The users' administration requests over the shared ApiClient's HTTP client.
// Failures of the client pass unchanged; replies are read here and nowhere
// else.
class AdminUsersRemoteDatasource {
 public:
  static constexpr int kPageSize = 100;

  explicit AdminUsersRemoteDatasource(std::shared_ptr<HttpClient> client);

  // GET "/users" with "page" and "size".
  QCoro::Task<AdminUsersPageModel> getUsers(int page);
  // GET "/emission-points/assignments", by lower-cased e-mail. Never fails:
  // any failure or other shape yields what was read before it.
  QCoro::Task<QHash<QString, UserEmissionAssignment>> getAssignments();
  // POST "/users"; all but the password trimmed.
  QCoro::Task<> createUser(NewAdminUser input);
  // PUT "/emission-points/assignments" for `user`; the identification trimmed.
  QCoro::Task<> putAssignment(QString emissionPointId, QString identification, AdminUser user);
  // DELETE "/emission-points/assignments?email=…".
  QCoro::Task<> deleteAssignment(QString email);
  // PATCH "/users/{id}/status"; the reason trimmed.
  QCoro::Task<> changeStatus(QString userId, QString status, QString reason);
  // POST "/auth/forgot-password?email=…" with no body.
  QCoro::Task<> requestPasswordReset(QString email);
  // The first page of 100 establishments, or of one establishment's emission
  // points, whatever their status; `missingName` ends the label of one
  // without a name.
  QCoro::Task<QList<AssignmentOption>> getEstablishments();
  QCoro::Task<QList<AssignmentOption>> getEmissionPoints(QString establishmentId, QString missingName);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
