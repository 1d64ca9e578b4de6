#include "features/users/presentation/notifiers/admin_users_notifier.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/json/page_reader.h"
#include "core/network/http/http_client.h"
#include "core/network/path_segment.h"
#include "features/users/domain/entities/user_created_without_assignment.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace tallora {
namespace {

const QString kUsersPath = QStringLiteral("/users");
const QString kAssignmentsPath = QStringLiteral("/emission-points/assignments");
// A server whose pages never end must not keep the list loading forever.
constexpr int kMaxPages = 1000;
const QString kInvalidUsersReply = QStringLiteral("La respuesta de usuarios no tiene un formato válido.");

HttpRequestOptions pageQuery(int page) {
  HttpRequestOptions options;
  options.query = {{QStringLiteral("page"), QString::number(page)},
                   {QStringLiteral("size"), QString::number(AdminUsersNotifier::kPageSize)}};
  return options;
}

HttpRequestOptions emailQuery(const QString& email) {
  HttpRequestOptions options;
  options.query = {{QStringLiteral("email"), email}};
  return options;
}

// Assignments by lower-cased e-mail; whatever was read before a bad item stays.
QCoro::Task<QHash<QString, UserEmissionAssignment>> loadAssignments(std::shared_ptr<HttpClient> client) {
  QHash<QString, UserEmissionAssignment> byEmail;
  try {
    const HttpResponse reply = co_await client->get(kAssignmentsPath);
    if (!reply.json.isObject()) co_return byEmail;
    const QJsonValue data = reply.json.toObject().value(QStringLiteral("data"));
    if (!json::absent(data) && !data.isArray()) co_return byEmail;
    for (const QJsonValue& item : data.toArray()) {
      if (!item.isObject()) break;
      const UserEmissionAssignment assignment = UserEmissionAssignment::fromJson(item.toObject());
      byEmail.insert(assignment.email.toLower(), assignment);
    }
  } catch (...) {
    // The users are still listed, without assignments.
  }
  co_return byEmail;
}

// The "content" of one users page; refuses any other shape.
QJsonArray pageContent(const HttpResponse& reply, bool* last, int page) {
  const auto refuse = [] { throw FormatException(kInvalidUsersReply); };
  if (!reply.json.isObject()) refuse();
  const QJsonValue data = reply.json.toObject().value(QStringLiteral("data"));
  if (json::absent(data)) {
    *last = true;
    return {};
  }
  if (!data.isObject()) refuse();
  const QJsonObject pageObject = data.toObject();
  const QJsonArray rows = json::pageContent(pageObject, kInvalidUsersReply);
  // A page says whether more follow by "last" or "totalPages"; without
  // either, a short page is the last one.
  const std::optional<bool> lastFlag = json::pageBoolean(pageObject, QStringLiteral("last"));
  const std::optional<int> totalPages = json::pageWholeInt(pageObject, QStringLiteral("totalPages"));
  if (lastFlag) {
    *last = *lastFlag;
  } else if (totalPages) {
    *last = page + 1 >= *totalPages;
  } else {
    *last = rows.size() < AdminUsersNotifier::kPageSize;
  }
  if (rows.isEmpty()) *last = true;
  return rows;
}

}  // namespace

AdminUsersNotifier::AdminUsersNotifier(std::shared_ptr<HttpClient> client, SessionReader session, QObject* parent)
    : StateNotifier(AsyncValue<QList<AdminUser>>::loading(), parent),
      client_(std::move(client)),
      session_(std::move(session)) {
  runDetached(refresh());
}

QCoro::Task<QList<AdminUser>> AdminUsersNotifier::_load(std::shared_ptr<HttpClient> client,
                                                        std::optional<Session> session) {
  if (!session || !session->isOwner() || session->tenantId.trimmed().isEmpty()) throw StateError(kNoAccess);
  QList<QJsonArray> pages;
  bool last = false;
  for (int page = 0; !last && page < kMaxPages; ++page) {
    const HttpResponse reply = co_await client->get(kUsersPath, pageQuery(page));
    pages.append(pageContent(reply, &last, page));
  }
  const QHash<QString, UserEmissionAssignment> assignments = co_await loadAssignments(client);
  QList<AdminUser> users;
  for (const QJsonArray& rows : pages) {
    for (const QJsonValue& row : rows) {
      if (!row.isObject()) throw FormatException(QStringLiteral("Un usuario de la respuesta no es válido."));
      const QJsonObject json = row.toObject();
      const auto found = assignments.constFind(json.value(QStringLiteral("email")).toString().toLower());
      std::optional<UserEmissionAssignment> assignment;
      if (found != assignments.cend()) assignment = *found;
      AdminUser user = AdminUser::fromJson(json, assignment);
      if (user.role.trimmed().toUpper() == QLatin1String("ADMIN")) continue;
      users.append(std::move(user));
    }
  }
  co_return users;
}

