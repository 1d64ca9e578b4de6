/*
 * Turns WebSocket upgrades on the sandbox's HTTP port into STOMP sessions and plays the broker for
 * them. An accepted socket becomes an entry of `sessions_`; its messages pass through `onMessage`,
 * which cuts them into frames, and `handleFrame`, which records a frame, asks `refusalOf` and then
 * answers it or updates the subscriptions. `publish`, `sendError` and `sendRaw` go the other way,
 * over the same list. While sessions are checked, CONNECT has to come before SUBSCRIBE, because it
 * stores the company that topics are compared with.
 */
#include "sandbox_api/stomp_endpoint.h"

#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/taxpayer_routes.h"

#include "sandbox_api/sandbox_server.h"

#include <QHttpServerRouter>
#include <QHttpServerRouterRule>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>

namespace tallora::sandbox {
namespace {

// Claims a WebSocket upgrade of one path while the endpoint accepts. A claimed
// request is upgraded by QHttpServer (Qt 6.4 upgrades requests that a rule
// handled without answering); an unclaimed one falls through to the sandbox's
// own routes, which answer the refusal.
class UpgradeRule : public QHttpServerRouterRule {
 public:
  UpgradeRule(const QString& path, std::function<bool()> accepts)
      : QHttpServerRouterRule(path, QHttpServerRequest::Method::Get,
                              [](const QRegularExpressionMatch&, const QHttpServerRequest&, QTcpSocket*) {}),
        accepts_(std::move(accepts)) {}

 protected:
  // The header check leaves a plain GET to the ordinary route; claimed here, it would meet the
  // empty handler and get no answer.
  bool matches(const QHttpServerRequest& request, QRegularExpressionMatch* match) const override {
    return accepts_() && request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0 &&
           QHttpServerRouterRule::matches(request, match);
  }

 private:
  // Asked again for each request, so a change of the refusal status takes effect on the next
  // handshake.
  std::function<bool()> accepts_;
};

// Works on UTF-8 bytes: the four escaped characters are ASCII and cannot occur inside a multi-byte
// sequence. "a:b" becomes "a\cb".
QByteArray escapeHeader(const QString& text) {
  QByteArray out;
  for (const char c : text.toUtf8()) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case ':': out += "\\c"; break;
      default: out += c;
    }
  }
  return out;
}

// Reverses `escapeHeader`. A backslash that ends the input is kept, and one before a character
// other than n, r or c gives that character, which also covers the doubled backslash.
QString unescapeHeader(const QByteArray& raw) {
  QByteArray out;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      out += raw[i];
      continue;
    }
    const char c = raw[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 'c' ? ':' : c;
  }
  return QString::fromUtf8(out);
}

// One frame as bytes: LF line ends, escaped headers (none in CONNECTED),
// content-length for a body.
QByteArray encode(const QString& command, const StompEndpoint::Headers& headers, const QByteArray& body) {
  const bool escaped = command != QLatin1String("CONNECTED");
  QByteArray out = command.toUtf8() + '\n';
  for (const auto& [name, value] : headers) {
    out += (escaped ? escapeHeader(name) : name.toUtf8()) + ':' + (escaped ? escapeHeader(value) : value.toUtf8()) +
           '\n';
  }
  // Counted in bytes, not characters: a body of "ñ" has length 2.
  if (!body.isEmpty()) out += "content-length:" + QByteArray::number(body.size()) + '\n';
  return out + '\n' + body + '\0';
}

// Text that survives the round trip through QString goes out as a text message. Invalid UTF-8 does
// not survive it (byte FF would come back as the three bytes EF BF BD), so such bytes go out
// unchanged as a binary message.
void sendBytes(QWebSocket* socket, const QByteArray& bytes) {
  const QString text = QString::fromUtf8(bytes);
  if (text.toUtf8() == bytes) {
    socket->sendTextMessage(text);
  } else {
    socket->sendBinaryMessage(bytes);
  }
}

QString reasonOf(int status) {
  return status == 401 ? QStringLiteral("UNAUTHORIZED") : status == 403 ? QStringLiteral("FORBIDDEN")
                                                                        : QStringLiteral("REFUSED");
}

}  // namespace

// Names are compared with case. A missing header and one with an empty value look the same to the
// caller.
QString StompEndpoint::Frame::header(const QString& name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return {};
}

const QStringList& StompEndpoint::paths() {
  static const QStringList list{QStringLiteral("/ws/taxpayer"), QStringLiteral("/ws/billing")};
  return list;
}

