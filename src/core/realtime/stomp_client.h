#pragma once

#include "core/auth/session_refusal.h"
#include "core/realtime/stomp_frame.h"
#include "core/realtime/stomp_frame_codec.h"
#include "core/time/clock.h"

#include <QAbstractSocket>
#include <QHash>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

namespace tallora {

// Why a STOMP connection failed.
struct StompError {
  enum class Kind {
    errorFrame,        // the server sent an ERROR frame (`frame` holds it)
    handshakeRefused,  // the WebSocket handshake got an HTTP status instead of 101 (`httpStatus`)
    socket,            // any other WebSocket or network failure
    protocol,          // the server sent bytes that are not STOMP 1.2; the client closed the connection
    timeout,           // no CONNECTED frame within `Options::connectTimeout`; the client gave up the attempt
  };

  Kind kind = Kind::socket;
  // Spanish, secrets masked. A refused handshake names its status as "status code: 401".
  QString message;
  int httpStatus = 0;
  QAbstractSocket::SocketError socketError = QAbstractSocket::UnknownSocketError;
  StompFrame frame;
  // The ERROR frame answered CONNECT: the server refused the connection's credentials.
  bool refusedConnect = false;

  // The server refused the credentials (the handshake's 401 or 403, or an
  // ERROR in place of CONNECTED): retrying with the same token is pointless.
  bool isAuthRefusal() const {
    return (kind == Kind::handshakeRefused && isSessionRefusalStatus(httpStatus)) ||
           (kind == Kind::errorFrame && refusedConnect);
  }
};

// The HTTP status named in a handshake error text ("…status code: 401 (Unauthorized)."),
// which is the only place QWebSocket in Qt 6.4 reports it.
std::optional<int> handshakeStatusFromErrorText(const QString& text);

// A STOMP 1.2 client over one QWebSocket. One connection at a time; reconnecting
// is the owner's policy (see ReconnectScheduler): call `open` again.
//
// Heart-beats: the client asks for `outgoing`,`incoming` (cx,cy); with the
// server's sx,sy from CONNECTED it sends an EOL every max(cx,sy) ms and, when
// nothing arrives for twice max(cy,sx) ms, takes the connection for dead and
// closes it. Zero on either side turns a direction off.
//
// A connection attempt that has no CONNECTED frame after `connectTimeout`
// (a peer that accepts the socket and then says nothing, at the WebSocket or
// at the STOMP level) fails with a timeout error and ends like any other.
class StompClient : public QObject {
  Q_OBJECT

 public:
  enum class State { disconnected, connecting, connected, disconnecting };

  struct Options {
    // From `open` to the CONNECTED frame; zero waits for ever.
    std::chrono::milliseconds connectTimeout{20000};
    std::chrono::milliseconds outgoingHeartBeat{10000};
    std::chrono::milliseconds incomingHeartBeat{10000};
    // How long DISCONNECT waits for its RECEIPT before the socket is closed anyway.
    std::chrono::milliseconds receiptTimeout{3000};
    // Frame limits; the largest frame is also the largest WebSocket message accepted.
    StompFrameCodec::Limits limits;
    // Drives heart-beats and time-outs; must outlive the client. Tests pass a manual clock.
    Clock* clock = &systemClock();
  };

  using MessageHandler = std::function<void(const StompFrame& message)>;

  explicit StompClient(QObject* parent = nullptr);
  explicit StompClient(Options options, QObject* parent = nullptr);
  ~StompClient() override;

  // Opens the WebSocket (the request carries the URL and any handshake headers)
  // and sends CONNECT with accept-version, host and heart-beat plus
  // `connectHeaders` (which may replace "host"). A connection still open is
  // dropped without signals. Throws ArgumentError when a CONNECT header cannot
  // be written.
  void open(const QNetworkRequest& request, const StompHeaders& connectHeaders = {});

  // Sends DISCONNECT with a receipt and closes the socket once the receipt
  // arrives (or after `receiptTimeout`); `disconnected` follows.
  void disconnectFromServer();

  // Closes the socket now, without DISCONNECT; `disconnected` follows when a
  // connection was open or opening.
  void abort();

  // Subscribes while connected and returns the subscription id; MESSAGE frames
  // of that subscription go to `handler`. Subscriptions end with the
  // connection. Throws StateError when not connected.
  QString subscribe(const QString& destination, MessageHandler handler, const StompHeaders& headers = {});
  void unsubscribe(const QString& id);

  State state() const { return state_; }
  bool isConnected() const { return state_ == State::connected; }

  // Negotiated heart-beat periods of the current connection; zero when off.
  std::chrono::milliseconds outgoingHeartBeat() const { return outgoingPeriod_; }
  std::chrono::milliseconds incomingHeartBeat() const { return incomingPeriod_; }

  // The period one direction uses: zero when either side declines, else the larger.
  static std::chrono::milliseconds negotiate(std::chrono::milliseconds ours, std::chrono::milliseconds theirs);

 signals:
  void connected(const tallora::StompFrame& frame);
  // The connection attempt or the connection ended, for whatever reason
  // (after `errorOccurred` when there was a failure).
  void disconnected();
  // A failure. The peer closing an open connection is not one: only
  // `disconnected` follows.
  void errorOccurred(const tallora::StompError& error);

 private:
  void attachSocket();
  void detachSocket();
  void onSocketConnected();
  void onSocketDisconnected();
  void onSocketError(QAbstractSocket::SocketError error);
  void onBytes(const QByteArray& bytes);
  void handleFrame(const StompFrame& frame);
  void handleConnected(const StompFrame& frame);
  void handleMessage(const StompFrame& frame);
  void handleError(const StompFrame& frame);
  void sendFrame(const StompFrame& frame);
  void fail(StompError error);
  void finish();
  void log(const QString& text) const;
  void armHeartBeat();
  void armSilenceCheck(std::chrono::milliseconds delay);
  void onConnectTimeout();

  Options options_;
  QPointer<QWebSocket> socket_;
  State state_ = State::disconnected;
  quint64 serial_ = 0;  // one per `open`; frames of an older connection are dropped
  bool errorReported_ = false;
  bool socketOpen_ = false;  // the handshake succeeded
  StompFrame connectFrame_;
  StompFrameCodec codec_;

  struct Subscription {
    QString destination;
    MessageHandler handler;
  };
  QHash<QString, Subscription> subscriptions_;
  quint64 nextSubscription_ = 0;
  QString disconnectReceipt_;

  std::chrono::milliseconds outgoingPeriod_{0};
  std::chrono::milliseconds incomingPeriod_{0};
  QDateTime lastInbound_;
  std::unique_ptr<TimerHandle> connectTimer_;
  std::unique_ptr<TimerHandle> heartBeatTimer_;
  std::unique_ptr<TimerHandle> silenceTimer_;
  std::unique_ptr<TimerHandle> receiptTimer_;
};

}  // namespace tallora