QCoro::Task<> AdminUsersNotifier::refresh() {
  if (isDisposed()) co_return;
  const quint64 ticket = ++loadTicket_;
  setState(state().asLoading());
  const QPointer<AdminUsersNotifier> self(this);
  std::optional<QList<AdminUser>> users;
  const std::exception_ptr failure = co_await settle(_load(client_, session_()), users);
  if (!self || self->loadTicket_ != ticket) co_return;
  if (users) {
    self->setState(AsyncValue<QList<AdminUser>>::data(std::move(*users)));
  } else {
    self->setState(AsyncValue<QList<AdminUser>>::error(failure));
  }
}

QCoro::Task<> AdminUsersNotifier::create(NewAdminUser input) {
  const std::shared_ptr<HttpClient> client = client_;
  const QPointer<AdminUsersNotifier> self(this);
  const QJsonObject body{{QStringLiteral("email"), input.email.trimmed()},
                         {QStringLiteral("password"), input.password},
                         {QStringLiteral("firstName"), input.firstName.trimmed()},
                         {QStringLiteral("lastName"), input.lastName.trimmed()},
                         {QStringLiteral("role"), input.role}};
  co_await client->post(kUsersPath, QJsonValue(body));
  if (input.role == QLatin1String("CASHIER")) {
    AdminUser created;
    created.email = input.email.trimmed();
    created.firstName = input.firstName.trimmed();
    created.lastName = input.lastName.trimmed();
    created.role = input.role;
    const QString pointId = input.emissionPointId.value_or(QString());
    const QString identification = input.identification.value_or(QString());
    const std::exception_ptr failure = co_await settle(_assign(client, pointId, identification, created));
    if (failure) {
      if (self) co_await self->refresh();
      throw UserCreatedWithoutAssignment(created, failure);
    }
  }
  if (self) co_await self->refresh();
}

QCoro::Task<> AdminUsersNotifier::_assign(std::shared_ptr<HttpClient> client, QString emissionPointId,
                                          QString identification, AdminUser user) {
  const QJsonObject body{{QStringLiteral("email"), user.email},
                         {QStringLiteral("firstName"), user.firstName},
                         {QStringLiteral("lastName"), user.lastName},
                         {QStringLiteral("identification"), identification.trimmed()},
                         {QStringLiteral("role"), user.role},
                         {QStringLiteral("emissionPointId"), emissionPointId}};
  co_await client->put(kAssignmentsPath, QJsonValue(body));
}

QCoro::Task<> AdminUsersNotifier::changeStatus(AdminUser user, QString status, QString reason) {
  const QPointer<AdminUsersNotifier> self(this);
  const QString path = kUsersPath + u'/' + encodePathSegment(user.id) + QStringLiteral("/status");
  const QJsonObject body{{QStringLiteral("status"), status}, {QStringLiteral("reason"), reason.trimmed()}};
  co_await client_->patch(path, QJsonValue(body));
  if (self) co_await self->refresh();
}

QCoro::Task<> AdminUsersNotifier::requestPasswordReset(AdminUser user) {
  co_await client_->post(QStringLiteral("/auth/forgot-password"), {}, emailQuery(user.email));
}

QCoro::Task<> AdminUsersNotifier::assignEmissionPoint(QString emissionPointId, QString identification,
                                                      AdminUser user) {
  const QPointer<AdminUsersNotifier> self(this);
  co_await _assign(client_, std::move(emissionPointId), std::move(identification), std::move(user));
  if (self) co_await self->refresh();
}

QCoro::Task<> AdminUsersNotifier::removeEmissionPoint(AdminUser user) {
  const QPointer<AdminUsersNotifier> self(this);
  co_await client_->del(kAssignmentsPath, {}, emailQuery(user.email));
  if (self) co_await self->refresh();
}

}  // namespace tallora
