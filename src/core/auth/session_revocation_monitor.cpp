#include "core/auth/session_revocation_monitor.h"

#include "core/async/detached.h"
#include "core/network/http/http_stream.h"
#include "core/network/path_segment.h"

#include <QPointer>

namespace tallora {

SessionRevocationMonitor::SessionRevocationMonitor(OpenStream openStream, std::function<SessionState()> currentState,
                                                   std::function<void()> logout, Clock& clock)
    : openStream_(std::move(openStream)),
      currentState_(std::move(currentState)),
      logout_(std::move(logout)),
      clock_(clock) {}

SessionRevocationMonitor::~SessionRevocationMonitor() { dispose(); }

QString SessionRevocationMonitor::streamPath(const QString& userId) {
  return QStringLiteral("/auth/sessions/stream/") + encodePathSegment(userId);
}

QCoro::Task<> SessionRevocationMonitor::sync(SessionState state) {
  const QString userId =
      state.isAuthenticated && state.session ? state.session->userId : QString();
  if (!userId.isEmpty()) {
    if (followedUserId_ != userId || !stream_) co_await _connect(userId);
    co_return;
  }
  _stop();
}

QCoro::Task<> SessionRevocationMonitor::_connect(QString userId) {
  _stop();
  followedUserId_ = userId;
  const int generation = ++generation_;
  const QPointer<SessionRevocationMonitor> self(this);
  std::shared_ptr<HttpStream> stream;
  try {
    stream = co_await openStream_(userId);
  } catch (...) {
    if (self) _scheduleReconnect(userId, generation);
    co_return;
  }
  if (!self || generation != generation_ || !stream) {
    if (stream) stream->close();
    co_return;
  }
  stream_ = stream;
  parser_.reset();
  runDetached(_listen(std::move(stream), userId, generation));
}

QCoro::Task<> SessionRevocationMonitor::_listen(std::shared_ptr<HttpStream> stream, QString userId,
                                                int generation) {
  const QPointer<SessionRevocationMonitor> self(this);
  try {
    while (true) {
      const std::optional<QByteArray> chunk = co_await stream->nextChunk();
      if (!self || generation != generation_) co_return;
      if (!chunk) break;
      const bool revoked = parser_.feed(*chunk);
      if (revoked) logout_();
    }
  } catch (...) {
    // A lost connection is retried like a clean end.
  }
  if (self) _scheduleReconnect(userId, generation);
}

void SessionRevocationMonitor::_scheduleReconnect(const QString& userId, int generation) {
  if (generation != generation_ || followedUserId_ != userId) return;
  if (stream_) {
    stream_->close();
    stream_.reset();
  }
  reconnectTimer_ = clock_.startTimer(kReconnectDelay, [this, userId] {
    reconnectTimer_.reset();
    const SessionState state = currentState_();
    if (state.isAuthenticated && state.session && state.session->userId == userId) {
      runDetached(_connect(userId));
    }
  });
}

void SessionRevocationMonitor::_stop() {
  ++generation_;
  followedUserId_.reset();
  reconnectTimer_.reset();
  if (stream_) {
    stream_->close();
    stream_.reset();
  }
}

void SessionRevocationMonitor::dispose() {
  ++generation_;
  reconnectTimer_.reset();
  if (stream_) {
    stream_->close();
    stream_.reset();
  }
}

}  // namespace tallora