StompEndpoint::StompEndpoint(SandboxServer& server) : QObject(&server), server_(server) {
  clock_.start();
  // The rule belongs to the router and may outlive the endpoint; a null pointer then makes it
  // decline.
  const QPointer<StompEndpoint> self(this);
  for (const QString& path : paths()) {
    // `void (*)()` tells the router that the path has no placeholders to capture.
    server.http().router()->addRule<void (*)()>(
        std::make_unique<UpgradeRule>(path, [self] { return self && self->refusal_ == 0; }));
    // Refused upgrades, and plain requests, end here.
    server.route(QStringLiteral("GET"), path, [this, path](const SandboxRequest& request) {
      // With no refusal set, real upgrades were already claimed by the rule above, so what arrives
      // here is a plain request.
      if (refusal_ == 0) {
        return error(426, QStringLiteral("UPGRADE_REQUIRED"), QStringLiteral("Se requiere una conexión WebSocket."));
      }
      // Refused handshakes are recorded here, accepted ones in `acceptPending` with status 101.
      handshakes_.append(Handshake{path, request.query, request.headers, refusal_});
      return error(refusal_, reasonOf(refusal_), QStringLiteral("Conexión WebSocket rechazada."));
    });
  }
  connect(&server.http(), &QAbstractHttpServer::newWebSocketConnection, this, &StompEndpoint::acceptPending);
}

// The sockets are children of this object and are deleted after `sessions_` is gone. Cutting their
// signals first keeps a late `disconnected` from reaching `removeSession`.
StompEndpoint::~StompEndpoint() {
  for (const auto& session : sessions_) session->socket->disconnect(this);
}

StompEndpoint* StompEndpoint::of(SandboxServer& server) {
  return server.findChild<StompEndpoint*>(QString(), Qt::FindDirectChildrenOnly);
}

QString StompEndpoint::url(const QString& path) const {
  return QStringLiteral("ws://127.0.0.1:%1%2").arg(server_.port()).arg(path);
}

// Read when a CONNECT is answered, so sessions already connected keep the beats they have.
void StompEndpoint::setHeartBeat(int sendMs, int wantMs, bool sendsBeats) {
  beatSend_ = sendMs;
  beatWant_ = wantMs;
  sendsBeats_ = sendsBeats;
}

QList<StompEndpoint::Frame> StompEndpoint::received(const QString& command) const {
  QList<Frame> frames;
  for (const Frame& frame : received_) {
    if (frame.command == command) frames.append(frame);
  }
  return frames;
}

void StompEndpoint::acceptPending() {
  while (server_.http().hasPendingWebSocketConnections()) {
    // `release` gives up the unique_ptr's ownership; the parent set next takes it over.
    QWebSocket* socket = server_.http().nextPendingWebSocketConnection().release();
    socket->setParent(this);
    Handshake handshake{socket->requestUrl().path(), QUrlQuery(socket->requestUrl()), {}, 101};
    for (const QByteArray& name : socket->request().rawHeaderList()) {
      handshake.headers.insert(QString::fromUtf8(name).toLower(), QString::fromUtf8(socket->request().rawHeader(name)));
    }
    handshakes_.append(handshake);

    auto session = std::make_unique<Session>();
    session->socket = socket;
    sessions_.push_back(std::move(session));
    // Captures the socket and not the session, which may have been removed by the time a message
    // arrives.
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& message) {
      if (Session* session = sessionOf(socket)) onMessage(*session, message.toUtf8());
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray& message) {
      if (Session* session = sessionOf(socket)) onMessage(*session, message);
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { removeSession(socket); });
  }
}

StompEndpoint::Session* StompEndpoint::sessionOf(const QWebSocket* socket) {
  for (const auto& session : sessions_) {
    if (session->socket == socket) return session.get();
  }
  return nullptr;
}

// Does nothing for a socket already removed. The socket is deleted later, not at once, because
// this runs inside its own `disconnected` signal.
void StompEndpoint::removeSession(const QWebSocket* socket) {
  const auto it = std::find_if(sessions_.begin(), sessions_.end(),
                               [socket](const auto& session) { return session->socket == socket; });
  if (it == sessions_.end()) return;
  (*it)->socket->disconnect(this);
  (*it)->socket->deleteLater();
  sessions_.erase(it);
}

