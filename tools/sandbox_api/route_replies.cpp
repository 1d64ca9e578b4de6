#include "sandbox_api/route_replies.h"

#include "sandbox_api/sandbox_auth.h"

#include <algorithm>

namespace tallora::sandbox {

QString bodyText(const QJsonObject& body, const QString& key) { return body.value(key).toString().trimmed(); }

QJsonObject fieldError(const QString& field, const QString& message) {
  return QJsonObject{{QStringLiteral("field"), field}, {QStringLiteral("message"), message}};
}

std::optional<QString> readPaging(const SandboxRequest& request, int defaultSize, int* page, int* size) {
  bool pageOk = true;
  bool sizeOk = true;
  const QString pageText = request.query.queryItemValue(QStringLiteral("page"));
  const QString sizeText = request.query.queryItemValue(QStringLiteral("size"));
  *page = pageText.isEmpty() ? 0 : pageText.toInt(&pageOk);
  *size = sizeText.isEmpty() ? defaultSize : sizeText.toInt(&sizeOk);
  if (!pageOk || !sizeOk || *page < 0 || *size < 1 || *size > 200) {
    return QStringLiteral("Los parámetros de paginación no son válidos.");
  }
  return std::nullopt;
}

QString searchText(const SandboxRequest& request) {
  return request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).trimmed();
}

bool matchesSearch(const QJsonObject& record, const QString& search, std::initializer_list<const char*> keys) {
  if (search.isEmpty()) return true;
  for (const char* key : keys) {
    if (record.value(QString::fromLatin1(key)).toString().contains(search, Qt::CaseInsensitive)) return true;
  }
  return false;
}

qsizetype indexById(const QList<QJsonObject>& records, const QString& id) {
  for (qsizetype i = 0; i < records.size(); ++i) {
    if (records[i].value(QStringLiteral("id")).toString() == id) return i;
  }
  return -1;
}

void RouteReplies::serve(const QString& method, const QString& pattern, Handler handler) {
  server_.streamRoute(method, pattern, [this, handler = std::move(handler)](const SandboxRequest& request,
                                                                           QHttpServerResponder&& responder) {
    const QString key = request.method + u' ' + request.path;
    SandboxResponse reply;
    SandboxAuth* auth = SandboxAuth::of(server_);
    if (auto canned = canned_.find(key); canned != canned_.end() && !canned->isEmpty()) {
      reply = canned->takeFirst();
    } else if (auth && !auth->verify(request.bearerToken())) {
      reply = error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
    } else {
      reply = handler(request);
    }
    if (held_.contains(key)) {
      heldReplies_.push_back(
          HeldReply{key, std::make_unique<QHttpServerResponder>(std::move(responder)), std::move(reply)});
      return;
    }
    responder.write(reply.body, reply.contentType, static_cast<QHttpServerResponder::StatusCode>(reply.status));
  });
}

void RouteReplies::replyOnce(const QString& methodAndPath, SandboxResponse reply) {
  canned_[methodAndPath].append(std::move(reply));
}

void RouteReplies::releaseHeldReplies(const QString& methodAndPath) {
  if (methodAndPath.isEmpty()) {
    held_.clear();
  } else {
    held_.remove(methodAndPath);
  }
  std::vector<HeldReply> keep;
  std::vector<HeldReply> send;
  for (HeldReply& held : heldReplies_) {
    (methodAndPath.isEmpty() || held.key == methodAndPath ? send : keep).push_back(std::move(held));
  }
  heldReplies_ = std::move(keep);
  for (HeldReply& held : send) {
    held.responder->write(held.reply.body, held.reply.contentType,
                          static_cast<QHttpServerResponder::StatusCode>(held.reply.status));
  }
}

int RouteReplies::heldReplies(const QString& methodAndPath) const {
  return static_cast<int>(std::count_if(heldReplies_.begin(), heldReplies_.end(), [&](const HeldReply& held) {
    return methodAndPath.isEmpty() || held.key == methodAndPath;
  }));
}

}  // namespace tallora::sandbox
