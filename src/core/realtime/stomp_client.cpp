/*
 * Runs STOMP 1.2 over a WebSocket, one connection at a time. Opening sends CONNECT once the socket
 * is up; inbound text and binary both pass through onBytes and the codec to handleFrame, which
 * dispatches on the command. A connection ends through finish, which clears its timers,
 * subscriptions and half-read data. Signals and handlers may close, reopen or delete the client,
 * so code that continues after them first compares serial_ and checks a QPointer. Subscriptions
 * need the connected state and do not carry over to the next connection.
 */
#include "core/realtime/stomp_client.h"

#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/realtime/log_redaction.h"

#include <QRegularExpression>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>

namespace tallora {
namespace {

using std::chrono::milliseconds;

// Longest heart-beat period taken from a server; bigger values would overflow timers.
constexpr milliseconds kMaxHeartBeat{3600 * 1000};

// Missing, malformed, zero or negative text gives 0, which negotiate takes as no heart-beat;
// "7200000" is cut to 3600000.
milliseconds heartBeatValue(const QString& text) {
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  if (!ok || value <= 0) return milliseconds{0};
  return std::min(milliseconds{value}, kMaxHeartBeat);
}

}  // namespace

// Reads the HTTP status out of an error text: "status code: 403" gives 403, with or without the
// colon and in any letter case. "status code: 4031" gives nothing, because a fourth digit rules
// the match out.
std::optional<int> handshakeStatusFromErrorText(const QString& text) {
  static const QRegularExpression status(QStringLiteral(R"(status\s*code\s*:?\s*([1-5]\d\d)(?!\d))"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = status.match(text);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toInt();
}

StompClient::StompClient(QObject* parent) : StompClient(Options{}, parent) {}

StompClient::StompClient(Options options, QObject* parent)
    : QObject(parent), options_(options), codec_(options.limits) {}

// Drops only the socket; finish would emit disconnected from an object already being destroyed.
StompClient::~StompClient() { detachSocket(); }

// A zero on either side turns that direction off. Otherwise the slower side decides: 10000 and
// 20000 give 20000.
milliseconds StompClient::negotiate(milliseconds ours, milliseconds theirs) {
  if (ours.count() <= 0 || theirs.count() <= 0) return milliseconds{0};
  return std::max(ours, theirs);
}

void StompClient::open(const QNetworkRequest& request, const StompHeaders& connectHeaders) {
  StompFrame connectFrame{QStringLiteral("CONNECT"),
                          {{QStringLiteral("accept-version"), QStringLiteral("1.2")},
                           {QStringLiteral("host"), request.url().host()}},
                          {}};
  for (const auto& [name, value] : connectHeaders) {
    // The caller cannot override these two. The heart-beat sent must match options_, because
    // handleConnected negotiates the timers from there.
    if (name == QLatin1String("accept-version") || name == QLatin1String("heart-beat")) continue;
    connectFrame.setHeader(name, value);
  }
  connectFrame.setHeader(QStringLiteral("heart-beat"), QStringLiteral("%1,%2").arg(options_.outgoingHeartBeat.count())
                                                           .arg(options_.incomingHeartBeat.count()));
  StompFrameCodec::encode(connectFrame);  // a header that cannot be sent fails here, before anything changes

  detachSocket();
  state_ = State::disconnected;  // the connection being replaced ends quietly
  // With the state already set to disconnected, finish clears everything left of the old
  // connection but emits no signal.
  finish();
  // Identifies the new connection, so that code still running for the old one can tell it was
  // replaced.
  ++serial_;
  errorReported_ = false;
  socketOpen_ = false;
  connectFrame_ = std::move(connectFrame);
  state_ = State::connecting;
  socket_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  socket_->setMaxAllowedIncomingMessageSize(static_cast<quint64>(options_.limits.maxFrameBytes));
  attachSocket();
  log(QStringLiteral("Conectando a %1").arg(redactSecrets(request.url())));
  if (options_.connectTimeout.count() > 0) {
    connectTimer_ = options_.clock->startTimer(options_.connectTimeout, [this] { onConnectTimeout(); });
  }
  socket_->open(request);
}

void StompClient::attachSocket() {
  connect(socket_, &QWebSocket::connected, this, &StompClient::onSocketConnected);
  connect(socket_, &QWebSocket::disconnected, this, &StompClient::onSocketDisconnected);
  connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &StompClient::onSocketError);
  // Text is turned back into UTF-8 bytes so that both message kinds feed the same codec.
  connect(socket_, &QWebSocket::textMessageReceived, this,
          [this](const QString& message) { onBytes(message.toUtf8()); });
  connect(socket_, &QWebSocket::binaryMessageReceived, this, &StompClient::onBytes);
}

// Lets go of the socket without hearing from it again.
void StompClient::detachSocket() {
  QWebSocket* socket = socket_;
  socket_ = nullptr;
  if (!socket) return;
  // Must come before abort, whose own signals would otherwise re-enter this client's slots.
  socket->disconnect(this);
  socket->abort();
  // Deferred because this can run inside one of the socket's own signals.
  socket->deleteLater();
}

// The socket goes first: finish emits disconnected, and a receiver may call open there, whose new
// socket must not be the one detached.
void StompClient::abort() {
  detachSocket();
  finish();
}

// An attempt still connecting has no STOMP session to close and is dropped at once. A live one
// asks for a receipt; handleFrame closes the socket when the matching RECEIPT arrives, and the
// timer aborts if the connection has not ended by then.
void StompClient::disconnectFromServer() {
  if (state_ == State::connecting) {
    abort();
    return;
  }
  if (state_ != State::connected) return;
  state_ = State::disconnecting;
  heartBeatTimer_.reset();
  disconnectReceipt_ = QStringLiteral("disconnect-%1").arg(serial_);
  sendFrame(StompFrame{QStringLiteral("DISCONNECT"), {{QStringLiteral("receipt"), disconnectReceipt_}}, {}});
  receiptTimer_ = options_.clock->startTimer(options_.receiptTimeout, [this] {
    log(QStringLiteral("DISCONNECT sin confirmación; se cierra la conexión."));
    abort();
  });
}

// Throws a StateError unless CONNECTED has been received. Since finish clears the table, callers
// subscribe again after each new connection.
QString StompClient::subscribe(const QString& destination, MessageHandler handler, const StompHeaders& headers) {
  if (state_ != State::connected) {
    throw StateError(QStringLiteral("No hay una conexión STOMP activa para suscribirse a %1.").arg(destination));
  }
  const QString id = QStringLiteral("sub-%1").arg(nextSubscription_++);
  StompFrame frame{QStringLiteral("SUBSCRIBE"),
                   {{QStringLiteral("id"), id}, {QStringLiteral("destination"), destination}},
                   {}};
  for (const auto& header : headers) {
    // The id must stay the one generated here, as incoming messages are matched to their handler
    // by it.
    if (header.first != QLatin1String("id") && header.first != QLatin1String("destination")) {
      frame.headers.append(header);
    }
  }
  // Sent before it is stored: a header that cannot be encoded throws and leaves no entry behind.
  sendFrame(frame);
  subscriptions_.insert(id, Subscription{destination, std::move(handler)});
  return id;
}

// The entry is removed even without a connection, so messages still on their way no longer reach
// the handler. An unknown id sends nothing.
void StompClient::unsubscribe(const QString& id) {
  if (subscriptions_.remove(id) == 0 || state_ != State::connected) return;
  sendFrame(StompFrame{QStringLiteral("UNSUBSCRIBE"), {{QStringLiteral("id"), id}}, {}});
}

void StompClient::sendFrame(const StompFrame& frame) {
  const QByteArray bytes = StompFrameCodec::encode(frame);
  if (socket_) socket_->sendTextMessage(QString::fromUtf8(bytes));
}

void StompClient::onSocketConnected() {
  // Only the WebSocket is open now; state_ stays connecting until the server answers with
  // CONNECTED.
  socketOpen_ = true;
  sendFrame(connectFrame_);
}

void StompClient::onSocketDisconnected() {
  // A failed attempt (e.g. nothing listens) signals `disconnected` before its error.
  if (!socketOpen_ && socket_->error() != QAbstractSocket::UnknownSocketError) {
    const QPointer<StompClient> self(this);
    const quint64 serial = serial_;
    onSocketError(socket_->error());
    if (!self || serial != serial_) return;  // the error's receiver closed or reopened this client
  }
  detachSocket();
  finish();
}

void StompClient::onSocketError(QAbstractSocket::SocketError socketError) {
  if (!socket_ || errorReported_) return;  // Qt repeats the error of a refused handshake
  // The peer ending an open connection is a disconnection, not a failure.
  if (socketOpen_ && socketError == QAbstractSocket::RemoteHostClosedError) return;
  errorReported_ = true;

  StompError error;
  error.socketError = socketError;
  const QString text = socket_->errorString();
  // Only a failed handshake can carry an HTTP status, so the error text of an open connection is
  // not searched for one.
  const std::optional<int> status = socketOpen_ ? std::nullopt : handshakeStatusFromErrorText(text);
  if (status) {
    error.kind = StompError::Kind::handshakeRefused;
    error.httpStatus = *status;
    error.message = QStringLiteral("El servidor rechazó la conexión WebSocket (status code: %1).").arg(*status);
  } else {
    error.kind = StompError::Kind::socket;
    error.message = QStringLiteral("Error WebSocket: %1").arg(redactSecrets(text));
  }
  // Should a failure ever end without `disconnected`, the attempt still ends.
  if (socket_->state() == QAbstractSocket::UnconnectedState) {
    // Waits one turn of the event loop to let the usual disconnected signal come first; if it did,
    // socket_ is null or serial_ has changed and nothing happens.
    QTimer::singleShot(0, this, [this, serial = serial_] {
      if (serial == serial_ && socket_ && socket_->state() == QAbstractSocket::UnconnectedState) abort();
    });
  }
  fail(std::move(error));
}

void StompClient::onBytes(const QByteArray& bytes) {
  lastInbound_ = options_.clock->now();
  codec_.feed(bytes);
  const QPointer<StompClient> self(this);
  const quint64 serial = serial_;
  // One message may complete several frames, so the codec is asked until it has none left.
  for (;;) {
    std::optional<StompFrame> frame;
    try {
      frame = codec_.next();
    } catch (const FormatException& e) {
      // After a malformed frame the connection is given up. The error is reported before the
      // abort, so receivers learn the cause before they see disconnected.
      fail(StompError{StompError::Kind::protocol, e.message()});
      if (self && serial == serial_) abort();
      return;
    }
    if (!frame) return;
    handleFrame(*frame);
    // A handler may have closed, reopened or released this client.
    if (!self || serial != serial_ || !socket_) return;
  }
}

void StompClient::handleFrame(const StompFrame& frame) {
  if (frame.command == QLatin1String("CONNECTED")) {
    handleConnected(frame);
  } else if (frame.command == QLatin1String("MESSAGE")) {
    handleMessage(frame);
  } else if (frame.command == QLatin1String("ERROR")) {
    handleError(frame);
  } else if (frame.command == QLatin1String("RECEIPT") && !disconnectReceipt_.isEmpty() &&
             frame.header(QStringLiteral("receipt-id")) == disconnectReceipt_) {
    socket_->close();  // `disconnected` follows; receiptTimer_ still guards a peer that never closes
  } else {
    log(QStringLiteral("Trama %1 inesperada; se ignora.").arg(frame.command));
  }
}

void StompClient::handleConnected(const StompFrame& frame) {
  if (state_ != State::connecting) {
    log(QStringLiteral("CONNECTED repetido; se ignora."));
    return;
  }
  // The server's pair is read crosswise: its first number is what it sends, its second what it
  // wants to receive. With 10000 both ways on our side, "0,20000" gives an outgoing period of
  // 20000 and no silence check. A missing header gives 0 for both.
  const QStringList beats = frame.header(QStringLiteral("heart-beat")).split(u',');
  outgoingPeriod_ = negotiate(options_.outgoingHeartBeat, heartBeatValue(beats.value(1)));
  incomingPeriod_ = negotiate(options_.incomingHeartBeat, heartBeatValue(beats.value(0)));
  state_ = State::connected;
  connectTimer_.reset();
  if (outgoingPeriod_.count() > 0) armHeartBeat();
  if (incomingPeriod_.count() > 0) armSilenceCheck(2 * incomingPeriod_);
  log(QStringLiteral("Conectado (latidos: salida %1 ms, entrada %2 ms).")
          .arg(outgoingPeriod_.count())
          .arg(incomingPeriod_.count()));
  // Emitted last, with state and timers in place, so a receiver can subscribe right away or close
  // the client.
  emit connected(frame);
}

void StompClient::armHeartBeat() {
  heartBeatTimer_ = options_.clock->startTimer(outgoingPeriod_, [this] {
    if (socket_) socket_->sendTextMessage(QString::fromLatin1(StompFrameCodec::heartBeat()));
    // Each beat arms the next. This stays the last step because it replaces the handle of the
    // timer now firing.
    armHeartBeat();
  });
}

// Any inbound bytes count as life. The check wakes when the allowed silence
// (twice the server's period) would end and sleeps again if data came since.
void StompClient::armSilenceCheck(milliseconds delay) {
  silenceTimer_ = options_.clock->startTimer(delay, [this] {
    const milliseconds allowed = 2 * incomingPeriod_;
    const milliseconds silent{lastInbound_.msecsTo(options_.clock->now())};
    // With a period of 10000 the allowance is 20000; if data last came 5000 ms ago, the check
    // sleeps another 15000.
    if (silent < allowed) {
      armSilenceCheck(allowed - silent);
      return;
    }
    log(QStringLiteral("El servidor no envió datos en %1 ms; la conexión se da por perdida.").arg(silent.count()));
    abort();
  });
}

// The limit spans both the WebSocket handshake and the wait for CONNECTED, as opening the socket
// does not stop the timer.
void StompClient::onConnectTimeout() {
  connectTimer_.reset();
  if (state_ != State::connecting) return;
  const QPointer<StompClient> self(this);
  const quint64 serial = serial_;
  errorReported_ = true;  // the socket's own error while being dropped is not news
  fail(StompError{StompError::Kind::timeout,
                  QStringLiteral("El servidor no completó la conexión STOMP en %1 s; se abandona el intento.")
                      .arg(options_.connectTimeout.count() / 1000.0)});
  if (self && serial == serial_) abort();
}

void StompClient::handleMessage(const StompFrame& frame) {
  const QString id = frame.header(QStringLiteral("subscription"));
  const auto it = subscriptions_.constFind(id);
  if (it == subscriptions_.constEnd()) {
    log(QStringLiteral("MESSAGE de una suscripción desconocida (%1); se ignora.").arg(id));
    return;
  }
  const Subscription subscription = *it;  // the handler may unsubscribe
  // A throwing handler is logged here, so it does not keep onBytes from delivering the frames that
  // follow.
  try {
    subscription.handler(frame);
  } catch (...) {
    log(QStringLiteral("El manejador de %1 falló: %2")
            .arg(subscription.destination, describeError(std::current_exception())));
  }
}

// Takes the text from the message header, then the body, then a fixed phrase. It only reports:
// under STOMP the server closes the connection after an ERROR frame, and onSocketDisconnected then
// cleans up.
void StompClient::handleError(const StompFrame& frame) {
  QString text = frame.header(QStringLiteral("message")).trimmed();
  if (text.isEmpty()) text = QString::fromUtf8(frame.body).trimmed();
  if (text.isEmpty()) text = QStringLiteral("Error STOMP desconocido.");
  StompError error{StompError::Kind::errorFrame, redactSecrets(text)};
  error.frame = frame;
  // Tells a rejected CONNECT from an error raised later in a working session.
  error.refusedConnect = state_ == State::connecting;
  fail(std::move(error));
}

// Receivers may delete this client during the signal, so nothing here touches a member afterwards
// and callers check before going on.
void StompClient::fail(StompError error) {
  log(QStringLiteral("Error: %1").arg(error.message));
  emit errorOccurred(error);
}

// Ends the current connection's state; `disconnected` once per connection.
void StompClient::finish() {
  connectTimer_.reset();
  heartBeatTimer_.reset();
  silenceTimer_.reset();
  receiptTimer_.reset();
  subscriptions_.clear();
  // Discards a partly received frame, which would otherwise be joined to the next connection's
  // first bytes.
  codec_.reset();
  disconnectReceipt_.clear();
  outgoingPeriod_ = incomingPeriod_ = milliseconds{0};
  if (state_ == State::disconnected) return;
  // Set before the signal, so a nested finish emits nothing more and a receiver may open a new
  // connection at once.
  state_ = State::disconnected;
  log(QStringLiteral("Desconectado."));
  emit disconnected();
}

void StompClient::log(const QString& text) const { debugLog(QStringLiteral("[STOMP] ") + redactSecrets(text)); }

}  // namespace tallora
