/*
 * Keeps one event stream per user and lets other code write events to it. The route checks the
 * bearer token, turns the responder into a stream and stores it under the user id; the push calls
 * then look it up there. The routes must be installed before `of` can find the object.
 */
#include "sandbox_api/session_events.h"

#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/sandbox_server.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tallora::sandbox {

SessionEvents::SessionEvents(SandboxServer& server) : QObject(&server) {
  setObjectName(QStringLiteral("SessionEvents"));
}

SessionEvents* SessionEvents::of(SandboxServer& server) {
  return server.findChild<SessionEvents*>(QStringLiteral("SessionEvents"), Qt::FindDirectChildrenOnly);
}

bool SessionEvents::push(const QString& userId, const QByteArray& bytes) {
  const auto stream = streams_.value(userId);
  // A stream whose client has left stays in the map until it is replaced or finished, so finding
  // an entry is not enough.
  if (!stream || !stream->isOpen()) return false;
  stream->send(bytes);
  return true;
}

bool SessionEvents::pushStatusChanged(const QString& userId, const QString& status, const QString& message) {
  QJsonObject data{{QStringLiteral("userId"), userId}};
  if (!status.isEmpty()) data.insert(QStringLiteral("status"), status);
  if (!message.isEmpty()) data.insert(QStringLiteral("message"), message);
  // Compact JSON keeps the data on one line, and the blank line ends the event: u1 with BLOCKED
  // sends data:{"status":"BLOCKED","userId":"u1"}.
  return push(userId, "event:USER_STATUS_CHANGED\ndata:" + QJsonDocument(data).toJson(QJsonDocument::Compact) + "\n\n");
}

void SessionEvents::finish(const QString& userId) {
  if (const auto stream = streams_.take(userId)) stream->finish();
}

bool SessionEvents::isOpen(const QString& userId) const {
  const auto stream = streams_.value(userId);
  return stream && stream->isOpen();
}

void installSessionEventRoutes(SandboxServer& server) {
  auto* events = new SessionEvents(server);
  server.streamRoute(QStringLiteral("GET"), QStringLiteral("/auth/sessions/stream/:userId"),
                     [&server, events](const SandboxRequest& request, QHttpServerResponder&& responder) {
                       // Only the user the token names may listen to that user's events.
                       const auto claims = SandboxAuth::of(server)->verify(request.bearerToken());
                       const QString userId = request.params.value(0);
                       if (!claims || claims->value(QStringLiteral("sub")).toString() != userId) {
                         const SandboxResponse refused =
                             error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
                         responder.write(refused.body, refused.contentType,
                                         QHttpServerResponder::StatusCode::Unauthorized);
                         return;
                       }
                       // The stream takes over the responder here, so a refusal has to be written
                       // before this point.
                       auto stream = std::make_shared<SandboxStream>(std::move(responder));
                       stream->send(": connected\n\n");
                       // A second connection of the same user replaces the first, whose destructor
                       // then ends its reply.
                       events->streams_.insert(userId, stream);
                       events->opened_[userId] += 1;
                     });
}

}  // namespace tallora::sandbox
