#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrlQuery>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWebSocket;
class QTimer;

namespace tallora::sandbox {

class SandboxServer;

// A small STOMP 1.2 broker on the sandbox's own port: WebSocket upgrades of
// "/ws/taxpayer" and "/ws/billing" become STOMP sessions. It answers CONNECT
// with CONNECTED and heart-beats, keeps subscriptions, answers DISCONNECT's
// receipt, and lets tests publish, send ERROR frames or raw bytes, drop
// sockets and refuse handshakes. Frames are read and written here on their
// own, so the app's codec is checked against a second implementation.
class StompEndpoint : public QObject {
  Q_OBJECT

 public:
  using Headers = QList<std::pair<QString, QString>>;

  struct Frame {
    QString command;
    Headers headers;
    QByteArray body;

    QString header(const QString& name) const;  // the first value, or empty
  };

  struct Handshake {
    QString path;
    QUrlQuery query;
    QHash<QString, QString> headers;  // names in lower case
    int status = 101;                 // 101 accepted, else the refusal sent
  };

  // Attaches to `server` (which owns it) and adds the upgrade routes.
  explicit StompEndpoint(SandboxServer& server);
  ~StompEndpoint() override;

  // The endpoint attached to `server` by installRoutes, if any.
  static StompEndpoint* of(SandboxServer& server);
  static const QStringList& paths();

  // "ws://127.0.0.1:<port>" followed by `path`.
  QString url(const QString& path) const;

  // Answers the next handshakes with `status` (401, 403, …) instead of
  // upgrading; 0 accepts again.
  void refuseHandshakes(int status) { refusal_ = status; }

  // Whether CONNECT must carry a valid bearer token ("Authorization") and a
  // SUBSCRIBE may only name the topics of the token's company (its invoices,
  // its taxpayer record), as the server's broker checks; a refusal is an
  // ERROR frame and the end of the connection. On by default; a test of the
  // protocol alone may turn it off.
  void setChecksSessions(bool checks) { checksSessions_ = checks; }

  // The heart-beat offered in CONNECTED (sx,sy). With `sendsBeats` false the
  // endpoint offers beats but stays silent, like a dead peer.
  void setHeartBeat(int sendMs, int wantMs, bool sendsBeats = true);

  const QList<Handshake>& handshakes() const { return handshakes_; }
  // Client frames, oldest first (heart-beats are counted apart).
  const QList<Frame>& received() const { return received_; }
  QList<Frame> received(const QString& command) const;
  // When each client heart-beat arrived, in ms of one monotonic clock.
  const QList<qint64>& heartBeatTimes() const { return heartBeatTimes_; }
  int connectionCount() const { return static_cast<int>(sessions_.size()); }

  // Sends MESSAGE to every subscription on `destination`; returns how many got it.
  int publish(const QString& destination, const QByteArray& body, const Headers& headers = {});
  // Sends ERROR (with a "message" header when given) to every session, then closes them.
  void sendError(const std::optional<QString>& message, const QByteArray& body = {});
  // Sends `bytes` as one WebSocket message to every session.
  void sendRaw(const QByteArray& bytes);
  // Aborts every socket without a closing handshake.
  void dropConnections();

 signals:
  void frameReceived(const QString& command);

 private:
  struct Session {
    QWebSocket* socket = nullptr;
    QHash<QString, QString> subscriptions;  // id → destination
    QTimer* beats = nullptr;
    QString tenantId;  // the company of the CONNECT's token
    bool refused = false;
  };
  // Why the frame is refused, or none.
  std::optional<QString> refusalOf(Session& session, const Frame& frame) const;

  void acceptPending();
  void onMessage(Session& session, const QByteArray& bytes);
  void handleFrame(Session& session, const Frame& frame);
  void send(Session& session, const QString& command, const Headers& headers, const QByteArray& body = {});
  Session* sessionOf(const QWebSocket* socket);
  void removeSession(const QWebSocket* socket);

  SandboxServer& server_;
  int refusal_ = 0;
  bool checksSessions_ = true;
  int beatSend_ = 10000;
  int beatWant_ = 10000;
  bool sendsBeats_ = true;
  quint64 nextMessageId_ = 0;
  QElapsedTimer clock_;
  QList<Handshake> handshakes_;
  QList<Frame> received_;
  QList<qint64> heartBeatTimes_;
  std::vector<std::unique_ptr<Session>> sessions_;
};

// Attaches a StompEndpoint to `server`.
void installStompEndpoint(SandboxServer& server);

}  // namespace tallora::sandbox
