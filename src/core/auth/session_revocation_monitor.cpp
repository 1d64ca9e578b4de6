#include "core/auth/session_revocation_monitor.h"

#include "core/async/detached.h"
#include "core/network/http/http_stream.h"
#include "core/network/path_segment.h"

#include <QPointer>

namespace tallora {

using std::chrono::milliseconds;

SessionRevocationMonitor::SessionRevocationMonitor(OpenStream openStream, std::function<SessionState()> currentState,
                                                   Logout logout, Clock& clock)
    : openStream_(std::move(openStream)),
      currentState_(std::move(currentState)),
      logout_(std::move(logout)),
      clock_(clock),
      reconnects_(kReconnectDelay, clock) {}

SessionRevocationMonitor::~SessionRevocationMonitor() { dispose(); }

QString SessionRevocationMonitor::streamPath(const QString& userId) {
  return QStringLiteral("/auth/sessions/stream/") + encodePathSegment(userId);
}

QCoro::Task<> SessionRevocationMonitor::sync(SessionState state) {
  const QString userId =
      state.isAuthenticated && state.session ? state.session->userId : QString();
  if (!userId.isEmpty()) {
    // A sign-in publishes several states in a row: one stream, not one per state.
    if (followedUserId_ != userId) reconnects_.advance();  // another user starts without back-off
    if (followedUserId_ != userId || (!stream_ && !connecting_)) co_await _connect(userId);
    co_return;
  }
  _stop();
  reconnects_.advance();
}

QCoro::Task<> SessionRevocationMonitor::_connect(QString userId) {
  _stop();
  followedUserId_ = userId;
  const int generation = ++generation_;
  const QPointer<SessionRevocationMonitor> self(this);
  connecting_ = true;
  std::shared_ptr<HttpStream> stream;
  try {
    stream = co_await openStream_(userId);
  } catch (...) {
    if (self && generation == generation_) connecting_ = false;
    if (self) _scheduleReconnect(userId, generation);
    co_return;
  }
  if (self && generation == generation_) connecting_ = false;
  if (!self || generation != generation_ || !stream) {
    if (stream) stream->close();
    co_return;
  }
  // The monitor owns the stream alone: dropping it closes the connection
  // and ends the pending read.
  stream_ = stream;
  reconnects_.connected();
  parser_.reset();
  lastChunkAt_ = clock_.now();
  _armIdleCheck(kIdleTimeout);
  runDetached(_listen(stream, userId, generation));
}

QCoro::Task<> SessionRevocationMonitor::_listen(std::weak_ptr<HttpStream> stream, QString userId,
                                                int generation) {
  const QPointer<SessionRevocationMonitor> self(this);
  try {
    while (true) {
      QCoro::Task<std::optional<QByteArray>> read;
      {
        const std::shared_ptr<HttpStream> open = stream.lock();
        if (!open) break;
        read = open->nextChunk();
      }
      const std::optional<QByteArray> chunk = co_await std::move(read);
      if (!self || generation != generation_) co_return;
      if (!chunk) break;
      lastChunkAt_ = clock_.now();
      const bool revoked = parser_.feed(*chunk);
      if (revoked) logout_(parser_.revocationReason());
      if (!self || generation != generation_) co_return;
    }
  } catch (...) {
    // A lost connection, or an event past the size limits, is retried like a clean end.
  }
  if (self) _scheduleReconnect(userId, generation);
}

// Wakes when the allowed silence would end and sleeps again if a chunk came since.
void SessionRevocationMonitor::_armIdleCheck(milliseconds delay) {
  idleTimer_ = clock_.startTimer(delay, [this] {
    const milliseconds silent{lastChunkAt_.msecsTo(clock_.now())};
    if (silent < kIdleTimeout) {
      _armIdleCheck(kIdleTimeout - silent);
      return;
    }
    // Closing ends the pending read; the listener then reconnects as after any end.
    if (stream_) stream_->close();
  });
}

void SessionRevocationMonitor::_scheduleReconnect(const QString& userId, int generation) {
  if (generation != generation_ || followedUserId_ != userId) return;
  _dropStream();
  reconnects_.schedule([this, userId] {
    const SessionState state = currentState_();
    if (state.isAuthenticated && state.session && state.session->userId == userId) {
      runDetached(_connect(userId));
    }
  });
}

void SessionRevocationMonitor::_dropStream() {
  idleTimer_.reset();
  if (stream_) {
    stream_->close();
    stream_.reset();
  }
}

void SessionRevocationMonitor::_stop() {
  ++generation_;
  connecting_ = false;
  followedUserId_.reset();
  reconnects_.cancel();
  _dropStream();
}

void SessionRevocationMonitor::dispose() {
  ++generation_;
  connecting_ = false;
  reconnects_.advance();
  _dropStream();
}

}  // namespace tallora
