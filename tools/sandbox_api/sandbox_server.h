#pragma once

#include <QHash>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tallora::sandbox {

// One request as a route handler sees it.
struct SandboxRequest {
  QString method;
  QString path;
  QUrlQuery query;
  QHash<QString, QString> headers;  // keys in lower case
  QByteArray body;
  QStringList params;  // values of the route's ":name" segments, in order

  QJsonObject json() const;
  QString header(const QString& name) const { return headers.value(name.toLower()); }
  QString bearerToken() const;
};

struct SandboxResponse {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json";
  // Answered this long after the request came in, as a slow server would.
  std::chrono::milliseconds delay{0};
  // The reply breaks off after its first bytes and the connection closes, as
  // a reply lost on the way: whatever the handler did stays done.
  bool dropConnection = false;

  static SandboxResponse json(const QJsonValue& value, int status = 200);
};

// What a test can make a route do instead of answering normally.
enum class Fault { none, unauthorized, serverError, malformedBody, hang };

// The JSON envelope every REST reply uses.
QJsonObject envelope(const QJsonValue& data, const QString& message = QStringLiteral("OK"),
                     bool success = true, const QString& code = QStringLiteral("OK"),
                     const QString& path = {});
SandboxResponse ok(const QJsonValue& data, const QString& message = QStringLiteral("OK"));
SandboxResponse error(int status, const QString& code, const QString& message,
                      const QJsonArray& errors = {});

// A small stateful in-memory server on loopback, seeded with a demo company.
// Routes are "METHOD /path/:param"; later features add theirs with `route`.
class SandboxServer : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<SandboxResponse(const SandboxRequest&)>;
  // A streamed route keeps the responder and writes to it as long as it likes.
  using StreamHandler = std::function<void(const SandboxRequest&, QHttpServerResponder&&)>;

  explicit SandboxServer(QObject* parent = nullptr);
  ~SandboxServer() override;

  // Writes `response` now, later or never, as it asks (a route that keeps
  // its responder answers through this too).
  void deliver(QHttpServerResponder&& responder, const SandboxResponse& response);

  // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, or 0 on failure.
  quint16 listen(quint16 port = 0);
  quint16 port() const { return port_; }
  QString baseUrl() const;

  void route(const QString& method, const QString& pattern, Handler handler);
  void streamRoute(const QString& method, const QString& pattern, StreamHandler handler);

  // Consulted for every request before its route (after the test faults): a
  // reply answers the request instead, as a server's security filter would.
  using Gate = std::function<std::optional<SandboxResponse>(const SandboxRequest&)>;
  void addGate(Gate gate) { gates_.push_back(std::move(gate)); }

  // The company the seeded records (catalogue, customers, stock) belong to;
  // every other company starts without them. Tests that sign in to a company
  // of their own give it its id.
  void setSeedTenant(const QString& tenantId) { seedTenant_ = tenantId; }
  const QString& seedTenant() const { return seedTenant_; }

  // Answers every request whose path starts with `pathPrefix` `delay` later
  // than its route would, as a slow server does (0 ms: at once again).
  void setSlowPath(const QString& pathPrefix, std::chrono::milliseconds delay);

  // Makes every request whose path starts with `pathPrefix` fail as `fault`.
  void setFault(const QString& pathPrefix, Fault fault);
  void clearFaults() { faults_.clear(); }

  // How many requests reached each path (method and path, e.g. "POST /auth/refresh-token").
  int hits(const QString& methodAndPath) const { return hits_.value(methodAndPath); }
  void resetHits() { hits_.clear(); }

  // Requests as they arrived, oldest first.
  const std::vector<SandboxRequest>& requests() const { return requests_; }

  QHttpServer& http() { return server_; }

 private:
  struct Route {
    QString method;
    QStringList segments;
    Handler handler;
    StreamHandler stream;
  };

  void dispatch(const QHttpServerRequest& request, QHttpServerResponder&& responder);
  void addRoute(const QString& method, const QString& pattern, Handler handler, StreamHandler stream);

  QHttpServer server_;
  quint16 port_ = 0;
  std::vector<Route> routes_;
  std::vector<Gate> gates_;
  QString seedTenant_;
  QHash<QString, Fault> faults_;
  QHash<QString, std::chrono::milliseconds> slowPaths_;
  QHash<QString, int> hits_;
  std::vector<SandboxRequest> requests_;
  // Responders of hanging requests, kept open until the server goes.
  std::vector<std::unique_ptr<QHttpServerResponder>> held_;
  // Responders of slow replies until their time comes.
  std::map<quint64, std::unique_ptr<QHttpServerResponder>> delayed_;
  quint64 nextDelayed_ = 0;
};

}  // namespace tallora::sandbox