// Client frames; EOLs between them are heart-beats.
void StompEndpoint::onMessage(Session& session, const QByteArray& bytes) {
  // Copied because `handleFrame` may end the session and destroy it; the check after the call
  // needs a pointer that does not go through `session`.
  const QWebSocket* socket = session.socket;
  qsizetype pos = 0;
  while (pos < bytes.size()) {
    // A CRLF counts as one beat, and "\n\n" as two. A newline sent after a frame's closing NUL is
    // counted here as well.
    if (bytes[pos] == '\n' || (bytes[pos] == '\r' && bytes.mid(pos, 2) == "\r\n")) {
      pos += bytes[pos] == '\n' ? 1 : 2;
      heartBeatTimes_.append(clock_.elapsed());
      continue;
    }
    // The header block ends at the earlier blank line of either style. For "SEND\n\nhi" and a NUL,
    // `headEnd` is 4, the body starts at 6, the NUL is at 8 and `pos` moves to 9. A frame without
    // a blank line ends the parsing; nothing is carried over to the next message.
    const qsizetype lf = bytes.indexOf("\n\n", pos);
    const qsizetype crlf = bytes.indexOf("\r\n\r\n", pos);
    if (lf < 0 && crlf < 0) return;
    const bool useLf = lf >= 0 && (crlf < 0 || lf < crlf);
    const qsizetype headEnd = useLf ? lf : crlf;
    const qsizetype bodyStart = headEnd + (useLf ? 2 : 4);

    Frame frame;
    QList<QByteArray> lines = bytes.mid(pos, headEnd - pos).split('\n');
    for (QByteArray& line : lines) {
      if (line.endsWith('\r')) line.chop(1);
    }
    frame.command = QString::fromUtf8(lines.takeFirst());
    // STOMP 1.2 leaves the headers of the connecting frames unescaped, so a backslash there is
    // literal.
    const bool escaped = frame.command != QLatin1String("CONNECT") && frame.command != QLatin1String("STOMP");
    for (const QByteArray& line : lines) {
      // Split at the first colon, so a value may contain further ones.
      const qsizetype colon = line.indexOf(':');
      if (colon < 0) continue;
      frame.headers.append({escaped ? unescapeHeader(line.left(colon)) : QString::fromUtf8(line.left(colon)),
                            escaped ? unescapeHeader(line.mid(colon + 1)) : QString::fromUtf8(line.mid(colon + 1))});
    }
    // A content-length lets the body contain NUL bytes; without it the first NUL ends the body.
    bool hasLength = false;
    const qsizetype length = frame.header(QStringLiteral("content-length")).toLongLong(&hasLength);
    const qsizetype bodyEnd = hasLength ? bodyStart + length : bytes.indexOf('\0', bodyStart);
    if (bodyEnd < 0 || bodyEnd >= bytes.size()) return;
    frame.body = bytes.mid(bodyStart, bodyEnd - bodyStart);
    pos = bodyEnd + 1;

    handleFrame(session, frame);
    if (!sessionOf(socket)) return;  // the frame ended the session
  }
}

// Returns the text for the ERROR frame. A CONNECT that passes also stores the token's company in
// `session`, and later SUBSCRIBEs are judged by it. Without a SandboxAuth on the server nothing is
// refused.
std::optional<QString> StompEndpoint::refusalOf(Session& session, const Frame& frame) const {
  SandboxAuth* auth = SandboxAuth::of(server_);
  if (!checksSessions_ || !auth) return std::nullopt;
  if (frame.command == QLatin1String("CONNECT") || frame.command == QLatin1String("STOMP")) {
    const QString value = frame.header(QStringLiteral("Authorization"));
    const auto claims = value.startsWith(QStringLiteral("Bearer ")) ? auth->verify(value.mid(7)) : std::nullopt;
    if (!claims) return QStringLiteral("Token inválido o expirado");
    session.tenantId = claims->value(QStringLiteral("tenantId")).toString();
    return std::nullopt;
  }
  if (frame.command != QLatin1String("SUBSCRIBE")) return std::nullopt;
  if (session.tenantId.isEmpty()) return QStringLiteral("Conéctate antes de suscribirte.");
  const QString destination = frame.header(QStringLiteral("destination"));
  const QString invoices = QStringLiteral("/topic/invoices/") + session.tenantId;
  // The slash keeps company "a1" from matching the topics of "a10".
  if (destination == invoices || destination.startsWith(invoices + u'/')) return std::nullopt;
  if (destination.startsWith(QStringLiteral("/topic/taxpayer/"))) {
    const SandboxTaxpayers* taxpayers = SandboxTaxpayers::of(server_);
    // Looked up at each SUBSCRIBE, so a company that has not been synced yet has no ruc here and
    // is refused its taxpayer topic.
    const auto company = taxpayers ? taxpayers->taxpayer(session.tenantId) : std::nullopt;
    const QString ruc = company ? company->value(QStringLiteral("ruc")).toString() : QString();
    if (!ruc.isEmpty() && destination.startsWith(QStringLiteral("/topic/taxpayer/") + ruc + u'/')) return std::nullopt;
  }
  return QStringLiteral("No tienes acceso a este tema.");
}

