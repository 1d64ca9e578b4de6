/*
 * Builds and posts the three password requests, each as a coroutine that owns its client pointer
 * and texts by value, so they stay valid while the post is pending. Recovery puts its one value in
 * the query; reset and change write their JSON by hand to fix the key order, then name the content
 * type themselves.
 */
#include "features/auth/data/datasources/password_requests.h"

#include "core/network/http/http_client.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tallora {

namespace {

// A JSON object of texts with its keys in the given order (QJsonObject sorts them).
HttpBody orderedObject(const QList<std::pair<QString, QString>>& members) {
  // Built as text: the members ("token", "ab") and ("newPassword", "x") become
  // {"token":"ab","newPassword":"x"}, and an empty list becomes {}.
  QByteArray json = "{";
  for (qsizetype i = 0; i < members.size(); ++i) {
    // A one-element array gives each text's JSON escaping: ["…"].
    const auto quoted = [](const QString& text) {
      const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
      // Drops the first and last byte, the array's brackets: a"b is serialised as ["a\"b"] and
      // leaves "a\"b", quotes and escape kept.
      return array.mid(1, array.size() - 2);
    };
    if (i > 0) json += ',';
    json += quoted(members[i].first) + ':' + quoted(members[i].second);
  }
  json += '}';
  return json;
}

// Goes with orderedObject, whose result is handed over as plain bytes rather than as a JSON value,
// so the header has to say what they are.
HttpRequestOptions jsonRequest() {
  HttpRequestOptions options;
  options.headers.set(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
  return options;
}

}  // namespace

QCoro::Task<> sendPasswordRecovery(std::shared_ptr<HttpClient> client, QString email) {
  HttpRequestOptions options;
  options.query = {{QStringLiteral("email"), email.trimmed()}};
  HttpBody none;
  co_await client->post(QStringLiteral("/auth/forgot-password"), std::move(none), std::move(options));
}

QCoro::Task<> sendPasswordReset(std::shared_ptr<HttpClient> client, QString token, QString newPassword,
                                QString confirmPassword) {
  // The list order is the order of the keys on the wire.
  HttpBody body = orderedObject({{QStringLiteral("token"), token.trimmed()},
                                 {QStringLiteral("newPassword"), newPassword},
                                 {QStringLiteral("confirmPassword"), confirmPassword}});
  HttpRequestOptions options = jsonRequest();
  co_await client->post(QStringLiteral("/auth/reset-password"), std::move(body), std::move(options));
}

QCoro::Task<> sendPasswordChange(std::shared_ptr<HttpClient> client, QString currentPassword, QString newPassword,
                                 QString confirmPassword) {
  HttpBody body = orderedObject({{QStringLiteral("currentPassword"), currentPassword},
                                 {QStringLiteral("newPassword"), newPassword},
                                 {QStringLiteral("confirmPassword"), confirmPassword}});
  HttpRequestOptions options = jsonRequest();
  co_await client->post(QStringLiteral("/auth/change-password"), std::move(body), std::move(options));
}

}  // namespace tallora
