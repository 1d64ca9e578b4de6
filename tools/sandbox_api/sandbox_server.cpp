/*
 * Takes in every request that QHttpServer's own routes leave over and finds its answer. `dispatch`
 * copies the request, records it, then tries faults, gates and routes in that order, ending in a
 * 404. The responder is moved along this path and has one owner at a time: the handler of a
 * streamed route, the `held_` list of hung requests, or the `delayed_` map of slow replies.
 */
#include "sandbox_api/sandbox_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

namespace tallora::sandbox {

// A body that is malformed or not an object gives an empty object, so its members read as missing.
QJsonObject SandboxRequest::json() const { return QJsonDocument::fromJson(body).object(); }

// The scheme is matched with its exact case and one space; anything else counts as no token.
QString SandboxRequest::bearerToken() const {
  const QString value = header(QStringLiteral("authorization"));
  return value.startsWith(QStringLiteral("Bearer ")) ? value.mid(7) : QString();
}

// A value that is neither an array nor an object, null included, is written as "{}".
SandboxResponse SandboxResponse::json(const QJsonValue& value, int status) {
  QByteArray body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                    : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
  return SandboxResponse{status, std::move(body)};
}

QJsonObject envelope(const QJsonValue& data, const QString& message, bool success, const QString& code,
                     const QString& path) {
  return QJsonObject{
      {QStringLiteral("success"), success},
      {QStringLiteral("code"), code},
      {QStringLiteral("message"), message},
      {QStringLiteral("data"), data},
      {QStringLiteral("errors"), QJsonArray()},
      {QStringLiteral("meta"),
       QJsonObject{{QStringLiteral("correlationId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                   {QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                   {QStringLiteral("path"), path}}},
  };
}

SandboxResponse ok(const QJsonValue& data, const QString& message) {
  return SandboxResponse::json(envelope(data, message));
}

SandboxResponse error(int status, const QString& code, const QString& message, const QJsonArray& errors) {
  QJsonObject body = envelope(QJsonValue::Null, message, false, code);
  // Replaces the empty list that `envelope` put there.
  body.insert(QStringLiteral("errors"), errors);
  return SandboxResponse::json(body, status);
}

SandboxServer::SandboxServer(QObject* parent) : QObject(parent) {
  // No route is registered on `server_` here, so requests reach `dispatch` through its handler for
  // unmatched paths.
  server_.setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    dispatch(request, std::move(responder));
  });
  route(QStringLiteral("GET"), QStringLiteral("/health"),
        [](const SandboxRequest&) { return ok(QJsonObject{{QStringLiteral("status"), QStringLiteral("UP")}}); });
}

SandboxServer::~SandboxServer() = default;

quint16 SandboxServer::listen(quint16 port) {
  port_ = server_.listen(QHostAddress::LocalHost, port);
  return port_;
}

QString SandboxServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

void SandboxServer::route(const QString& method, const QString& pattern, Handler handler) {
  addRoute(method, pattern, std::move(handler), {});
}

void SandboxServer::streamRoute(const QString& method, const QString& pattern, StreamHandler handler) {
  addRoute(method, pattern, {}, std::move(handler));
}

// Empty segments are dropped here and in `dispatch`, so "/a/b/" and "/a//b" both match "/a/b". One
// of `handler` and `stream` is left empty, and `dispatch` chooses by whether `stream` is set.
void SandboxServer::addRoute(const QString& method, const QString& pattern, Handler handler, StreamHandler stream) {
  routes_.push_back(Route{method.toUpper(), pattern.split(u'/', Qt::SkipEmptyParts), std::move(handler),
                          std::move(stream)});
}

void SandboxServer::setSlowPath(const QString& pathPrefix, std::chrono::milliseconds delay) {
  if (delay.count() <= 0) {
    slowPaths_.remove(pathPrefix);
  } else {
    slowPaths_.insert(pathPrefix, delay);
  }
}

void SandboxServer::setFault(const QString& pathPrefix, Fault fault) {
  if (fault == Fault::none) {
    faults_.remove(pathPrefix);
  } else {
    faults_.insert(pathPrefix, fault);
  }
}

namespace {

QString methodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    default: return QStringLiteral("OTHER");
  }
}

void respond(QHttpServerResponder& responder, const SandboxResponse& response) {
  responder.write(response.body, response.contentType,
                  static_cast<QHttpServerResponder::StatusCode>(response.status));
}

}  // namespace

void SandboxServer::deliver(QHttpServerResponder&& responder, const SandboxResponse& response) {
  if (response.dropConnection) {
    // The answer starts and breaks off: a client cannot take it for a
    // connection that was never used and quietly send the request again.
    if (QTcpSocket* socket = responder.socket()) {
      // The header promises 4096 bytes but only 8 follow, so the client sees a reply cut short.
      // `disconnectFromHost` still sends what is pending before it closes.
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 4096\r\n\r\n{\"body\":");
      socket->disconnectFromHost();
    }
    return;
  }
  if (response.delay.count() <= 0) {
    respond(responder, response);
    return;
  }
  // The responder waits in the map and the timer carries only its serial number. With `this` as
  // the timer's context, the callback cannot run once the server is destroyed.
  const quint64 serial = nextDelayed_++;
  delayed_.emplace(serial, std::make_unique<QHttpServerResponder>(std::move(responder)));
  QTimer::singleShot(response.delay, this, [this, serial, response] {
    const auto pending = delayed_.find(serial);
    if (pending == delayed_.end()) return;
    respond(*pending->second, response);
    delayed_.erase(pending);
  });
}

void SandboxServer::dispatch(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
  SandboxRequest req;
  req.method = methodName(request.method());
  req.path = request.url().path();
  req.query = request.query();
  for (const auto& [name, value] : request.headers()) {
    // Lower case matches the lookup in `SandboxRequest::header`; of a repeated header the last
    // value stays.
    req.headers.insert(QString::fromUtf8(name).toLower(), QString::fromUtf8(value));
  }
  req.body = request.body();
  // Counted and recorded before any fault, gate or route, so refused and hung requests show up
  // too. The recorded copy has no `params`, which are filled in later.
  hits_[req.method + u' ' + req.path] += 1;
  requests_.push_back(req);

  for (auto it = faults_.cbegin(); it != faults_.cend(); ++it) {
    // Prefixes are compared as plain text, so "/users" also covers "/users-old". The hash has no
    // fixed order, so which of two overlapping faults applies is not defined.
    if (!req.path.startsWith(it.key())) continue;
    switch (it.value()) {
      case Fault::unauthorized:
        respond(responder, error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado")));
        return;
      case Fault::serverError:
        respond(responder, error(500, QStringLiteral("INTERNAL_ERROR"), QStringLiteral("Error interno del servidor")));
        return;
      case Fault::malformedBody:
        respond(responder, SandboxResponse{200, QByteArray("{\"success\": tru")});
        return;
      case Fault::hang:
        // Keeping the responder unanswered leaves the client waiting; destroying it here would end
        // the request.
        held_.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
        return;
      case Fault::none: break;
    }
  }

  // Gates run in the order they were added and the first refusal wins. It goes out at once,
  // without the slow-path delay.
  for (const Gate& gate : gates_) {
    if (const std::optional<SandboxResponse> refused = gate(req)) {
      respond(responder, *refused);
      return;
    }
  }

  // Split before decoding: an encoded "/" inside a value stays in its segment.
  const QStringList segments = request.url().path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
  // The first match in order of registration wins, so a fixed path such as "/items/new" must be
  // added before "/items/:id" or the latter takes it with "new" as its id.
  for (const Route& route : routes_) {
    if (route.method != req.method || route.segments.size() != segments.size()) continue;
    QStringList params;
    bool matches = true;
    for (qsizetype i = 0; i < segments.size() && matches; ++i) {
      if (route.segments[i].startsWith(u':')) {
        // Decoded only after the split: "a%2Fb" stays one segment and reaches the handler as
        // "a/b".
        params << QUrl::fromPercentEncoding(segments[i].toUtf8());
      } else {
        matches = route.segments[i] == segments[i];
      }
    }
    if (!matches) continue;
    req.params = params;
    if (route.stream) {
      // The handler now owns the responder and its timing; slow paths do not apply to streamed
      // routes.
      route.stream(req, std::move(responder));
    } else {
      SandboxResponse response = route.handler(req);
      // Delays add up: with "/auth" at 100 ms and "/auth/login" at 50 ms, a login waits 150 ms on
      // top of the handler's own delay. The handler has already run, so its changes are visible
      // before the answer leaves.
      for (auto slow = slowPaths_.cbegin(); slow != slowPaths_.cend(); ++slow) {
        if (req.path.startsWith(slow.key())) response.delay += slow.value();
      }
      deliver(std::move(responder), response);
    }
    return;
  }
  respond(responder, error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Recurso no encontrado: ") + req.path));
}

}  // namespace tallora::sandbox
