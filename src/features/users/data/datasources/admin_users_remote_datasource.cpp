/*
 * Sends the users' administration requests and reads their replies into models. Users and their
 * emission point assignments come from two separate endpoints: getUsers returns rows without
 * assignments, and getAssignments returns a table keyed by e-mail to match against them. The
 * writing calls return nothing, so a caller sees their effect only by loading again. The one piece
 * of state is the shared client.
 */
#include "features/users/data/datasources/admin_users_remote_datasource.h"

#include "core/json/json_reader.h"
#include "core/network/http/http_client.h"
#include "core/network/path_segment.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tallora {
namespace {

const QString kUsersPath = QStringLiteral("/users");
const QString kAssignmentsPath = QStringLiteral("/emission-points/assignments");

HttpRequestOptions pageQuery(int page, int size) {
  HttpRequestOptions options;
  options.query = {{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("size"), QString::number(size)}};
  return options;
}

HttpRequestOptions emailQuery(const QString& email) {
  HttpRequestOptions options;
  options.query = {{QStringLiteral("email"), email}};
  return options;
}

}  // namespace

AdminUsersRemoteDatasource::AdminUsersRemoteDatasource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<AdminUsersPageModel> AdminUsersRemoteDatasource::getUsers(int page) {
  // The same page and size go to the request and to fromReply, which may need both to work out
  // whether this is the last page.
  const HttpResponse reply = co_await client_->get(kUsersPath, pageQuery(page, kPageSize));
  co_return AdminUsersPageModel::fromReply(reply.json, page, kPageSize);
}

QCoro::Task<QHash<QString, UserEmissionAssignment>> AdminUsersRemoteDatasource::getAssignments() {
  // Declared outside the try so that entries read before an exception are still returned.
  QHash<QString, UserEmissionAssignment> byEmail;
  try {
    const HttpResponse reply = co_await client_->get(kAssignmentsPath);
    if (!reply.json.isObject()) co_return byEmail;
    const QJsonValue data = reply.json.toObject().value(QStringLiteral("data"));
    // An absent "data" passes this check and becomes an empty array below, giving an empty table.
    if (!json::absent(data) && !data.isArray()) co_return byEmail;
    for (const QJsonValue& item : data.toArray()) {
      if (!item.isObject()) break;
      const UserEmissionAssignment assignment = UserEmissionAssignment::fromJson(item.toObject());
      // Lookups must lower-case the e-mail too. When two rows differ only in the case of their
      // e-mail, the later one replaces the earlier.
      byEmail.insert(assignment.email.toLower(), assignment);
    }
  } catch (...) {
    // The users are still listed, without assignments.
  }
  co_return byEmail;
}

QCoro::Task<> AdminUsersRemoteDatasource::createUser(NewAdminUser input) {
  const QJsonObject body{{QStringLiteral("email"), input.email.trimmed()},
                         {QStringLiteral("password"), input.password},
                         {QStringLiteral("firstName"), input.firstName.trimmed()},
                         {QStringLiteral("lastName"), input.lastName.trimmed()},
                         {QStringLiteral("role"), input.role}};
  co_await client_->post(kUsersPath, QJsonValue(body));
}

// Name, e-mail and role are sent exactly as `user` holds them; the point and the identification
// are the only values supplied separately.
QCoro::Task<> AdminUsersRemoteDatasource::putAssignment(QString emissionPointId, QString identification,
                                                        AdminUser user) {
  const QJsonObject body{{QStringLiteral("email"), user.email},
                         {QStringLiteral("firstName"), user.firstName},
                         {QStringLiteral("lastName"), user.lastName},
                         {QStringLiteral("identification"), identification.trimmed()},
                         {QStringLiteral("role"), user.role},
                         {QStringLiteral("emissionPointId"), emissionPointId}};
  co_await client_->put(kAssignmentsPath, QJsonValue(body));
}

QCoro::Task<> AdminUsersRemoteDatasource::deleteAssignment(QString email) {
  // The client takes the body before the options, so an empty one is passed to reach the query
  // that carries the e-mail.
  HttpBody none;
  HttpRequestOptions options = emailQuery(email);
  co_await client_->del(kAssignmentsPath, std::move(none), std::move(options));
}

QCoro::Task<> AdminUsersRemoteDatasource::changeStatus(QString userId, QString status, QString reason) {
  // The id is encoded before it is joined, so that it stays a single segment between "/users/" and
  // "/status".
  const QString path = kUsersPath + u'/' + encodePathSegment(userId) + QStringLiteral("/status");
  const QJsonObject body{{QStringLiteral("status"), status}, {QStringLiteral("reason"), reason.trimmed()}};
  co_await client_->patch(path, QJsonValue(body));
}

QCoro::Task<> AdminUsersRemoteDatasource::requestPasswordReset(QString email) {
  HttpBody none;
  HttpRequestOptions options = emailQuery(email);
  co_await client_->post(QStringLiteral("/auth/forgot-password"), std::move(none), std::move(options));
}

QCoro::Task<QList<AssignmentOption>> AdminUsersRemoteDatasource::getEstablishments() {
  // Pages count from 0. No further page is requested, so entries beyond this one are not offered.
  const HttpResponse reply = co_await client_->get(QStringLiteral("/establishments"), pageQuery(0, 100));
  co_return AssignmentOption::listFrom(reply.json, QStringLiteral("Establecimiento"));
}

QCoro::Task<QList<AssignmentOption>> AdminUsersRemoteDatasource::getEmissionPoints(QString establishmentId,
                                                                                   QString missingName) {
  const QString path = QStringLiteral("/emission-points/establishment/") + encodePathSegment(establishmentId);
  const HttpResponse reply = co_await client_->get(path, pageQuery(0, 100));
  co_return AssignmentOption::listFrom(reply.json, missingName);
}

}  // namespace tallora
