#pragma once

#include "core/auth/session_event_parser.h"
#include "core/auth/session_state.h"
#include "core/realtime/reconnect_scheduler.h"
#include "core/time/clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tallora {

class HttpStream;

// Holds one server-sent-event stream open for the signed-in user and signs
// the user out when the server says the user's status changed. Follows the
// session: opens for the authenticated user, moves on an account switch,
// closes on sign-out, and retries 5 seconds after a failure or an end, backing
// off while the server stays away. Every request carries the session's token
// of the moment, renewed first when the server refuses it (the HTTP client's
// authentication does both).
// A stream that stays silent for `kIdleTimeout` counts as dropped: a peer or
// a link that died without closing the connection would otherwise leave the
// monitor listening to nothing for good.
class SessionRevocationMonitor : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kReconnectDelay{5};
  static constexpr std::chrono::seconds kIdleTimeout{90};

  // Opens the stream of one user (the reply's headers have arrived).
  using OpenStream = std::function<QCoro::Task<std::shared_ptr<HttpStream>>(QString userId)>;

  // Ends the session; the reason is the server's (empty when it gave none).
  using Logout = std::function<void(const QString& reason)>;

  SessionRevocationMonitor(OpenStream openStream, std::function<SessionState()> currentState, Logout logout,
                           Clock& clock = systemClock());
  ~SessionRevocationMonitor() override;

  QCoro::Task<> sync(SessionState state);
  void dispose();

  bool isStreaming() const { return stream_ != nullptr; }

  // The stream request for one user on the shared client.
  static QString streamPath(const QString& userId);

 private:
  QCoro::Task<> _connect(QString userId);
  QCoro::Task<> _listen(std::weak_ptr<HttpStream> stream, QString userId, int generation);
  void _scheduleReconnect(const QString& userId, int generation);
  void _armIdleCheck(std::chrono::milliseconds delay);
  void _dropStream();
  void _stop();

  OpenStream openStream_;
  std::function<SessionState()> currentState_;
  Logout logout_;
  Clock& clock_;
  std::shared_ptr<HttpStream> stream_;
  ReconnectScheduler reconnects_;
  std::unique_ptr<TimerHandle> idleTimer_;
  QDateTime lastChunkAt_;
  std::optional<QString> followedUserId_;
  int generation_ = 0;
  bool connecting_ = false;  // a stream of the current generation is being opened
  SessionEventParser parser_;
};

}  // namespace tallora