void StompEndpoint::handleFrame(Session& session, const Frame& frame) {
  // Recorded before the check, so refused frames appear in `received` too.
  received_.append(frame);
  if (session.refused) return;
  if (const std::optional<QString> refusal = refusalOf(session, frame)) {
    // Set before closing, since more frames can arrive until the socket is down; those are
    // recorded but neither answered nor signalled.
    session.refused = true;
    send(session, QStringLiteral("ERROR"), {{QStringLiteral("message"), *refusal}});
    session.socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
    emit frameReceived(frame.command);
    return;
  }
  if (frame.command == QLatin1String("CONNECT") || frame.command == QLatin1String("STOMP")) {
    const QStringList clientBeats = frame.header(QStringLiteral("heart-beat")).split(u',');
    // The second number is the interval the client asks for; a missing or unreadable header gives
    // 0 and no beats.
    const int clientWants = clientBeats.value(1).toInt();
    send(session, QStringLiteral("CONNECTED"),
         {{QStringLiteral("version"), QStringLiteral("1.2")},
          {QStringLiteral("heart-beat"), QStringLiteral("%1,%2").arg(beatSend_).arg(beatWant_)},
          {QStringLiteral("server"), QStringLiteral("tallora-sandbox/1.0")}});
    if (sendsBeats_ && beatSend_ > 0 && clientWants > 0) {
      // Parented to the socket, so the beats end with it.
      session.beats = new QTimer(session.socket);
      QWebSocket* socket = session.socket;
      connect(session.beats, &QTimer::timeout, socket, [socket] { socket->sendTextMessage(QStringLiteral("\n")); });
      // The slower side wins: an offer of 10000 and a wish of 20000 give a beat each 20000 ms, a
      // wish of 5000 gives 10000.
      session.beats->start(std::max(beatSend_, clientWants));
    }
  } else if (frame.command == QLatin1String("SUBSCRIBE")) {
    // A repeated id replaces the earlier destination.
    session.subscriptions.insert(frame.header(QStringLiteral("id")), frame.header(QStringLiteral("destination")));
  } else if (frame.command == QLatin1String("UNSUBSCRIBE")) {
    session.subscriptions.remove(frame.header(QStringLiteral("id")));
  } else if (frame.command == QLatin1String("DISCONNECT")) {
    const QString receipt = frame.header(QStringLiteral("receipt"));
    // The socket stays open after the receipt; closing is left to the client.
    if (!receipt.isEmpty()) send(session, QStringLiteral("RECEIPT"), {{QStringLiteral("receipt-id"), receipt}});
  }
  // Emitted last, so a listener finds the subscriptions already updated and the reply already
  // handed to the socket.
  emit frameReceived(frame.command);
}

void StompEndpoint::send(Session& session, const QString& command, const Headers& headers, const QByteArray& body) {
  sendBytes(session.socket, encode(command, headers, body));
}

// Destinations must be equal; there are no wildcards. Delivery is per subscription: one session
// with ids "0" and "1" on the same destination gets two messages with different message-ids and
// adds 2 to the result.
int StompEndpoint::publish(const QString& destination, const QByteArray& body, const Headers& headers) {
  int delivered = 0;
  for (const auto& session : sessions_) {
    for (auto it = session->subscriptions.cbegin(); it != session->subscriptions.cend(); ++it) {
      if (it.value() != destination) continue;
      Headers all{{QStringLiteral("destination"), destination},
                  {QStringLiteral("message-id"), QString::number(nextMessageId_++)},
                  {QStringLiteral("subscription"), it.key()}};
      all.append(headers);
      send(*session, QStringLiteral("MESSAGE"), all, body);
      ++delivered;
    }
  }
  return delivered;
}

// No `message` leaves the header out, while an empty string sends it with an empty value.
void StompEndpoint::sendError(const std::optional<QString>& message, const QByteArray& body) {
  Headers headers;
  if (message) headers.append({QStringLiteral("message"), *message});
  for (const auto& session : sessions_) {
    send(*session, QStringLiteral("ERROR"), headers, body);
    session->socket->close(QWebSocketProtocol::CloseCodeNormal);
  }
}

// Adds neither a NUL nor headers, so a test can send broken frames, or several at once.
void StompEndpoint::sendRaw(const QByteArray& bytes) {
  for (const auto& session : sessions_) sendBytes(session->socket, bytes);
}

void StompEndpoint::dropConnections() {
  // The list is emptied first, so `connectionCount` is 0 at once, and signals are cut before
  // `abort` so that it does not call back into `removeSession`.
  const auto sessions = std::exchange(sessions_, {});
  for (const auto& session : sessions) {
    session->socket->disconnect(this);
    session->socket->abort();
    session->socket->deleteLater();
  }
}

// The constructor makes `server` the parent, which deletes the endpoint.
void installStompEndpoint(SandboxServer& server) { new StompEndpoint(server); }

}  // namespace tallora::sandbox
